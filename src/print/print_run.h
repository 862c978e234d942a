// What a print run is set up with.
#pragma once

#include <cstdint>
#include <string>

namespace tagwell {

struct MergeDirective {
    std::string fileName; // empty: no merge file
    bool readsCount = false;
    int linesPerRecord = 0;
    int directiveLine = 0;
    bool skipsHeader = false; // "%H": a CSV file's first row is a header
    // "%A": consecutive records fill the labels of a row, where without it
    // every label of a row is a copy of the same record.
    bool recordsAcross = false;
};

struct PrintRun {
    std::int32_t labelCount = 0;
    int across = 1;
    int rows = 0;
    MergeDirective merge;
};

} // namespace tagwell

// What a print run is set up with.
#pragma once

#include <algorithm>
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

    // Whether the records fill line n of the design: the directive's line
    // and those after it, linesPerRecord of them (at least `least`). Counted
    // from the directive, so that a huge count cannot overflow.
    bool fills(int n, int least = 0) const {
        return directiveLine > 0 && n >= directiveLine &&
               n - directiveLine < std::max(least, linesPerRecord);
    }
};

struct PrintRun {
    std::int32_t labelCount = 0;
    int across = 1;
    int rows = 0;
    MergeDirective merge;
};

} // namespace tagwell

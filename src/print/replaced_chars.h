// The characters of a run's texts that the printer's table lacks, with where
// each was found and what prints in its place: no letter changes without a
// word.
#pragma once

#include "label/label_design.h"
#include "print/merge_reader.h"
#include "print/print_run.h"
#include "textio/char_table.h"

#include <string>
#include <vector>

namespace tagwell {

struct ReplacedPlace {
    std::string where; // "NAMES.CSV, record 2", "ADDRESS.LBL, line 5"
    std::vector<Replacement> chars;
};

struct ReplacedChars {
    static constexpr std::size_t kKeptPlaces = 50;

    std::vector<ReplacedPlace> places; // the first kKeptPlaces of them
    long placeCount = 0;
    long charCount = 0;

    bool empty() const { return charCount == 0; }
    void add(std::string where, std::vector<Replacement> chars);
};

// Those of the label file the design was loaded from, by its lines.
void addLabelReplacements(ReplacedChars& out, const LabelDesign& design,
                          const std::string& labelName);
// Those of every record of a merge file (read through to its end; the file
// is used up), the lines of each that the label prints.
void addMergeReplacements(ReplacedChars& out, MergeFile file, const LabelDesign& design,
                          const MergeDirective& merge, const std::string& mergeName);

// The design with the bytes standing in for its loaded replaced characters
// swapped (swapStandIns), in the lines that still hold the loaded text.
LabelDesign withStandInsSwapped(const LabelDesign& design);

// One place in UTF-8: "NAMES.CSV, record 2: "Ł" printed as "L", ..."
std::string describePlace(const ReplacedPlace& place, const CharTable& table);
// The same in the table's bytes, for the screen, which cannot show what the
// table lacks: "NAMES.CSV, record 2: U+0141 as L, U+017A as z".
std::string placeForScreen(const ReplacedPlace& place);

} // namespace tagwell

// The one label design the program holds.
#pragma once

#include "label/label_line.h"
#include "textio/char_table.h"
#include "textio/charset.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

inline constexpr int kLabelSlots = 12;

// A character of the UTF-8 file last loaded that the table lacks, with the
// field it was read into: it is told only while the design still holds
// that field's text, not after the line has been edited.
struct LoadedReplacement {
    long fileLine = 0;
    Replacement replacement;
    std::string field; // in the table, as loaded
};

struct LabelDesign {
    std::int16_t lineCount = 0;
    std::array<LabelLine, kLabelSlots> lines{}; // line n is lines[n - 1]; never cleared
    // The encoding of the file last loaded, which a save keeps: a label kept
    // in a Linux editor stays UTF-8. A new design is written in the table.
    TextEncoding fileEncoding = TextEncoding::Table;
    // The printer's table, which the text bytes are in.
    const CharTable* table = &CharTable::dos();
    // Characters of the UTF-8 file last loaded that the table lacks, in the
    // file's order.
    std::vector<LoadedReplacement> replaced;
    std::string fileName; // the file last loaded or saved ("NAME.LBL"); empty for a new label

    LabelLine& line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
    const LabelLine& line(int n) const { return lines[static_cast<std::size_t>(n - 1)]; }

    // Whether a field of the label's lines is text: the lines may have moved
    // since they were loaded.
    bool holdsField(std::string_view text) const;

    // Lines n..lineCount-1 move down one; line n becomes empty; the last is lost.
    void insertBlankLine(int n);
    // Lines n+1.. move up one; the last line takes the slot above the label.
    void deleteLine(int n);
};

} // namespace tagwell

/*
 * Moves label lines between fixed slots and reads the pitch field as a number. Inserting and
 * deleting leave lineCount alone, so a caller that wants a longer or shorter label changes it
 * itself.
 */
#include "label/label_design.h"

#include "textio/numbers.h"

#include <algorithm>

namespace tagwell {

// field_ is declared before number_ and so is initialised first; number_ parses the stored copy,
// not the moved-from argument.
LinePitch::LinePitch(std::string field)
    : field_(std::move(field)), number_(static_cast<long>(roundHalfEven(parseNumber(field_)))) {}

// The text must match too: "3.0" reads as 3 but is no table entry.
bool LinePitch::isTableEntry() const {
    return number_ >= 1 && number_ <= 8 && field_ == std::to_string(number_);
}

bool LabelDesign::holdsField(std::string_view text) const {
    for (int i = 1; i <= std::min<int>(lineCount, kLabelSlots); ++i) {
        const LabelLine& l = line(i);
        if (l.text == text || l.pitch.field() == text || l.center.field() == text ||
            l.styles.field() == text)
            return true;
    }
    return false;
}

void LabelDesign::insertBlankLine(int n) {
    if (n < 1 || n > lineCount || n > kLabelSlots) return;
    // Runs from the top down so each line is copied before it is overwritten.
    for (int k = std::min<int>(lineCount, kLabelSlots); k >= n + 1; --k)
        line(k) = line(k - 1);
    line(n) = LabelLine{};
}

void LabelDesign::deleteLine(int n) {
    if (n < 1 || n > lineCount || n > kLabelSlots) return;
    int last = std::min<int>(lineCount, kLabelSlots);
    for (int k = n; k < last; ++k)
        line(k) = line(k + 1);
    // A design of twelve lines has no slot above it: its last line empties.
    line(last) = last < kLabelSlots ? line(last + 1) : LabelLine{};
}

} // namespace tagwell

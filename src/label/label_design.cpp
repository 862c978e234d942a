#include "label/label_design.h"

#include "textio/numbers.h"

#include <algorithm>

namespace tagwell {

LinePitch::LinePitch(std::string field)
    : field_(std::move(field)), number_(static_cast<long>(roundHalfEven(parseNumber(field_)))) {}

bool LinePitch::isTableEntry() const {
    return number_ >= 1 && number_ <= 8 && field_ == std::to_string(number_);
}

void LabelDesign::insertBlankLine(int n) {
    if (n < 1 || n > lineCount || n > kLabelSlots) return;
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

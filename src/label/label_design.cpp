#include "label/label_design.h"

#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>

namespace tagwell {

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

long pitchNumber(const LabelLine& line) {
    return static_cast<long>(roundHalfEven(parseNumber(line.pitch)));
}

int charsPerLine(const LabelLine& line, const PrinterProfile& profile) {
    return profile.charsPerLine(pitchNumber(line));
}

} // namespace tagwell

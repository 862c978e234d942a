/*
 * Works out a line's field width and where its centred text starts.
 */
#include "label/line_geometry.h"

#include "profile/printer_profile.h"
#include "textio/numbers.h"

namespace tagwell {

long pitchNumber(const LabelLine& line) {
    return line.pitch.number();
}

int charsPerLine(const LabelLine& line, const PrinterProfile& profile) {
    return profile.charsPerLine(pitchNumber(line));
}

long placementStart(long charsPerLine, long textLength) {
    long d = charsPerLine - textLength;
    // Width 10 and length 13 give d = -3, half = -2 and start -1; plain division would give 0.
    long half = d >= 0 ? d / 2 : -((1 - d) / 2); // rounds toward minus infinity
    return half + 1;
}

} // namespace tagwell

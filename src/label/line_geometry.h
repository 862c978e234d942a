// Where a line's text sits on the label: its field width and the start of
// centred text. Shared by the editor's preview and the printed line.
#pragma once

#include "label/label_design.h"

namespace tagwell {

struct PrinterProfile;

// The pitch of a line read as a number and rounded (empty gives 0).
long pitchNumber(const LabelLine& line);
// cpi of the line's pitch x 3.5, halves to even; 0 when no pitch is selected.
int charsPerLine(const LabelLine& line, const PrinterProfile& profile);

// Position (from 1) of a centred text of length textLength in a field of
// charsPerLine: (W - L) div 2 + 1, rounding down; below 1 when the text is
// longer than the field.
long placementStart(long charsPerLine, long textLength);

} // namespace tagwell

// The fixed part of the editor screen: pitch table, help lines, the serial
// number note, the column heads and the line-count question.
#pragma once

#include "label/label_design.h"

#include <string>

namespace tagwell {

class FieldEditor;
struct PrinterProfile;

inline constexpr int kCountRow = 7;
inline constexpr int kCountCol = 32;
inline constexpr int kTitleRow = 9;

// cpi x 3.5 as the pitch table shows it: rounded, halves up, in at least two
// places (a value of three digits or more is shown whole).
std::string pitchTableValue(double cpi);

// Draws the screen for the design; the line count follows the question when
// it is 1 or more (with a line end), otherwise column 32 is left for the prompt.
void showEditorScreen(FieldEditor& editor, const LabelDesign& design,
                      const PrinterProfile& profile);

} // namespace tagwell

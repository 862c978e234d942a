// The fixed part of the editor screen: pitch table, help lines, the serial
// number note, the column heads and the line-count question.
#pragma once

#include "label/label_design.h"

#include <string>

namespace tagwell {

class FieldEditor;
struct PrinterProfile;

struct LabelStock;

inline constexpr int kCountRow = 7;

// cpi x the label's width as the pitch table shows it: rounded, halves up,
// in at least two places (a value of three digits or more is shown whole).
std::string pitchTableValue(double cpi, double width = 3.5);

// The line-count question for the line counts the stock can print: "#
// lines per label? (5, 6 or 7) " on the original stock.
std::string countQuestion(const LabelStock& stock);
// The column of its answer, right after it.
int countColumn(const LabelStock& stock);

// Draws the screen for the design; the line count follows the question when
// it is 1 or more (with a line end), otherwise the column after it is left
// for the prompt.
void showEditorScreen(FieldEditor& editor, const LabelDesign& design,
                      const PrinterProfile& profile);

} // namespace tagwell

// One label line on its 70-cell ruler, as it will sit on the label.
#pragma once

#include "label/label_design.h"

#include <string>

namespace tagwell {

class FieldEditor;
struct PrinterProfile;

inline constexpr int kRulerWidth = 70;
inline constexpr int kRulerCol = 9; // ruler position q is screen column 8 + q
// The ruler's cells outside a line's field: CP437 dark shade.
inline constexpr char kDarkShade = static_cast<char>(178);

// Screen row of label line i.
constexpr int lineRow(int i) {
    return 10 + i;
}

// The 70 ruler bytes of a line: shade cells, the blank field of the line's
// charsPerLine, and its text left-aligned or centred in that field.
std::string previewRuler(const LabelLine& line, const PrinterProfile& profile);

// Draws line i on row 10 + i in the reverse colours, with a line end; ends in
// the normal colours with the cursor at column 1 of row 11 + i.
void drawLinePreview(FieldEditor& editor, const LabelDesign& design, const PrinterProfile& profile,
                     int i);

} // namespace tagwell

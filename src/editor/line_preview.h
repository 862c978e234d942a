// One label line on its 70-cell ruler, as it will sit on the label.
#pragma once

#include "label/editor_layout.h"
#include "label/label_design.h"

#include <string>

namespace tagwell {

class FieldEditor;
struct PrinterProfile;

inline constexpr int kRulerWidth = 70;
inline constexpr int kRulerCol = 9; // ruler position q is screen column 8 + q
// The ruler's cells outside a line's field: CP437 dark shade.
inline constexpr char kDarkShade = static_cast<char>(178);
// The last cell of a label wider than the ruler: CP437 right guillemet.
inline constexpr char kGoesOn = static_cast<char>(175);

// The ruler cells a 2D code takes from a text line's field: CP437 light shade.
inline constexpr char kCodeCell = static_cast<char>(176);

// The characters of a text line's field that a 2D code at the label's edge
// takes, at the line's pitch.
struct RulerRoom {
    int reserved = 0;
    bool left = true;
};

// What the design's 2D code (if any, and if it can print) takes from line i;
// nothing for the code's own line.
RulerRoom rulerRoom(const LabelDesign& design, const PrinterProfile& profile, int i);

// The 70 ruler bytes of a line: shade cells, the blank field of the line's
// charsPerLine with the cells a 2D code takes marked, and its text
// left-aligned or centred in what the code leaves.
std::string previewRuler(const LabelLine& line, const PrinterProfile& profile, RulerRoom room = {});

// Draws line i on its row of the design's layout (10 + i for up to 8 lines)
// in the reverse colours, with a line end; ends in the normal colours with
// the cursor at column 1 of the row below.
void drawLinePreview(FieldEditor& editor, const LabelDesign& design, const PrinterProfile& profile,
                     int i);

} // namespace tagwell

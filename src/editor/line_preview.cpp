#include "editor/line_preview.h"

#include "fields/field_editor.h"
#include "label/line_geometry.h"
#include "profile/printer_profile.h"

#include <algorithm>

namespace tagwell {

std::string previewRuler(const LabelLine& line, const PrinterProfile& profile) {
    std::string ruler(kRulerWidth, kDarkShade);
    // A field wider than the ruler is shown as the whole ruler, and a centred
    // text is centred on what is shown.
    const long w = std::min<long>(charsPerLine(line, profile), kRulerWidth);
    const long m = (kRulerWidth - w) / 2;
    std::fill_n(ruler.begin() + m, w, ' ');

    const long length = static_cast<long>(line.text.size());
    const long start = line.center.centred() ? m + placementStart(w, length) : m + 1;
    // Positions outside 1..70 are dropped on both sides.
    for (long k = std::max(0L, 1 - start); k < length && start + k <= kRulerWidth; ++k)
        ruler[static_cast<std::size_t>(start + k - 1)] = line.text[static_cast<std::size_t>(k)];
    // A label wider than the ruler goes on past its last cell: that cell says so.
    if (charsPerLine(line, profile) > kRulerWidth) ruler.back() = kGoesOn;
    return ruler;
}

void drawLinePreview(FieldEditor& editor, const LabelDesign& design, const PrinterProfile& profile,
                     int i) {
    Console& console = editor.console();
    const std::string ruler = previewRuler(design.line(i), profile);
    editor.colors().reverse(console);
    console.printLineAt(editorLayout(design.lineCount).lineRow(i), kRulerCol, ruler);
    editor.colors().normal(console);
}

} // namespace tagwell

#include "editor/line_preview.h"

#include "fields/field_editor.h"
#include "label/line_geometry.h"
#include "label/line_kind.h"
#include "print/code_line.h"
#include "print/compose.h"
#include "profile/printer_profile.h"

#include <algorithm>

namespace tagwell {

RulerRoom rulerRoom(const LabelDesign& design, const PrinterProfile& profile, int i) {
    // The room is the printed run's own: the symbol's inches from CodeRows
    // and the characters they cover from the pitch table.
    if (const int n = codeLineOf(design)) {
        auto kind = readLineKind(design.line(n).styles.field());
        CodeRows code;
        if (n == i || !code.prepare(*kind->code, n, design.lineCount, profile)) return {};
        PitchTable table(profile);
        table.reserveEdge(code.room(), !code.right());
        const long k = pitchNumber(design.line(i));
        if (k < 1 || k > kPitchCount) return {0, !code.right()};
        return {table.reserved(static_cast<int>(k)), !code.right()};
    }
    return {};
}

std::string previewRuler(const LabelLine& line, const PrinterProfile& profile, RulerRoom room) {
    std::string ruler(kRulerWidth, kDarkShade);
    // A field wider than the ruler is shown as the whole ruler, and a centred
    // text is centred on what is shown.
    const long w = std::min<long>(charsPerLine(line, profile), kRulerWidth);
    const long m = (kRulerWidth - w) / 2;
    std::fill_n(ruler.begin() + m, w, ' ');
    const long n = std::min<long>(room.reserved, w);
    std::fill_n(ruler.begin() + (room.left ? m : m + w - n), n, kCodeCell);

    // The text sits in what the code leaves of the field.
    const long from = room.left ? m + n : m;
    const long length = static_cast<long>(line.text.size());
    const long start = line.center.centred() ? from + placementStart(w - n, length) : from + 1;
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
    const std::string ruler = previewRuler(design.line(i), profile, rulerRoom(design, profile, i));
    editor.colors().reverse(console);
    console.printLineAt(editorLayout(design.lineCount).lineRow(i), kRulerCol, ruler);
    editor.colors().normal(console);
}

} // namespace tagwell

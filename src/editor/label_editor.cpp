#include "editor/label_editor.h"

#include "editor/editor_screen.h"
#include "editor/line_preview.h"
#include "fields/field_editor.h"
#include "label/editor_layout.h"
#include "label/line_geometry.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/code_line.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string_view>

namespace tagwell {

namespace {

// The first five are fields with a handler; Menu and PrintSetup end the loop.
enum class Where { AskCount, Pitch, Center, Style, Text, Menu, PrintSetup };

// The line counts from 1 and has no meaning for AskCount, Menu and PrintSetup.
struct Next {
    Where where;
    int line = 1;
};

constexpr int kLeftColumnWidth = 7;
// Values from a file may be longer than their column; they stop short of the ruler.
constexpr int kLeftColumnEnd = kRulerCol - 1;
// Rows up to line 7 are always blanked below a shorter label; longer labels
// (from a file) blank what they showed.
constexpr int kBlankedLines = 7;
// Where a barcode that cannot print is said: the row of the set-up's
// messages, free while lines are edited.
constexpr int kMessageRow = 22;
constexpr std::size_t kMessageRoom = 79;

class LineEditingLoop {
  public:
    LineEditingLoop(FieldEditor& editor, LabelDesign& design, const PrinterProfile& profile)
        : editor_(editor), console_(editor.console()), design_(design), profile_(profile) {}

    EditorExit run(EditorEntry entry) {
        Next next = start(entry);
        for (;;) {
            switch (next.where) {
            case Where::AskCount: next = askLineCount(); break;
            case Where::Pitch: next = pitchField(next.line); break;
            case Where::Center: next = centerField(next.line); break;
            case Where::Style: next = styleField(next.line); break;
            case Where::Text: next = textField(next.line); break;
            case Where::Menu: return EditorExit::ToMenu;
            case Where::PrintSetup: return EditorExit::ToPrintSetup;
            }
        }
    }

  private:
    // The lines the loop works with; the design holds no more than 12.
    int count() const { return std::min<int>(design_.lineCount, kLabelSlots); }

    // Resuming relies on the screen still showing the label. With no lines to resume at, even
    // LastLine and FirstLine draw the screen and ask for the count.
    Next start(EditorEntry entry) {
        if (entry != EditorEntry::Fresh && count() >= 1)
            return {Where::Pitch, entry == EditorEntry::LastLine ? count() : 1};
        showEditorScreen(editor_, design_, profile_);
        if (count() < 1) return {Where::AskCount};
        drawLines(0);
        return {Where::Pitch, 1};
    }

    EditResult edit(int row, int col, FieldSpec spec, std::string_view defaultText) {
        console_.placeCursor(row, col);
        return editor_.editField(spec, defaultText);
    }

    // The exit key is looked at only when navigated is set; an answer without it moves on to the
    // next field.
    static bool isEsc(const EditResult& r) { return r.navigated && r.exitKey == Key::Esc; }
    static bool isKey(const EditResult& r, Key key) { return r.navigated && r.exitKey == key; }

    Next toMenu() {
        editor_.colors().normal(console_);
        console_.clearScreen();
        return {Where::Menu};
    }

    Next askLineCount() {
        const LabelStock& stock = profile_.stock;
        const int col = countColumn(stock);
        // Two digits take a field of two.
        const int width = stock.maxLines() >= 10 ? 2 : 1;
        // A count of two digits shown before leaves its second digit otherwise.
        console_.printAt(kCountRow, col + width, "     ");
        const EditorLayout before = editorLayout(staleLines_);
        while (design_.lineCount < stock.minLines() || design_.lineCount > stock.maxLines()) {
            EditResult r = edit(kCountRow, col, fieldSpec(FieldKind::Numeric, width), {});
            if (!r.answer.empty())
                design_.lineCount = static_cast<std::int16_t>(roundHalfEven(parseNumber(r.answer)));
            if (isEsc(r)) return toMenu();
        }
        // A count that needs the other layout draws the screen anew.
        if (editorLayout(count()) != before) {
            showEditorScreen(editor_, design_, profile_);
            staleLines_ = 0;
        }
        drawLines(staleLines_);
        staleLines_ = 0;
        return {Where::Pitch, 1};
    }

    // Previews of every line; rows below them that an earlier, longer label
    // may have left are blanked.
    void drawLines(int staleLines) {
        for (int m = 1; m <= count(); ++m)
            drawLinePreview(editor_, design_, profile_, m);
        const std::string blanks(79, ' ');
        // Never into the rows of the set-up questions.
        const EditorLayout layout = editorLayout(count());
        const int last =
            std::min(std::max(kBlankedLines, staleLines), layout.setupRow - layout.firstLineRow);
        for (int m = count() + 1; m <= last; ++m) {
            console_.printAt(lineRow(m), 1, blanks);
        }
    }

    void printTitle(std::string_view title) {
        console_.printLineAt(editorLayout(count()).titleRow, 1, title);
    }
    int lineRow(int m) const { return editorLayout(count()).lineRow(m); }

    // Blanks columns 1 to 7 of line m's row, then prints value at col.
    void drawLeftCell(int m, int col, std::string_view value) {
        console_.printAt(lineRow(m), 1, std::string(kLeftColumnWidth, ' '));
        console_.placeCursor(lineRow(m), col);
        // From column 4 there is room for five characters, columns 4 to 8; the ruler begins at
        // column 9.
        const auto room = static_cast<std::size_t>(kLeftColumnEnd + 1 - col);
        console_.print(value.substr(0, room));
    }

    template <typename Member> void drawLeftColumn(int col, Member member) {
        for (int m = 1; m <= count(); ++m)
            drawLeftCell(m, col, (design_.line(m).*member).field());
    }

    Next pitchField(int i) {
        printTitle("  CPL  ");
        drawLeftColumn(4, &LabelLine::pitch);
        EditResult r =
            edit(lineRow(i), 4, fieldSpec(FieldKind::Numeric, 1), design_.line(i).pitch.field());
        LinePitch& pitch = design_.line(i).pitch;
        pitch = r.answer;
        if (!pitch.isTableEntry()) pitch = LinePitch::of(1);

        if (!r.navigated) return {Where::Center, i};
        if (isKey(r, Key::Down))
            return i < count() ? Next{Where::Pitch, i + 1} : Next{Where::PrintSetup};
        if (isEsc(r)) return toMenu();
        if (i > 1) return {Where::Pitch, i - 1};
        staleLines_ = count();
        design_.lineCount = 0;
        return {Where::AskCount};
    }

    Next centerField(int i) {
        if (design_.line(i).center.empty()) design_.line(i).center = "Y";
        printTitle("Center?");
        drawLeftColumn(4, &LabelLine::center);
        EditResult r =
            edit(lineRow(i), 4, fieldSpec(FieldKind::UpperCase, 1), design_.line(i).center.field());
        design_.line(i).center = r.answer;

        if (!r.navigated) return {Where::Style, i};
        if (isKey(r, Key::Up)) return i > 1 ? Next{Where::Center, i - 1} : Next{Where::Pitch, 1};
        if (isKey(r, Key::Down) && i < count()) return {Where::Center, i + 1};
        return {Where::Pitch, i};
    }

    Next styleField(int i) {
        printTitle(" Style ");
        drawLeftColumn(3, &LabelLine::styles);
        EditResult r =
            edit(lineRow(i), 2, fieldSpec(FieldKind::UpperCase, 5), design_.line(i).styles.field());
        // A 2D code named, moved or dropped changes the room of every text line.
        const int codeLine = codeLineOf(design_);
        const std::string before = design_.line(i).styles.field();
        design_.line(i).styles = r.answer;
        if (codeLine != codeLineOf(design_) ||
            (codeLine == i && before != design_.line(i).styles.field()))
            drawLines(0);

        if (!r.navigated) return {Where::Text, i};
        if (isKey(r, Key::Up)) return i > 1 ? Next{Where::Style, i - 1} : Next{Where::Center, 1};
        if (isKey(r, Key::Down) && i < count()) return {Where::Style, i + 1};
        return {Where::Center, i};
    }

    // The first barcode line of lines 1..i that cannot print, told on the
    // screen and acknowledged; 0 when there is none.
    int refusedBarcode(int i) {
        for (int n = 1; n <= i; ++n) {
            Status s = checkBarcodeLine(design_, n, profile_);
            if (s) continue;
            std::string message = "Line " + std::to_string(n) + ": " + s.reason();
            // Cut at a blank: no word broken off.
            if (message.size() > kMessageRoom) {
                const std::size_t blank = message.rfind(' ', kMessageRoom);
                message.resize(blank == std::string::npos ? kMessageRoom : blank);
            }
            console_.printAt(kMessageRow, 1, message);
            editor_.editField(fieldSpec(FieldKind::Text, 0));
            console_.printAt(kMessageRow, 1, std::string(kMessageRoom, ' '));
            return n;
        }
        return 0;
    }

    Next textField(int i) {
        const ScreenColors& colors = editor_.colors();
        // The field never reaches past the ruler, whatever the pitch; a 2D
        // code's holds what the largest symbol the label holds carries.
        int w = charsPerLine(design_.line(i), profile_);
        if (const std::size_t most = codeCapacity(design_, i, profile_); most > 0)
            w = std::max(w, static_cast<int>(std::min<std::size_t>(most, kRulerWidth)));
        w = std::min(w, kRulerWidth);
        colors.reverse(console_);
        console_.printAt(lineRow(i), kRulerCol, std::string(kRulerWidth, kDarkShade));
        EditResult r = edit(lineRow(i), kRulerCol + (kRulerWidth - w) / 2,
                            fieldSpec(FieldKind::Text, w), design_.line(i).text);
        colors.normal(console_);

        if (isKey(r, Key::AltI)) {
            design_.insertBlankLine(i);
            for (int k = count(); k >= i + 1; --k)
                redrawMovedLine(k);
            drawLeftCell(i, 4, {});
            drawLinePreview(editor_, design_, profile_, i);
            return {Where::Pitch, i};
        }
        if (isKey(r, Key::AltD)) {
            design_.deleteLine(i);
            for (int k = i; k <= count(); ++k)
                redrawMovedLine(k);
            return {Where::Text, i};
        }

        design_.line(i).text = r.answer;
        if (design_.line(i).center.centred()) drawLinePreview(editor_, design_, profile_, i);
        colors.normal(console_);
        // A barcode that cannot print as the lines so far stand is said now.
        if (int bad = refusedBarcode(i)) return {Where::Text, bad};

        const Next beyond = i < count() ? Next{Where::Pitch, i + 1} : Next{Where::PrintSetup};
        if (!r.navigated) return beyond;
        if (isKey(r, Key::Up)) return i > 1 ? Next{Where::Text, i - 1} : Next{Where::Style, 1};
        if (isKey(r, Key::Down))
            return i < count() ? Next{Where::Text, i + 1} : Next{Where::PrintSetup};
        return {Where::Style, i};
    }

    // A line that took the fields of its neighbour: its styles at column 4
    // and its preview.
    void redrawMovedLine(int k) {
        drawLeftCell(k, 4, design_.line(k).styles.field());
        drawLinePreview(editor_, design_, profile_, k);
    }

    // References to the caller's objects, which must outlive the loop.
    FieldEditor& editor_;
    Console& console_;
    LabelDesign& design_;
    const PrinterProfile& profile_;
    int staleLines_ = 0; // lines shown before the count was asked again
};

} // namespace

// A new loop is made for a call, so the entry and the design are all that carries over from an
// earlier visit.
EditorExit runLabelEditor(EditorEntry entry, FieldEditor& editor, LabelDesign& design,
                          const PrinterProfile& profile) {
    return LineEditingLoop(editor, design, profile).run(entry);
}

} // namespace tagwell

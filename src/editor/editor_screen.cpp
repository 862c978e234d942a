/*
 * Paints the parts of the editor screen that stay put while lines are edited, working from the
 * printer profile and the design's line count. showEditorScreen clears first and prints the
 * line-count question last, so the cursor ends where the answer belongs. The question's text and
 * its answer column come from the same string, so the prompt stays aligned whatever counts the
 * stock allows. Label lines are not drawn here; the caller adds them afterwards.
 */
#include "editor/editor_screen.h"

#include "fields/field_editor.h"
#include "fields/help_line.h"
#include "label/editor_layout.h"
#include "profile/printer_profile.h"

#include <cmath>
#include <string_view>

namespace tagwell {

namespace {

constexpr std::string_view kPitchTableHead = "Characters Per Line: ";
constexpr std::string_view kSerialNote =
    "To serially number labels, enter the starting number between two vertical bars.";
constexpr std::string_view kExampleHead = "Example:";
constexpr std::string_view kExample = "            THE YOURNAME PROGRAM  s/n: |0001|             ";
constexpr std::string_view kColumnHeads = "  CPL                                    Text";
constexpr std::string_view kRulerHeads =
    "------- ----------------------------------------------------------------------";

constexpr int kCols = 80;

// Prints at most what is left of the row, so a wide table never wraps.
void printClipped(Console& console, std::string_view text) {
    // Columns count from 1: at column 78 three cells are left, at column 81 none. The row test
    // stops output once a full row has carried the cursor off row 1, the only row this serves.
    const int room = kCols + 1 - console.cursorCol();
    if (room <= 0 || console.cursorRow() != 1) return;
    console.print(text.substr(0, static_cast<std::size_t>(room)));
}

} // namespace

std::string countQuestion(const LabelStock& stock) {
    std::string counts;
    for (int n = stock.minLines(); n <= stock.maxLines(); ++n) {
        // For 5 to 7 this gives "5, 6 or 7"; a stock with a single count gets no separator.
        if (n > stock.minLines()) counts += n == stock.maxLines() ? " or " : ", ";
        counts += std::to_string(n);
    }
    return "# lines per label? (" + counts + ") ";
}

int countColumn(const LabelStock& stock) {
    // With "5, 6 or 7" the question is 31 characters long, so the answer starts at column 32.
    return static_cast<int>(countQuestion(stock).size()) + 1;
}

std::string pitchTableValue(double cpi, double width) {
    // Halves go up: 17 cpi on 3.5 inches is 59.5 and shows as 60.
    double value = std::floor(cpi * width + 0.5);
    // Keeps absurd profile values printable; no printer comes near this.
    if (!(value < 1e9)) value = 999999999;
    std::string digits = std::to_string(static_cast<long>(value));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), ' ');
    return digits;
}

void showEditorScreen(FieldEditor& editor, const LabelDesign& design,
                      const PrinterProfile& profile) {
    Console& console = editor.console();
    const ScreenColors& colors = editor.colors();

    colors.normal(console);
    console.clearScreen();

    console.printAt(1, 1, kPitchTableHead);
    for (int n = 1; n <= kPitchCount; ++n) {
        const float cpi = profile.pitches[static_cast<std::size_t>(n - 1)].cpi;
        // An unset pitch (zero, negative or NaN) is skipped, yet later ones keep their own
        // numbers, as those are what the user types.
        if (!(cpi > 0)) continue;
        console.setColors(colors.highlightFg, colors.normalBg);
        // Builds a single digit, so kPitchCount must not exceed 9.
        printClipped(console, std::string(" ") + static_cast<char>('0' + n));
        console.setColors(colors.normalFg, colors.normalBg);
        printClipped(console, "=" + pitchTableValue(cpi, profile.stock.width) + " ");
    }

    const EditorLayout layout = editorLayout(design.lineCount);
    for (int i = 1; i <= 3; ++i) {
        console.placeCursor(layout.helpRow + i - 1, 1);
        printHelpLine(console, colors, profile.helpLines[static_cast<std::size_t>(i - 1)]);
    }

    if (layout.serialNote) {
        console.printAt(24, 1, kSerialNote);
        console.printAt(25, 9, kExampleHead);
        console.placeCursor(25, 21);
        colors.reverse(console);
        console.print(kExample);
        colors.normal(console);
    }

    console.printLineAt(layout.titleRow, 1, kColumnHeads);
    // Relies on the line end of the column heads to land on the row below them.
    if (layout.rulerHeads) console.printLine(kRulerHeads);

    console.printAt(kCountRow, 1, countQuestion(profile.stock));
    if (design.lineCount >= 1) console.printLine(std::to_string(design.lineCount));
}

} // namespace tagwell

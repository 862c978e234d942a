#include "screens/print_setup.h"

#include "fields/field_editor.h"
#include "label/drives.h"
#include "label/editor_layout.h"
#include "print/barcode_line.h"
#include "print/merge_source.h"
#include "print/replaced_chars.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"
#include "screens/save_dialog.h"
#include "textio/charset.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tagwell {

namespace {

constexpr std::string_view kCountPrompt = "How many labels?  ";
constexpr std::string_view kSavePrompt = "Save label to disk? ";
// Columns 27..79 of row 22: the acknowledgement field must not wrap to column 1.
constexpr std::size_t kNotFoundRoom = 53;

enum class Asked { Back, Go, GoUnsaved };

// The count and the save offer; the count again after Tab or Esc at the offer.
// GoUnsaved: a save was asked for and given up after a failure.
Asked askCountAndSave(FieldEditor& editor, LabelDesign& design, PrintRun& run) {
    Console& console = editor.console();
    const int setupRow = editorLayout(design.lineCount).setupRow;
    for (;;) {
        console.printAt(setupRow, 30, kCountPrompt);
        const EditResult& count = editor.editField(fieldSpec(FieldKind::Numeric, 4));
        if (count.navigated) return Asked::Back;
        auto value = toInt16(parseNumber(count.answer));
        if (!value || *value == 0) continue;
        run.labelCount = *value;

        console.printAt(setupRow + 1, 30, kSavePrompt);
        const EditResult& save = editor.editField(fieldSpec(FieldKind::UpperCase, 1));
        if (save.navigated) continue;
        if (save.answer == "Y") {
            std::string saved = saveLabelDialog(editor, design);
            if (saved.empty()) return Asked::GoUnsaved;
            design.fileName = saved; // the name print jobs are titled with from now on
        }
        return Asked::Go;
    }
}

// The run's merge file opened anew, for a check that reads it through before
// the start; none when there is none or it cannot be opened.
std::optional<MergeFile> reopenedMerge(const LabelDesign& design, const PrintRun& run) {
    if (run.merge.directiveLine <= 0) return std::nullopt;
    auto file = openMergeFile(run.merge.fileName, run.merge.skipsHeader, *design.table);
    if (!file) return std::nullopt;
    return std::move(*file);
}

// What the run's files hold that the table lacks: the label file's lines and
// the merge file's records, read through once more.
ReplacedChars runReplacements(const LabelDesign& design, const PrintRun& run) {
    ReplacedChars found;
    const CharTable& table = *design.table;
    addLabelReplacements(found, design, diskNameToText(design.fileName, table));
    if (auto again = reopenedMerge(design, run))
        addMergeReplacements(found, std::move(*again), design, run.merge, run.merge.fileName);
    return found;
}

// Says what prints in place of the characters the table lacks, and asks
// whether to print so; false to go back.
bool acceptReplacements(FieldEditor& editor, const ReplacedChars& found, const CharTable& table) {
    constexpr std::size_t kShown = 4, kWidth = 74;
    Console& console = editor.console();
    console.clearScreen();
    std::string head = std::to_string(found.charCount) +
                       (found.charCount == 1 ? " character is" : " characters are") +
                       " not in the printer's table " + std::to_string(table.number()) + ":";
    console.printAt(8, 4, head);
    int row = 10;
    for (std::size_t i = 0; i < std::min(kShown, found.places.size()); ++i) {
        std::string line = placeForScreen(found.places[i]);
        if (line.size() > kWidth) line = line.substr(0, kWidth - 3) + "...";
        console.printAt(row++, 6, line);
    }
    if (found.placeCount > static_cast<long>(kShown))
        console.printAt(row++, 6,
                        "... and " + std::to_string(found.placeCount - static_cast<long>(kShown)) +
                            " more records or lines");
    console.printAt(row + 1, 4,
                    "The nearest form prints in place of each (? where there is none).");
    console.printAt(row + 3, 24, "<1> Print so  <2> Go back ?  ");
    std::string answer;
    while (answer != "1" && answer != "2")
        answer = editor.editField(fieldSpec(FieldKind::Numeric, 1)).answer;
    console.clearScreen();
    return answer == "1";
}

// Labels across, asked until it is one the stock has.
int askAcross(FieldEditor& editor, int stockAcross) {
    Console& console = editor.console();
    const std::string prompt = acrossPrompt(stockAcross);
    for (;;) {
        console.printAt(12, 25, prompt);
        const EditResult& across = editor.editField(fieldSpec(FieldKind::Text, 1));
        const int answer = roundClamped<int>(parseNumber(across.answer));
        console.clearScreen();
        if (answer >= 1 && answer <= stockAcross) return answer;
    }
}

} // namespace

namespace {

// A CSV merge file whose quote is never closed would print the rest of the
// file as one field: said at once, with the choice to go on or go back to the
// lines. True to go on (also when every quote closes).
bool goOnDespiteOpenQuote(FieldEditor& editor, const std::string& fileName, const CharTable& table,
                          int row) {
    auto path = resolveTypedName(fileName, NameUse::Open, table);
    std::optional<long> line = path ? findUnclosedQuote(*path, table) : std::nullopt;
    if (!line) return true;
    Console& console = editor.console();
    std::string message = pathForScreen(*path, table) + ": the quote of line " +
                          std::to_string(*line) + " never closes.";
    if (message.size() > kNotFoundRoom) message.resize(kNotFoundRoom);
    console.printAt(row, 27, message);
    std::string answer;
    while (answer != "1" && answer != "2") {
        console.printAt(row + 1, 27, "<1> Go on  <2> Go back ?  ");
        answer = editor.editField(fieldSpec(FieldKind::Text, 1)).answer;
    }
    console.printAt(row, 27, std::string(kNotFoundRoom, ' '));
    console.printAt(row + 1, 27, std::string(kNotFoundRoom, ' '));
    return answer == "1";
}

// The merge file of the directive into result; false, when it cannot be
// opened or the user goes back to the lines, after the message.
bool openRunMerge(FieldEditor& editor, const LabelDesign& design, const PrintRun& run,
                  SetupResult& result) {
    Console& console = editor.console();
    const int row = editorLayout(design.lineCount).setupRow + 3;
    Result<MergeFile> file =
        openMergeFile(run.merge.fileName, run.merge.skipsHeader, *design.table);
    if (!file) {
        std::string message = file.reason() + ".";
        if (message.size() > kNotFoundRoom) message.resize(kNotFoundRoom);
        console.printAt(row, 27, message);
        editor.editField(fieldSpec(FieldKind::Text, 0));
        console.printAt(row, 27, std::string(50, ' '));
        return false;
    }
    if (file->format() == MergeFormat::Csv &&
        !goOnDespiteOpenQuote(editor, run.merge.fileName, *design.table, row))
        return false;
    result.mergeFile = std::move(*file);
    return true;
}

// The pre-scan before anything is sent: false, told on the cleared screen
// and acknowledged, when a barcode of the run cannot be made.
bool barcodesCanPrint(FieldEditor& editor, const LabelDesign& design, const PrintRun& run,
                      const PrinterProfile& profile) {
    LineFault fault = prescanBarcodes(design, run, profile, reopenedMerge(design, run));
    if (!fault.line) return true;
    Console& console = editor.console();
    std::string where = "Line " + std::to_string(fault.line);
    if (fault.record) where += ", record " + std::to_string(fault.record);
    std::string message = where + ": " + fault.reason;
    // Up to three rows of the cleared screen, broken at blanks, then the
    // acknowledgement.
    constexpr std::size_t kRow = 78;
    std::string_view rest = message;
    for (int row = 10; row <= 12 && !rest.empty(); ++row) {
        std::size_t cut = rest.size() > kRow ? rest.rfind(' ', kRow) : rest.size();
        if (cut == std::string_view::npos || cut == 0) cut = std::min(kRow, rest.size());
        console.printAt(row, 2, std::string(rest.substr(0, cut)));
        rest.remove_prefix(cut);
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    console.printAt(13, 2, "Nothing was printed.  Press Enter to go back to the label.");
    editor.editField(fieldSpec(FieldKind::Text, 0));
    return false;
}

// A serial number too long for its field keeps its last digits and repeats
// an earlier label's: said before the start, with the choice to go back.
// True to go on.
bool serialsFitOrGoOn(FieldEditor& editor, const LabelDesign& design, const PrintRun& run,
                      const PrinterProfile& profile) {
    auto cut = findCutSerial(design, run, profile, [&] { return reopenedMerge(design, run); });
    if (!cut) return true;
    Console& console = editor.console();
    auto centred = [&](int row, const std::string& text) {
        const std::size_t shown = std::min<std::size_t>(text.size(), ScreenModel::kCols);
        console.printAt(row, static_cast<int>((ScreenModel::kCols - shown) / 2 + 1),
                        text.substr(0, shown));
    };
    std::string label = "Label " + std::to_string(cut->label);
    if (cut->record > 0) label += " of merge record " + std::to_string(cut->record);
    centred(10, label + " would be numbered " + cut->value.text() + ",");
    centred(11, "but the serial field of line " + std::to_string(cut->line) + " holds " +
                    std::to_string(cut->width) + ": only its last digits would print.");
    console.printAt(13, 19, "<1> Print anyway  <2> Back to the label ?  ");
    std::string answer;
    while (answer != "1" && answer != "2")
        answer = editor.editField(fieldSpec(FieldKind::Numeric, 1)).answer;
    console.clearScreen();
    return answer == "1";
}
// Barcodes shorter than their symbology asks print, and are said below the
// start prompt, two rows each.
void showHeightNotes(Console& console, const LabelDesign& design, const PrinterProfile& profile) {
    constexpr std::size_t kRow = 78;
    int row = 15;
    for (const HeightNote& note : barcodeHeightNotes(design, profile)) {
        if (row > 20) break;
        console.printAt(row, 2, note.text.substr(0, kRow));
        if (note.text.size() > kRow) console.printAt(row + 1, 2, note.text.substr(kRow, kRow));
        row += 2;
    }
}

// The checks before the start prompt, each told on the cleared screen:
// false to go back into the editor.
bool readyToStart(FieldEditor& editor, const LabelDesign& design, const PrintRun& run,
                  const PrinterProfile* profile) {
    if (ReplacedChars found = runReplacements(design, run);
        !found.empty() && !acceptReplacements(editor, found, *design.table))
        return false;
    if (!profile) return true;
    return serialsFitOrGoOn(editor, design, run, *profile) &&
           barcodesCanPrint(editor, design, run, *profile);
}

} // namespace

std::string acrossPrompt(int stockAcross) {
    if (stockAcross <= 2) return "1-across labels or 2-across? ";
    std::string out = "1-";
    for (int n = 2; n < stockAcross; ++n)
        out += ", " + std::to_string(n) + "-";
    return out + " or " + std::to_string(stockAcross) + "-across labels? ";
}

SetupResult setUpPrintRun(FieldEditor& editor, LabelDesign& design, PrintRun& run, int stockAcross,
                          const PrinterProfile* profile) {
    Console& console = editor.console();
    SetupResult result;
    const Asked asked = askCountAndSave(editor, design, run);
    if (asked == Asked::Back) {
        result.exit = SetupExit::ResumeAtLastLine;
        return result;
    }

    run.merge = findMergeDirective(design);
    if (run.merge.directiveLine > 0 && !openRunMerge(editor, design, run, result)) {
        result.exit = SetupExit::ResumeAtFirstLine;
        return result;
    }

    console.clearScreen();
    // Said where the save dialogue said it, so that it outlives the clear.
    if (asked == Asked::GoUnsaved) console.printAt(22, 30, kNotSavedMessage);
    run.across = design.lineCount > 1 && stockAcross > 1 ? askAcross(editor, stockAcross) : 1;

    if (!readyToStart(editor, design, run, profile)) {
        result.mergeFile.reset();
        result.exit = SetupExit::ResumeRedrawn;
        return result;
    }

    if (profile) showHeightNotes(console, design, *profile);
    console.printAt(12, 29, "Press any key to start.");
    editor.waitForAnyKey();
    console.printAt(12, 27, "Press any key to interrupt.");
    console.printAt(13, 13, "(Printer will not stop until printer buffer empties.)");
    result.exit = SetupExit::Print;
    return result;
}

} // namespace tagwell

#include "screens/title_screen.h"

#include "device/output_device.h"
#include "fields/field_editor.h"
#include "print/head_test.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string>

namespace tagwell {

namespace {

// Feeds the printer and completes the job, so that what the screen asks
// about next has been printed; false when the user gave up.
bool sendNow(OutputDevice& device, std::string_view bytes) {
    return device.send(bytes) && device.endJob();
}

std::string emptyLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += kCrLf;
    return out;
}

} // namespace

int printerNameColumn(std::string_view name) {
    long col = 40 - static_cast<long>(name.size() / 2);
    return static_cast<int>(std::max(col, 1L));
}

void runTitleScreen(FieldEditor& editor, const PrinterProfile& profile, OutputDevice& device) {
    Console& console = editor.console();
    const ScreenColors& colors = editor.colors();
    console.setColors(colors.normalFg, colors.normalBg, colors.normalBg);
    console.clearScreen();

    console.printAt(1, 33, "Tagwell 2.0");
    console.printAt(3, 28, "Designs and prints labels");
    console.printAt(8, 22, "Using the configuration file for the");
    std::string_view name = profile.printerName;
    console.printAt(10, printerNameColumn(name), name.substr(0, ScreenModel::kCols));
    console.printAt(13, 12, "TO ALIGN LABELS:");
    const std::string_view prompt = "Position label BELOW print head and press A to align. ";
    // The head test is offered only where the printer prints bit images;
    // its line goes first, so that the cursor stays after the prompt.
    const Result<std::string> headTest = headTestStream(profile);
    if (headTest) console.printAt(16, 12, "Or press H to test each needle of the print head.");
    console.printAt(15, 12, prompt);

    std::string answer = editor.editField(fieldSpec(FieldKind::UpperCase, 1)).answer;
    while (headTest && answer == "H") {
        device.setJobTitle("head test");
        if (!sendNow(device, *headTest)) return;
        console.printAt(20, 6, "Each needle draws a step of its own, the top needle at the left;");
        console.printAt(21, 6,
                        "the block beside them takes every needle. A step missing or faint,");
        console.printAt(22, 6, "or a light line across the block, is a needle to see to.");
        console.printAt(15, 12, prompt);
        answer = editor.editField(fieldSpec(FieldKind::UpperCase, 1)).answer;
    }
    if (answer != "A") return;

    device.setJobTitle("alignment");
    std::string numbers;
    for (int i = 1; i <= 6; ++i)
        numbers += numberLine(i);
    if (!sendNow(device, numbers + emptyLines(5))) return;

    console.printAt(18, 14, "What number appears at the top of the label? ");
    const std::string& count = editor.editField(fieldSpec(FieldKind::Numeric, 1)).answer;
    // One numeric cell admits nothing outside 0..9; the clamp keeps it so.
    auto n = static_cast<int>(std::clamp<std::int64_t>(roundHalfEven(parseNumber(count)), 0, 9));
    if (n > 0) sendNow(device, emptyLines(n));
}

} // namespace tagwell

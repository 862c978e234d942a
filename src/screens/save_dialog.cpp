#include "screens/save_dialog.h"

#include "fields/field_editor.h"
#include "label/drives.h"
#include "label/editor_layout.h"

#include <filesystem>

namespace tagwell {

namespace {

namespace fs = std::filesystem;

constexpr int kPromptCol = 30;
constexpr int kMessageCol = 30;
constexpr std::size_t kMessageWidth = 50; // columns 30..79: nothing wraps or scrolls
constexpr std::string_view kSaving = "  ...saving";
constexpr std::string_view kCutNameNote = "(Names keep 8 characters, as on DOS.)";

// A text too long for its row loses its middle, never its start nor its end
// (the reason).
std::string fitted(std::string text) {
    constexpr std::size_t kHead = 17; // "Label not saved: "
    constexpr std::string_view kGap = "...";
    if (text.size() > kMessageWidth)
        text = text.substr(0, kHead) + std::string(kGap) +
               text.substr(text.size() - (kMessageWidth - kHead - kGap.size()));
    return text;
}

// On the two rows below the prompt: a long message goes on on the second
// when no note takes it.
void showMessage(Console& console, int row, std::string text, std::string note = {}) {
    if (note.empty() && text.size() > kMessageWidth) {
        std::size_t cut = text.rfind(' ', kMessageWidth);
        // At a blank, unless that wastes half the row (a long path).
        if (cut == std::string::npos || cut < kMessageWidth / 2) cut = kMessageWidth;
        note = fitted(text.substr(cut + (text[cut] == ' ' ? 1 : 0)));
        text.resize(cut);
    }
    text = fitted(std::move(text));
    note = fitted(std::move(note));
    text.resize(kMessageWidth, ' ');
    note.resize(kMessageWidth, ' ');
    console.printAt(row, kMessageCol, text);
    console.printAt(row + 1, kMessageCol, note);
}

} // namespace

std::string saveLabelDialog(FieldEditor& editor, const LabelDesign& design, SaveFileOps& ops) {
    Console& console = editor.console();
    // Below the count and the save offer, wherever the design's layout has them.
    const int promptRow = editorLayout(design.lineCount).setupRow + 2;
    const int messageRow = promptRow + 1;
    bool failureShown = false;
    for (;;) {
        console.printAt(promptRow, kPromptCol, "Filename: ");
        const EditResult& result = editor.editField(fieldSpec(FieldKind::UpperCase, 20));
        // Once a save has failed, Esc is the way on: a name the user cannot
        // fix must not trap them here.
        if (failureShown && result.exitKey == Key::Esc) {
            showMessage(console, messageRow, std::string(kNotSavedMessage));
            return {};
        }
        if (result.navigated || result.answer.empty()) continue;
        std::string name = labelSaveName(result.answer);
        console.printLine(kSaving);
        Status saved = writeLabelFile(name, design, ops);
        if (saved) {
            if (failureShown) {
                showMessage(console, messageRow, "");
                console.placeCursor(messageRow, 1);
            }
            return fs::path(name).filename().string();
        }
        // The name tried may not be the name typed: say why.
        showMessage(console, messageRow, "Label not saved: " + saved.reason(),
                    saveNameIsCut(result.answer) ? std::string(kCutNameNote) : std::string());
        // The next answer is typed over a line without the old "...saving".
        console.printAt(promptRow, kPromptCol + 30, std::string(kSaving.size(), ' '));
        failureShown = true;
    }
}

} // namespace tagwell

/*
 * Asks for a drive until one lists label files, then for a file name, and loads that file into the
 * caller's design. The listing and the load both use labelDrive, so a typed name is looked up on
 * the drive just listed. A failed load still returns Edit, once its message is answered.
 */
#include "screens/main_menu.h"

#include "fields/field_editor.h"
#include "label/drives.h"
#include "label/label_file.h"
#include "screens/label_listing.h"

#include <string_view>

namespace tagwell {

namespace {

constexpr std::string_view kMenuPrompt =
    "Enter drive to load a label from, N for new label, Esc to quit: ";
constexpr std::string_view kNoFiles = "No Label Files on Drive ";
constexpr std::string_view kFilePrompt = "Enter file name (without extension): ";
constexpr int kFilePromptRow = 20;

} // namespace

MenuChoice runMainMenu(FieldEditor& editor, LabelDesign& design, std::string& labelDrive) {
    Console& console = editor.console();
    editor.colors().normal(console);
    console.clearScreen();

    for (;;) {
        console.printAt(15, 5, kMenuPrompt);
        const EditResult choice = editor.editField(fieldSpec(FieldKind::UpperCase, 1));
        if (choice.navigated && choice.exitKey == Key::Esc) return MenuChoice::Quit;
        if (choice.answer == "N") return MenuChoice::Edit;
        // An empty answer keeps the drive of the last visit; "B" makes it "B:", ready to stand
        // before a file name.
        if (!choice.answer.empty()) labelDrive = choice.answer + ":";

        console.clearScreen();
        // The listing stops above the file-name prompt.
        if (!showLabelListing(console, labelDrive, kFilePromptRow - 1)) {
            console.printLineAt(17, 20, std::string(kNoFiles) + labelDrive);
            // Which it is: no such files, or a drive that is not there.
            if (auto problem = driveProblem(labelDrive, *design.table))
                console.printLineAt(18, 20, ("(" + *problem + ")").substr(0, 60));
            // Asks again with the message still showing: the screen is not cleared until another
            // drive is entered.
            continue;
        }
        break;
    }

    console.printAt(kFilePromptRow, 20, kFilePrompt);
    const EditResult name = editor.editField(fieldSpec(FieldKind::UpperCase, 8));
    if (!name.answer.empty()) readLabelFile(labelDrive + name.answer + ".lbl", design, editor);
    return MenuChoice::Edit;
}

bool readLabelFile(const std::string& fileName, LabelDesign& design, FieldEditor& editor) {
    bool whole = false;
    // A name that does not resolve skips the load and leaves whole false, so both failures end in
    // the same message.
    if (auto path = resolveTypedName(fileName, NameUse::Open, *design.table))
        whole = loadLabelFile(*path, design).ok();
    if (!whole) {
        Console& console = editor.console();
        console.printAt(23, 20, kLabelFileError);
        editor.editField(fieldSpec(FieldKind::Text, 0));
    }
    return whole;
}

} // namespace tagwell

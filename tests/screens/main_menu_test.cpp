/*
 * Drives the main menu with typed keys on a virtual console and checks what it asks, what it loads
 * and whether it ends in quitting or editing. The design and the drive live in the fixture, so
 * each visit goes on from what the one before left. When the keys run out, visit() turns the
 * exception into the name of the waiting prompt, which lets a test stop half way and look at the
 * screen. The next visit starts again at the drive question.
 */
#include "screens/main_menu.h"

#include "editor/label_editor.h"
#include "fields/field_editor.h"
#include "sample_profile.h"
#include "temp_dir.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell {
namespace {

const std::string kFiveLines = " 5 \r\n"
                               "\"1\",\"Y\",\"\"\r\nONE\r\n"
                               "\"2\",\"N\",\"B\"\r\nTWO\r\n"
                               "\"1\",\"Y\",\"\"\r\nTHREE\r\n"
                               "\"1\",\"Y\",\"\"\r\nFOUR\r\n"
                               "\"1\",\"Y\",\"\"\r\nFIVE\r\n";

struct MainMenu : ::testing::Test {
    // Becomes the current directory: files written by bare name are found there by a menu that has
    // no drive yet.
    test::TempDir dir;
    PrinterProfile profile = test::sampleProfile();
    ScreenColors colors{7, 1, 14};
    VirtualConsole console;
    FieldEditor editor{console, colors, CursorLines::colour()};
    LabelDesign design;
    std::string labelDrive;

    const ScreenModel& screen() const { return console.screen(); }

    // One visit of the menu: how it ended, or where it waits when the keys run out.
    std::string visit(const std::string& keyText) {
        console.type(keyText);
        try {
            return runMainMenu(editor, design, labelDrive) == MenuChoice::Quit ? "quit" : "edit";
        } catch (const ScriptExhausted&) {
            // A prompt is known by where its answer is typed, just after its text: 64 characters
            // from column 5 end before column 69, and 37 from column 20 end before 57.
            const int row = screen().cursorRow(), col = screen().cursorCol();
            if (row == 15 && col == 69) return "drive?";
            if (row == 20 && col == 57) return "name?";
            return "waiting at " + std::to_string(row) + "," + std::to_string(col);
        }
    }
};

TEST_F(MainMenu, NewLabelAtFirstStartAsksForTheCount) {
    EXPECT_EQ(visit(""), "drive?");
    EXPECT_EQ(screen().text(15, 5, 64),
              "Enter drive to load a label from, N for new label, Esc to quit: ");
    EXPECT_EQ(visit("n<enter>"), "edit");
    EXPECT_EQ(design.lineCount, 0);
    // The editor gets no keys, so it stops at its first field, the line count at row 7, column 32.
    EXPECT_THROW(runLabelEditor(EditorEntry::Fresh, editor, design, profile), ScriptExhausted);
    EXPECT_EQ(screen().cursorRow(), 7);
    EXPECT_EQ(screen().cursorCol(), 32);
}

TEST_F(MainMenu, EscQuitsWhateverWasTyped) {
    EXPECT_EQ(visit("<esc>"), "quit");
    EXPECT_EQ(visit("a<esc>"), "quit");
    EXPECT_EQ(visit("n<esc>"), "quit");
    // The letter typed before Esc was not taken as a drive.
    EXPECT_EQ(labelDrive, "");
}

TEST_F(MainMenu, FailedListingAsksAgainBelowTheMessage) {
    EXPECT_EQ(visit("<enter>"), "drive?");
    EXPECT_EQ(screen().text(17, 20, 25), "No Label Files on Drive  ");
    EXPECT_EQ(screen().text(15, 5, 10), "Enter driv");

    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {{"1", "No Label Files on Drive 1:"}, {"q", "No Label Files on Drive Q:"}};
    for (const Case& c : cases) {
        ::unsetenv("TAGWELL_DRIVE_Q");
        EXPECT_EQ(visit(std::string(c.typed) + "<enter>"), "drive?");
        EXPECT_EQ(screen().text(17, 20, 27), std::string(c.message) + " ");
        // Character 24 of the message is the drive, so this checks that q is kept as Q: and that a
        // drive is remembered even when its listing failed.
        EXPECT_EQ(labelDrive, std::string(1, c.message[24]) + ":");
    }
    // A navigation key ends the answer like Enter.
    EXPECT_EQ(visit("<down>"), "drive?");
    EXPECT_EQ(screen().text(17, 20, 27), "No Label Files on Drive Q: ");
}

TEST_F(MainMenu, LoadsAndKeepsTheLabel) {
    test::writeFile("Shop.lbl", kFiveLines);
    test::writeFile("notes.txt", "");
    EXPECT_EQ(visit("<enter>"), "name?");
    EXPECT_EQ(screen().text(1), "Shop.lbl" + std::string(72, ' '));
    EXPECT_EQ(screen().text(20, 20, 37), "Enter file name (without extension): ");
    // The first Enter answers the drive question of this new visit; shop then finds Shop.lbl,
    // whatever the case.
    EXPECT_EQ(visit("<enter>shop<enter>"), "edit");
    EXPECT_EQ(design.lineCount, 5);
    EXPECT_EQ(design.line(2), (LabelLine{"2", "N", "B", "TWO"}));

    // N afterwards goes on with the loaded label: no count asked.
    const LabelDesign loaded = design;
    EXPECT_EQ(visit("n<enter>"), "edit");
    EXPECT_EQ(design.lines, loaded.lines);
    EXPECT_THROW(runLabelEditor(EditorEntry::Fresh, editor, design, profile), ScriptExhausted);
    EXPECT_EQ(screen().text(7, 32, 1), "5");
    // The cursor waits below the count, which is already filled in.
    EXPECT_EQ(screen().cursorRow(), 11);
    EXPECT_EQ(screen().cursorCol(), 4);

    // Esc after a typed name loads it too; an empty name loads nothing.
    design = LabelDesign{};
    EXPECT_EQ(visit("<enter>shop<esc>"), "edit");
    EXPECT_EQ(design.lineCount, 5);
    design = LabelDesign{};
    // Esc at the file prompt goes on to the editor; it quits only at the drive question.
    EXPECT_EQ(visit("<enter><esc>"), "edit");
    EXPECT_EQ(design.lineCount, 0);
}

TEST_F(MainMenu, DriveIsKeptFromVisitToVisit) {
    std::filesystem::create_directory("b");
    test::writeFile("b/ON-B.LBL", kFiveLines);
    // A decoy in the current directory: if the drive were forgotten, the empty answer further down
    // would list this name and not ON-B.LBL.
    test::writeFile("HERE.LBL", kFiveLines);
    ::setenv("TAGWELL_DRIVE_B", (dir.path / "b").c_str(), 1);
    EXPECT_EQ(visit("b<enter>"), "name?");
    EXPECT_EQ(screen().text(1, 1, 9), "ON-B.LBL ");
    EXPECT_EQ(visit("b<enter><enter>"), "edit");
    EXPECT_EQ(labelDrive, "B:");
    EXPECT_EQ(design.lineCount, 0);
    EXPECT_EQ(visit("<enter>"), "name?");
    EXPECT_EQ(screen().text(1, 1, 9), "ON-B.LBL ");
    EXPECT_EQ(visit("<enter>on-b<enter>"), "edit");
    EXPECT_EQ(design.line(1).text, "ONE");
    ::unsetenv("TAGWELL_DRIVE_B");
}

TEST_F(MainMenu, MissingFileShowsTheMessageThenEdits) {
    test::writeFile("ONE.LBL", kFiveLines);
    // The message has 40 characters from column 20, so the menu waits for Enter at column 60.
    EXPECT_EQ(visit("<enter>nope<enter>"), "waiting at 23,60");
    EXPECT_EQ(screen().text(23, 20, 40), "Error in file.  Press Enter to continue.");
    EXPECT_EQ(visit("<enter>nope<enter><enter>"), "edit");
    EXPECT_EQ(design.lineCount, 0);
    // A name typed with its extension is looked for as NAME.LBL.lbl.
    EXPECT_EQ(visit("<enter>one.lbl<enter>"), "waiting at 23,60");
}

TEST_F(MainMenu, LongListingStopsAboveTheFilePrompt) {
    for (int k = 1; k <= 130; ++k)
        test::writeFile("L" + std::to_string(1000 + k) + ".LBL", "");
    EXPECT_EQ(visit("<enter>"), "name?");
    EXPECT_EQ(screen().text(1, 1, 8), "L1001.LB");
    // The listing may use rows 1 to 19 only. They show 94 of the 130 names, and the note counts
    // the other 36.
    EXPECT_EQ(screen().text(19, 65, 15), "... and 36 more");
    EXPECT_EQ(screen().text(20, 1, 19), std::string(19, ' '));
    EXPECT_EQ(screen().text(20, 20, 15), "Enter file name");
}

} // namespace
} // namespace tagwell

/*
 * Plays the questions asked before a print run with scripted keys and checks the exit, the screen
 * rows and the saved files. Keys are typed ahead, then setUpPrintRun runs to its end in one call,
 * filling the PrintRun and returning the exit with any opened merge file. Rows overwritten during
 * that call can be seen only from a hook run at key reads, so the hook is set first. The usual
 * script answers the count, the save offer, the across question and the start prompt, in that
 * order.
 */
#include "screens/print_setup.h"

#include "fields/field_editor.h"
#include "profile/printer_profile.h"
#include "sample_profile.h"
#include "temp_dir.h"
#include "textio/file_names.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tagwell {
namespace {

// Columns count from 1 as on the screen, so at(30, ...) starts writing at index 29. The text must
// end by column 80: a longer one makes the string grow and it can no longer equal a screen row.
std::string at(int col, std::string_view text) {
    std::string row(80, ' ');
    row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return row;
}

// The order of members matters: editor is built from con, so con has to be declared before it. The
// tests use relative file names that land in dir, so a Rig must exist before they create files.
struct Rig {
    test::TempDir dir;
    VirtualConsole con;
    FieldEditor editor{con, ScreenColors{}, CursorLines::colour()};
    LabelDesign design;
    PrintRun run;
    PrinterProfile profile = test::sampleProfile();
    std::vector<std::string> seen; // the watched row at every key read

    // Lines get the plain texts L1, L2 and so on, which hold no merge directive and no serial; a
    // test that needs one overwrites a line before setUp.
    explicit Rig(int lineCount = 5) {
        design.lineCount = static_cast<std::int16_t>(lineCount);
        for (int n = 1; n <= lineCount; ++n)
            design.line(n) = {"1", "", "", "L" + std::to_string(n)};
    }
    // The hook keeps this Rig's address, so the Rig must stay where it is while keys are read.
    // Call it before setUp, or seen stays empty.
    void watch(int row) {
        con.onKeyRead([this, row] { seen.push_back(con.screen().text(row)); });
    }
    // Compares whole 80-column rows, so a leftover character beside the expected text counts as
    // not seen.
    bool saw(const std::string& row) const {
        return std::find(seen.begin(), seen.end(), row) != seen.end();
    }
    // Gives the stock width both in the profile and as an argument so that the two agree. The
    // script must fit exactly: a key left over fails the check below, and a missing one makes the
    // console throw ScriptExhausted.
    SetupResult setUp(std::string_view keys, int stockAcross = 2) {
        con.type(keys);
        profile.stock.across = stockAcross;
        SetupResult result = setUpPrintRun(editor, design, run, stockAcross, &profile);
        EXPECT_EQ(con.pendingKeys(), 0u);
        return result;
    }
};

TEST(PrintSetup, CountAnswers) {
    struct Case {
        const char* keys;
        int count;
    } cases[] = {
        {"<enter>0.4<enter>0.6<enter>", 1}, // empty and 0.4 ask again
        {"0<enter>12<enter>", 12},
        {"-5<enter>", -5},
        {"2.5<enter>", 2},
        {"3.5<enter>", 4},
        {" 7<enter>", 7},
        {"9x9<enter>", 99}, // the numeric field takes no letter
    };
    for (const auto& c : cases) {
        Rig rig;
        // The tail declines the save, answers 1 across and starts the run, so only the count
        // differs between cases.
        SetupResult r = rig.setUp(std::string(c.keys) + "N<enter>1<enter>x");
        EXPECT_EQ(r.exit, SetupExit::Print) << c.keys;
        EXPECT_EQ(rig.run.labelCount, c.count) << c.keys;
    }
}

TEST(PrintSetup, NavigationAtCountResumesAtLastLineWithTheQuestionShown) {
    for (const char* key : {"<esc>", "<up>", "<tab>", "<pgdn>"}) {
        Rig rig;
        // The 12 is not confirmed with Enter; the navigation key alone ends the set-up, and no
        // later question reads a key.
        SetupResult r = rig.setUp(std::string("12") + key);
        EXPECT_EQ(r.exit, SetupExit::ResumeAtLastLine) << key;
        EXPECT_FALSE(r.mergeFile);
        EXPECT_EQ(rig.con.screen().text(19), at(30, "How many labels?  12")) << key;
    }
}

TEST(PrintSetup, SaveOffer) {
    {
        Rig rig; // Tab at the offer asks the count again, with a blank field
        rig.watch(19);
        // The 3 is dropped when Tab leads back to the count, 4 replaces it, and the lone Enter
        // then passes the save offer.
        SetupResult r = rig.setUp("3<enter><tab>4<enter><enter>1<enter>x");
        EXPECT_EQ(r.exit, SetupExit::Print);
        EXPECT_EQ(rig.run.labelCount, 4);
        EXPECT_TRUE(rig.saw(at(30, "How many labels?  4")));
    }
    {
        Rig rig;
        rig.watch(20);
        rig.setUp("3<enter>Y<enter>MYLABEL<enter>1<enter>x");
        EXPECT_TRUE(rig.saw(at(30, "Save label to disk? Y")));
        EXPECT_TRUE(findFileNoCase("MYLABEL.LBL"));
    }
    {
        Rig rig; // any other answer saves nothing
        rig.setUp("3<enter>J<enter>1<enter>x");
        EXPECT_TRUE(std::filesystem::is_empty(rig.dir.path));
    }
}

TEST(PrintSetup, OpensTheMergeFileWithoutRegardToCase) {
    Rig rig;
    test::writeFile("names.txt", "ANNE\r\n");
    rig.design.line(2).text = "%F=NAMES.TXT %L=1";
    // Set to the opposite of the expected value, so the check below proves that the set-up
    // overwrites what an earlier run left here.
    rig.run.merge.readsCount = true; // worked out afresh
    SetupResult r = rig.setUp("3<enter>N<enter>1<enter>x");
    ASSERT_EQ(r.exit, SetupExit::Print);
    // Has to be an ASSERT, as the next line dereferences the merge file.
    ASSERT_TRUE(r.mergeFile);
    EXPECT_EQ(r.mergeFile->readRecord(false, 1, 12).lines, std::vector<std::string>{"ANNE"});
    EXPECT_EQ(rig.run.merge.fileName, "NAMES.TXT");
    EXPECT_FALSE(rig.run.merge.readsCount);
    EXPECT_EQ(rig.run.merge.directiveLine, 2);
}

TEST(PrintSetup, MergeFileNamesTakeDrivesAndFolders) {
    Rig rig;
    std::filesystem::create_directories("lists/Customers");
    test::writeFile("lists/Customers/names.csv", "Name\r\n\"Ng, Anne\"\r\n");
    ::setenv("TAGWELL_DRIVE_A", (rig.dir.path / "lists").c_str(), 1);
    // Both directives reach the same file: the first through the folder set for drive A, with a
    // backslash, the second from the current folder with slashes. The capitals match Customers and
    // names.csv on a file system that tells case apart, and %H works before or after %L.
    for (const char* directive :
         {"%F=A:CUSTOMERS\\NAMES.CSV %L=1 %H", "%F=LISTS/CUSTOMERS/NAMES.CSV %H %L=1"}) {
        rig.design.line(2).text = directive;
        SetupResult r = rig.setUp("3<enter>N<enter>1<enter>x");
        ASSERT_EQ(r.exit, SetupExit::Print) << directive;
        ASSERT_TRUE(r.mergeFile);
        EXPECT_EQ(r.mergeFile->format(), MergeFormat::Csv);
        EXPECT_TRUE(rig.run.merge.skipsHeader);
        // The comma inside the quotes belongs to the field, and the header row is not returned as
        // the first record.
        EXPECT_EQ(r.mergeFile->readRecord(false, 1, 12).lines,
                  std::vector<std::string>{"Ng, Anne"});
    }
    ::unsetenv("TAGWELL_DRIVE_A");
}

TEST(PrintSetup, MergeFileThatCannotBeOpenedGoesBackToTheFirstLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"%F=NAMES.TXT %N", "NAMES.TXT not found."},
        {"ends in %F=", " not found."},
        {"%F=SUBDIR", "SUBDIR not found."}, // a directory is no merge file
        // The message names the path tried.
        {"%F=subdir\\NAMES.TXT", "subdir/NAMES.TXT not found."},
        {"%F=NODIR/NAMES.TXT", "NODIR/NAMES.TXT: no folder NODIR."},
        {"%F=Z:NAMES.TXT", "Z:NAMES.TXT: TAGWELL_DRIVE_Z is not set."},
    };
    ::unsetenv("TAGWELL_DRIVE_Z");
    for (const auto& c : cases) {
        Rig rig;
        // Lets SUBDIR match a directory instead of nothing, and gives the subdir\NAMES.TXT case an
        // existing folder, so that its message is about the file and not the folder.
        std::filesystem::create_directory("subdir");
        rig.design.line(3).text = c.text;
        rig.watch(22);
        // The last Enter dismisses the message. The merge file is opened before the across
        // question, so the script holds no answer to that.
        SetupResult r = rig.setUp("3<enter>N<enter><enter>");
        EXPECT_EQ(r.exit, SetupExit::ResumeAtFirstLine) << c.text;
        EXPECT_FALSE(r.mergeFile);
        EXPECT_TRUE(rig.saw(at(27, c.message))) << c.text;
        // Blanked, and the earlier questions stay (the screen is not cleared).
        EXPECT_EQ(rig.con.screen().text(22), std::string(80, ' '));
        EXPECT_EQ(rig.con.screen().text(19), at(30, "How many labels?  3"));
    }
}

TEST(PrintSetup, LongMissingNameStaysOnItsRow) {
    Rig rig;
    std::string name(60, 'N');
    rig.design.line(1).text = "%F=" + name;
    rig.watch(22);
    rig.setUp("3<enter>N<enter><enter>");
    // 60 letters plus " not found." make 71 characters; the first 53 are kept, which from column
    // 27 end at column 79. Without the cut the text would run past the row, which the check of row
    // 23 would show.
    std::string shown = (name + " not found.").substr(0, 53);
    EXPECT_TRUE(rig.saw(at(27, shown)));
    EXPECT_EQ(rig.con.screen().text(23), std::string(80, ' '));
}

TEST(PrintSetup, AcrossQuestionAndStart) {
    Rig rig;
    // Whenever the across question is up, the editor screen's rows are gone.
    std::string acrossPrompt = at(25, "1-across labels or 2-across? ");
    // rowsCleared starts out true and would pass if the question never came up, so asked has to be
    // checked as well.
    bool asked = false, rowsCleared = true;
    rig.con.onKeyRead([&] {
        if (rig.con.screen().text(12) != acrossPrompt) return;
        asked = true;
        rowsCleared = rowsCleared && rig.con.screen().text(19) == std::string(80, ' ');
    });
    // The answers 3 and a, and then Esc, leave the across question open on 2-across stock. Tab
    // accepts the 2 just as Enter would, and F1 serves as the key that starts the run.
    SetupResult r = rig.setUp("3<enter>N<enter>3<enter>a<enter><esc>2<tab><f1>");
    EXPECT_EQ(r.exit, SetupExit::Print);
    EXPECT_EQ(rig.run.across, 2);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(rowsCleared);
    const ScreenModel& s = rig.con.screen();
    // Compares the full screen, so anything left from the questions outside rows 12 and 13 fails
    // too.
    for (int row = 1; row <= 25; ++row) {
        std::string want(80, ' ');
        if (row == 12) want = at(27, "Press any key to interrupt.");
        if (row == 13) want = at(13, "(Printer will not stop until printer buffer empties.)");
        EXPECT_EQ(s.text(row), want) << "row " << row;
    }
}

TEST(PrintSetup, AcrossQuestionOfTheStock) {
    struct Case {
        int stockAcross;
        const char* prompt; // empty: not asked
        const char* keys;
        int across;
    } cases[] = {
        {3, "1-, 2- or 3-across labels? ", "4<enter>3<enter>", 3},
        {4, "1-, 2-, 3- or 4-across labels? ", "0<enter>4<enter>", 4},
        {1, nullptr, "", 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.watch(12);
        // The first across answer in the table, 4 on 3-across stock or 0 on 4-across stock, is out
        // of range and asked again. With 1-across stock there is no answer to give, and x goes
        // straight to the start prompt.
        SetupResult r = rig.setUp(std::string("3<enter>N<enter>") + c.keys + "x", c.stockAcross);
        EXPECT_EQ(r.exit, SetupExit::Print);
        EXPECT_EQ(rig.run.across, c.across) << c.stockAcross;
        if (c.prompt) {
            EXPECT_TRUE(rig.saw(at(25, c.prompt))) << c.stockAcross;
        }
        EXPECT_EQ(rig.saw(at(25, "1-across labels or 2-across? ")), false) << c.stockAcross;
    }
}

// More than 8 lines: the lines reach row 20, the questions start at row 21.
TEST(PrintSetup, QuestionsBelowADesignOfMoreThanEightLines) {
    Rig rig(10);
    // The file name is asked two rows below the count: row 23 here, as the count is on row 21.
    rig.watch(23);
    SetupResult r = rig.setUp("2<enter>Y<enter>TEN<enter>1<enter>x");
    EXPECT_EQ(r.exit, SetupExit::Print);
    EXPECT_TRUE(rig.saw(at(30, "Filename: ")));
    EXPECT_TRUE(std::filesystem::exists("TEN.LBL"));
}

// |9| holds two characters: label 92 would print 100 as "00", so the set-up
// says so before the start prompt; 1 goes on, 2 goes back to the editor,
// anything else (3) is asked again.
TEST(PrintSetup, ASerialThatOutgrowsItsFieldIsSaidBeforeTheStart) {
    for (const char* answer : {"1", "2"}) {
        Rig rig;
        rig.design.line(3).text = "No. |9|";
        rig.watch(10);
        // The 3 is asked again before the real answer. Only answer 1 reaches the start prompt, so
        // x is added for that case alone; after 2 it would be left unread and fail the check in
        // setUp.
        SetupResult r = rig.setUp(std::string("100<enter>N<enter>1<enter>3<enter>") + answer +
                                  "<enter>" + (answer[0] == '1' ? "x" : ""));
        EXPECT_TRUE(rig.saw(at(25, "Label 92 would be numbered 100,"))) << answer;
        EXPECT_EQ(r.exit, answer[0] == '1' ? SetupExit::Print : SetupExit::ResumeRedrawn) << answer;
    }
    // Numbering starts at 9, so label 91 is 9 + 90 = 99 and still fits two characters. The script
    // has no answer for a warning, so one appearing here would use up the x.
    Rig fits;
    fits.design.line(3).text = "No. |9|";
    EXPECT_EQ(fits.setUp("91<enter>N<enter>1<enter>x").exit, SetupExit::Print);
}

TEST(PrintSetup, StartPromptWaitsForAnyKey) {
    Rig rig;
    rig.con.type("3<enter>N<enter>1<enter>");
    // The script runs out at the start prompt: the key is still awaited.
    EXPECT_THROW(setUpPrintRun(rig.editor, rig.design, rig.run), ScriptExhausted);
    EXPECT_EQ(rig.con.screen().text(12), at(29, "Press any key to start."));
}

TEST(PrintSetup, OneLineDesignPrintsOneAcrossWithoutAsking) {
    Rig rig(1);
    // A leftover 2 shows that the set-up itself writes the 1.
    rig.run.across = 2;
    SetupResult r = rig.setUp("3<enter>N<enter>x");
    EXPECT_EQ(r.exit, SetupExit::Print);
    EXPECT_EQ(rig.run.across, 1);
    EXPECT_EQ(rig.con.screen().text(12), at(27, "Press any key to interrupt."));
}

// A code that cannot print is told on rows before anything is sent, broken
// at blanks: no word is split between two rows.
TEST(PrintSetup, ARefusedCodeIsToldOnTwoRowsBrokenAtABlank) {
    Rig rig;
    rig.profile = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                     "examples/epson-fx-9pin.cfg");
    rig.design.line(5) = {"1", "N", "Y", "https://tag.example/assets/records/and/more/|0001|"};
    std::vector<std::string> rows;
    // The message is gone when setUp returns, so its rows are copied while row 13 shows that the
    // refusal is waiting for a key.
    rig.con.onKeyRead([&] {
        if (rig.con.screen().text(13).find("Nothing was printed") != std::string::npos)
            rows = {rig.con.screen().text(10), rig.con.screen().text(11),
                    rig.con.screen().text(12)};
    });
    // The refusal comes after the across answer, and the last Enter dismisses it.
    rig.setUp("1<enter>N<enter>1<enter><enter>");
    // Stops here if the refusal never appeared, since the rows are indexed below.
    ASSERT_EQ(rows.size(), 3u);
    // A row of blanks comes out empty: the first erase removes everything, and npos + 1 wraps to 0
    // in the second.
    auto trimmed = [](std::string r) {
        r.erase(0, r.find_first_not_of(' '));
        r.erase(r.find_last_not_of(' ') + 1);
        return r;
    };
    // Joining the rows with one blank gives back the message only if each break fell at a blank; a
    // word split between rows would show a blank inside it.
    EXPECT_EQ(trimmed(rows[0]) + " " + trimmed(rows[1]) + " " + trimmed(rows[2]),
              "Line 5: the label holds a QR code of up to 25 x 25 modules: "
              "\"https://tag.example/assets/records/and/more/0001\" needs 33 x 33 (1.14 in with "
              "its quiet zone)");
    EXPECT_EQ(rows[0].substr(0, 9), " Line 5: ");
}

} // namespace
} // namespace tagwell

#include "editor/label_editor.h"
#include "print/code_line.h"

#include "editor/editor_screen.h"
#include "fields/field_editor.h"
#include "label/editor_layout.h"
#include "sample_profile.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tagwell {
namespace {

constexpr char kShade = static_cast<char>(178);
const std::string kBareRuler(70, kShade);

struct Editing {
    PrinterProfile profile = test::sampleProfile(); // pitch 1: 35 per line, 2: 42, 3: 60, 4: 18
    ScreenColors colors{7, 1, 14};
    std::unique_ptr<VirtualConsole> console = std::make_unique<VirtualConsole>();
    std::unique_ptr<FieldEditor> editor =
        std::make_unique<FieldEditor>(*console, colors, CursorLines::colour());
    LabelDesign design;

    const ScreenModel& screen() const { return console->screen(); }

    // A design of count lines "1","N","S<a..l>","L<n>" in slots 1..slots (no
    // digit in the styles: some are barcode kinds).
    void fill(int count, int slots = 0) {
        design.lineCount = static_cast<std::int16_t>(count);
        for (int n = 1; n <= std::max(count, slots); ++n)
            design.line(n) =
                LabelLine{"1", "N", "S" + std::string(1, static_cast<char>('a' + n - 1)),
                          "L" + std::to_string(n)};
    }

    // One call of the editor on the keys: how it ended, or where it waits
    // when they run out.
    std::string call(const std::string& keyText, EditorEntry entry = EditorEntry::Fresh) {
        console->type(keyText);
        try {
            return runLabelEditor(entry, *editor, design, profile) == EditorExit::ToMenu ? "menu"
                                                                                         : "setup";
        } catch (const ScriptExhausted&) {
            return waitingIn();
        }
    }

    // Goes on typing where the last run stopped. A stopped screen cannot be
    // resumed, so every run replays all keys so far on a fresh console and the
    // design as it was before the first run; a run after the editor has
    // returned calls it again with the entry.
    std::string run(const std::string& keyText, EditorEntry entry = EditorEntry::Fresh) {
        if (segments_.empty()) initial_ = design;
        if (segments_.empty() || lastReturned_) segments_.push_back({entry, ""});
        segments_.back().second += keyText;

        design = initial_;
        console = std::make_unique<VirtualConsole>();
        editor = std::make_unique<FieldEditor>(*console, colors, CursorLines::colour());
        std::string outcome;
        for (const auto& [segmentEntry, keys] : segments_) {
            outcome = call(keys, segmentEntry);
            lastReturned_ = outcome == "menu" || outcome == "setup";
            if (!lastReturned_) break;
        }
        return outcome;
    }

  private:
    std::vector<std::pair<EditorEntry, std::string>> segments_;
    LabelDesign initial_;
    bool lastReturned_ = false;

  public:
    // The field the cursor stands in, told by its place and the column title.
    std::string waitingIn() const {
        const int row = screen().cursorRow(), col = screen().cursorCol();
        if (row == 7 && col == countColumn(profile.stock)) return "count";
        const EditorLayout layout = editorLayout(design.lineCount);
        const std::string line = std::to_string(row - layout.firstLineRow + 1);
        const std::string title = screen().text(layout.titleRow, 1, 7);
        if (col == 4 && title == "  CPL  ") return "pitch " + line;
        if (col == 4 && title == "Center?") return "center " + line;
        if (col == 2 && title == " Style ") return "style " + line;
        return "text " + line + " at " + std::to_string(col);
    }
};

struct LineEditing : ::testing::Test, Editing {};

TEST_F(LineEditing, NewDesignThroughTheFirstLine) {
    EXPECT_EQ(run("5<enter>"), "pitch 1");
    EXPECT_EQ(screen().text(7, 32, 1), "5");
    for (int row = 11; row <= 15; ++row)
        EXPECT_EQ(screen().text(row, 9, 70), kBareRuler) << row;

    EXPECT_EQ(run("<enter>"), "center 1");
    EXPECT_EQ(design.line(1).pitch, "1");
    EXPECT_EQ(screen().text(11, 1, 8), "   Y    "); // center drawn as "Y" before the field
    EXPECT_EQ(screen().text(12, 1, 8), "        "); // an empty center is shown empty on other lines

    EXPECT_EQ(run("<enter>"), "style 1");
    EXPECT_EQ(screen().text(9, 1, 8), " Style  ");
    // The text field of a 35-character line: bare ruler, field at column 26 in reverse.
    EXPECT_EQ(run("<enter>"), "text 1 at 26");
    EXPECT_EQ(screen().text(11, 9, 70),
              std::string(17, kShade) + std::string(35, ' ') + std::string(18, kShade));
    EXPECT_EQ(screen().cell(11, 26).fg, 1);
    EXPECT_EQ(screen().cell(11, 26).bg, 7);

    EXPECT_EQ(run("HELLO<enter>"), "pitch 2");
    EXPECT_EQ(design.line(1), (LabelLine{"1", "Y", "", "HELLO"}));
    // A centred line is drawn again: HELLO at ruler positions 33..37.
    EXPECT_EQ(screen().text(11, 9, 70), std::string(17, kShade) + std::string(15, ' ') + "HELLO" +
                                            std::string(15, ' ') + std::string(18, kShade));
    EXPECT_EQ(screen().text(11, 1, 8), "   1    ");
    EXPECT_EQ(screen().fg(), 7);
    EXPECT_EQ(screen().bg(), 1);
}

TEST_F(LineEditing, LeftAlignedTextStaysAsTheFieldLeftIt) {
    fill(5);
    design.line(1).text = "";
    // pitch 2 gives 42 characters: the field starts at column 23.
    EXPECT_EQ(run("2<enter><enter><enter>"), "text 1 at 23");
    EXPECT_EQ(run("AB<tab>"), "style 1");
    EXPECT_EQ(design.line(1).text, "AB");
    EXPECT_EQ(screen().text(11, 9, 70),
              std::string(14, kShade) + "AB" + std::string(40, ' ') + std::string(14, kShade));
}

TEST_F(LineEditing, FieldsAndDefaults) {
    fill(5);
    design.line(2) = LabelLine{"9", "", "ab", std::string(50, 'x')};
    EXPECT_EQ(run("<down><enter>"), "center 2");
    EXPECT_EQ(design.line(2).pitch, "1"); // 9 is above "8"
    EXPECT_EQ(screen().text(12, 1, 8), "   Y    ");
    EXPECT_EQ(run("n<enter>"), "style 2");
    EXPECT_EQ(design.line(2).center, "N");
    // The styles column at column 3; the field itself one column to the left.
    EXPECT_EQ(screen().text(12, 1, 8), " ab     ");
    EXPECT_EQ(screen().text(13, 1, 8), "  Sc    ");
    // The text comes back cut to the line's 35 characters.
    EXPECT_EQ(run("bc<enter><enter>"), "pitch 3");
    EXPECT_EQ(design.line(2).styles, "BC");
    EXPECT_EQ(design.line(2).text, std::string(35, 'x'));
}

TEST(LineEditingPitch, AnswersOutsideOneToEightBecomeOne) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{" ", "1"}, {".", "1"},     {"0", "1"}, {"9", "1"}, {"-", "1"},
                 {"+", "1"}, {"<del>", "1"}, {"8", "8"}, {"3", "3"}};
    for (const Case& c : cases) {
        Editing t;
        t.fill(5);
        t.design.line(3).pitch = "2";
        EXPECT_EQ(t.run(std::string("<down><down>") + c.typed + "<enter>"), "center 3") << c.typed;
        EXPECT_EQ(t.design.line(3).pitch, c.stored) << c.typed;
    }
}

TEST_F(LineEditing, NavigationTable) {
    struct Case {
        const char* field; // the field the key is pressed in
        int line;
        const char* key;
        const char* next;
    } cases[] = {
        {"pitch", 3, "<enter>", "center 3"},   {"pitch", 3, "<up>", "pitch 2"},
        {"pitch", 1, "<up>", "count"},         {"pitch", 3, "<down>", "pitch 4"},
        {"pitch", 5, "<down>", "setup"},       {"pitch", 3, "<esc>", "menu"},
        {"pitch", 1, "<esc>", "menu"},         {"pitch", 3, "<pgup>", "pitch 2"},
        {"pitch", 3, "<a-i>", "pitch 2"},      {"pitch", 1, "<tab>", "count"},
        {"pitch", 1, "<pgdn>", "count"},       {"center", 3, "<enter>", "style 3"},
        {"center", 3, "<up>", "center 2"},     {"center", 1, "<up>", "pitch 1"},
        {"center", 3, "<down>", "center 4"},   {"center", 5, "<down>", "pitch 5"},
        {"center", 3, "<esc>", "pitch 3"},     {"center", 3, "<pgdn>", "pitch 3"},
        {"center", 3, "<c-left>", "pitch 3"},  {"style", 3, "<enter>", "text 3 at 26"},
        {"style", 3, "<up>", "style 2"},       {"style", 1, "<up>", "center 1"},
        {"style", 3, "<down>", "style 4"},     {"style", 5, "<down>", "center 5"},
        {"style", 3, "<esc>", "center 3"},     {"style", 3, "<s-tab>", "center 3"},
        {"text", 3, "<enter>", "pitch 4"},     {"text", 5, "<enter>", "setup"},
        {"text", 3, "<up>", "text 2 at 26"},   {"text", 1, "<up>", "style 1"},
        {"text", 3, "<down>", "text 4 at 26"}, {"text", 5, "<down>", "setup"},
        {"text", 3, "<esc>", "style 3"},       {"text", 3, "<f1>", "style 3"},
        {"text", 3, "<tab>", "style 3"},
    };
    for (const Case& c : cases) {
        Editing t;
        t.fill(5);
        std::string path;
        for (int k = 1; k < c.line; ++k)
            path += "<down>";
        const std::string field = c.field;
        const int enters = field == "pitch" ? 0 : field == "center" ? 1 : field == "style" ? 2 : 3;
        for (int k = 0; k < enters; ++k)
            path += "<enter>";
        const std::string there = t.run(path);
        ASSERT_EQ(there.substr(0, field.size()), field) << path;
        EXPECT_EQ(t.run(c.key), c.next) << c.field << " " << c.line << " " << c.key;
    }
}

TEST_F(LineEditing, UpFromTheFirstLineAsksTheCountAgain) {
    fill(7);
    EXPECT_EQ(run(""), "pitch 1");
    EXPECT_EQ(screen().text(17, 9, 70).substr(17, 2), "L7");
    EXPECT_EQ(run("<up>"), "count");
    EXPECT_EQ(design.lineCount, 0);
    EXPECT_EQ(screen().text(7, 32, 1), " ");
    EXPECT_EQ(run("6<enter>"), "pitch 1");
    EXPECT_EQ(design.lineCount, 6);
    EXPECT_EQ(screen().text(17), std::string(80, ' '));
    for (int row = 11; row <= 16; ++row)
        EXPECT_EQ(screen().text(row, 26, 2), "L" + std::to_string(row - 10)) << row;
}

TEST_F(LineEditing, LongLabelRowsAreClearedWhenTheCountDrops) {
    fill(12);
    EXPECT_EQ(run(""), "pitch 1");
    EXPECT_EQ(screen().text(7, 32, 3), "12 ");
    // More than 8 lines: lines from row 9, so line 12 stands above the set-up rows.
    EXPECT_EQ(screen().text(20, 26, 3), "L12");
    EXPECT_EQ(screen().text(21), std::string(80, ' '));
    EXPECT_EQ(run("<down><down><down><down><down><down><down><down><down><down><down>"),
              "pitch 12");
    EXPECT_EQ(run("<enter><enter><enter>"), "text 12 at 26");
    EXPECT_EQ(run("<up><up><up><up><up><up><up><up><up><up><up><up>"), "style 1");
    EXPECT_EQ(run("<up><up><up>"), "count");
    EXPECT_EQ(screen().text(7, 32, 3), "   "); // no second digit left behind
    EXPECT_EQ(run("5<enter>"), "pitch 1");
    for (int row = 16; row <= 22; ++row)
        EXPECT_EQ(screen().text(row), std::string(80, ' ')) << row;
}

// 1.5-inch rows take 8 to 11 lines: the question says so, its answer takes
// two digits, and more than 8 lines get the screen of their own.
TEST_F(LineEditing, ShippingStockAsksForItsLineCountsAndLaysOutTenLines) {
    profile.stock.width = 4;
    profile.stock.rowSixths = 9;
    EXPECT_EQ(run("7<enter>"), "count");
    EXPECT_EQ(screen().text(7, 1, 36), "# lines per label? (8, 9, 10 or 11) ");
    EXPECT_EQ(run("10<enter>"), "pitch 1");
    EXPECT_EQ(design.lineCount, 10);
    EXPECT_EQ(screen().text(2, 1, 8), "Help one"); // the help lines a row higher
    EXPECT_EQ(screen().text(8, 1, 5), "  CPL");
    for (int row = 9; row <= 18; ++row)
        EXPECT_EQ(screen().text(row, 9, 70), kBareRuler) << row; // lines on rows 9 to 18
    for (int row = 19; row <= 25; ++row)
        EXPECT_EQ(screen().text(row), std::string(80, ' ')) << row; // the set-up's rows
    // The label's 40 characters (4 in at 10 cpi) centred on the ruler.
    EXPECT_EQ(run("<enter><enter><enter>"), "text 1 at 24");
    EXPECT_EQ(run("<up><up><up><up>"), "count");
    EXPECT_EQ(run("8<enter>"), "pitch 1"); // back to the first layout
    EXPECT_EQ(screen().text(9, 1, 5), "  CPL");
    EXPECT_EQ(screen().text(24, 1, 10), "To seriall");
}

TEST_F(LineEditing, LineCountPromptRefusesOtherCounts) {
    struct Case {
        const char* typed;
        int stored;
    } cases[] = {{"0", 0}, {"1", 1}, {"4", 4}, {"8", 8}, {"9", 9},
                 {" ", 0}, {".", 0}, {"-", 0}, {"", 0}};
    for (const Case& c : cases) {
        Editing t;
        EXPECT_EQ(t.run(std::string(c.typed) + "<enter>"), "count") << c.typed;
        EXPECT_EQ(t.design.lineCount, c.stored) << c.typed;
        EXPECT_EQ(t.run("7<enter>"), "pitch 1") << c.typed;
    }
}

TEST_F(LineEditing, EscLeavesForTheMenuKeepingTheDesign) {
    EXPECT_EQ(run("6<esc>"), "menu");
    EXPECT_EQ(design.lineCount, 6);
    EXPECT_EQ(screen().text(7), std::string(80, ' ')); // cleared
    EXPECT_EQ(run("<enter><enter><enter>AB<enter>"), "pitch 2");
    EXPECT_EQ(run("<esc>"), "menu");
    EXPECT_EQ(screen().text(11), std::string(80, ' '));
    // Back in again: the count is not asked, the design is as left.
    EXPECT_EQ(run(""), "pitch 1");
    EXPECT_EQ(screen().text(7, 32, 1), "6");
    EXPECT_EQ(design.line(1), (LabelLine{"1", "Y", "", "AB"}));
    EXPECT_EQ(screen().text(11, 42, 2), "AB"); // ruler position 17 + (35 - 2) div 2 + 1
}

// Lines 3..7 on rows 13..17: the preview text of each and its left column.
std::string shownTexts(const ScreenModel& s) {
    std::string out;
    for (int row = 11; row <= 17; ++row)
        out += s.text(row, 26, 2) + " ";
    return out;
}

TEST_F(LineEditing, AltIInsertsABlankLine) {
    fill(7, 8);
    EXPECT_EQ(run("<down><down><enter><enter><enter>"), "text 3 at 26");
    EXPECT_EQ(run("XYZ<a-i>"), "pitch 3");
    EXPECT_EQ(design.lineCount, 7);
    EXPECT_EQ(design.line(3), LabelLine{});
    for (int k = 4; k <= 7; ++k)
        EXPECT_EQ(design.line(k).text, "L" + std::to_string(k - 1)) << k;
    EXPECT_EQ(design.line(8).text, "L8"); // above the label: untouched
    EXPECT_EQ(shownTexts(screen()), "L1 L2 \xB2\xB2 L3 L4 L5 L6 ");
    EXPECT_EQ(screen().text(13, 9, 70), kBareRuler);
    // The empty pitch field; Enter makes it "1".
    EXPECT_EQ(screen().text(13, 1, 8), std::string(8, ' '));
    EXPECT_EQ(run("<enter>"), "center 3");
    EXPECT_EQ(design.line(3).pitch, "1");
}

TEST_F(LineEditing, AltDDeletesALine) {
    fill(7, 8);
    EXPECT_EQ(run("<down><down><enter><enter><enter>"), "text 3 at 26");
    EXPECT_EQ(run("XYZ<a-d>"), "text 3 at 26");
    for (int k = 3; k <= 7; ++k)
        EXPECT_EQ(design.line(k).text, "L" + std::to_string(k + 1)) << k;
    EXPECT_EQ(design.line(8).text, "L8");
    // Lines 3..7 redrawn: styles at column 4, the moved texts; the Text field
    // of line 3 now holds the former line 4 on a bare ruler.
    EXPECT_EQ(screen().text(12, 1, 8), "  Sb    ");
    for (int row = 13; row <= 17; ++row)
        EXPECT_EQ(screen().text(row, 1, 8),
                  "   S" + std::string(1, static_cast<char>('a' + row - 10)) + "   ")
            << row;
    EXPECT_EQ(screen().text(13, 9, 17), std::string(17, kShade));
    EXPECT_EQ(screen().text(13, 26, 3), "L4 ");
    EXPECT_EQ(shownTexts(screen()), "L1 L2 L4 L5 L6 L7 L8 ");

    // With nothing ever kept above the label the last line empties.
    Editing t;
    t.fill(7);
    EXPECT_EQ(t.run("<down><down><enter><enter><enter><a-d>"), "text 3 at 26");
    EXPECT_EQ(t.design.line(7), LabelLine{});
    EXPECT_EQ(t.screen().text(17, 9, 70), kBareRuler);
}

TEST(LineEditingText, FieldWidthFollowsThePitch) {
    struct Case {
        const char* pitch;
        const char* field;
        std::size_t kept;
    } cases[] = {{"1", "text 2 at 26", 35}, {"2", "text 2 at 23", 42}, {"3", "text 2 at 14", 60},
                 {"4", "text 2 at 35", 18}, {"6", "text 2 at 44", 0},  {"", "text 2 at 44", 0},
                 {"5", "text 2 at 9", 70}};
    for (const Case& c : cases) {
        Editing t;
        t.profile.pitches[4].cpi = 24; // 84 per line: the field is kept to the ruler
        t.fill(5);
        t.design.line(2).pitch = c.pitch;
        t.design.line(2).text = std::string(90, 'w');
        // Down in the text column reaches line 2 without leaving its pitch field.
        EXPECT_EQ(t.run("<enter><enter><enter><down>"), c.field) << c.pitch;
        EXPECT_EQ(t.run("<enter>"), "pitch 3") << c.pitch;
        EXPECT_EQ(t.design.line(2).text, std::string(c.kept, 'w')) << c.pitch;
    }
}

TEST_F(LineEditing, ResumingDrawsNothing) {
    fill(6);
    EXPECT_EQ(call("<down><down><down><down><down><down>"), "setup");
    console->placeCursor(19, 30);
    console->print("How many labels?  ");
    // From the pitch field of line 6, the last line.
    EXPECT_EQ(call("<enter><enter><enter><enter>", EditorEntry::LastLine), "setup");
    EXPECT_EQ(screen().text(19, 30, 16), "How many labels?");
    EXPECT_EQ(call("", EditorEntry::LastLine), "pitch 6");
    EXPECT_EQ(screen().text(19, 30, 16), "How many labels?");

    Editing t;
    t.fill(6);
    EXPECT_EQ(t.run("<down><down><down><down><down><down>"), "setup");
    EXPECT_EQ(t.run("<up>", EditorEntry::FirstLine), "count");
}

TEST_F(LineEditing, ThousandTripsKeepTheStackFlat) {
    fill(5);
    // Where the stack stands at every key read in the pitch field of line 1.
    std::set<std::uintptr_t> depths;
    console->onKeyRead([&] {
        if (console->screen().cursorRow() == 11 && console->screen().cursorCol() == 4) {
            char here = 0;
            depths.insert(reinterpret_cast<std::uintptr_t>(&here));
        }
    });
    std::string trips;
    for (int k = 0; k < 1000; ++k)
        trips += "<down><up><up>5<enter>";
    EXPECT_EQ(call(trips + "<esc>"), "menu");
    ASSERT_FALSE(depths.empty());
    EXPECT_LT(*depths.rbegin() - *depths.begin(), 1024u);
}

// A barcode that cannot print is said when its line is left, and the
// editor goes back into its text.
TEST_F(LineEditing, ABarcodeThatCannotPrintIsSaidWhenItsLineIsLeft) {
    fill(5);
    design.line(2).styles = "#";
    design.line(3).text = "";
    PrinterProfile fx = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                           "examples/epson-fx-9pin.cfg");
    profile = fx;
    design.line(2).text = "TOO LONG FOR A LABEL";
    run("<enter><enter><enter><enter>"
        "<enter><enter><enter><enter>");
    EXPECT_EQ(screen().text(22, 1, 30), "Line 2: the Code 128 of \"TOO L");
    EXPECT_EQ(run("<enter>").substr(0, 7), "text 2 ");
    EXPECT_EQ(screen().text(22, 1, 30), std::string(30, ' '));
    // Fitting now, it moves on.
    EXPECT_EQ(run("<home><c-end>ASSET 7<enter>"), "pitch 3");
}

// A 2D code's field holds what the largest symbol the label holds carries,
// past the 35 characters of its pitch; data that no symbol of the label
// holds is said when the line is left, a word never cut.
TEST_F(LineEditing, ACodeLinesFieldHoldsTheSymbolsDataAndTooMuchIsSaid) {
    fill(5);
    profile = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                 "examples/epson-fx-9pin.cfg");
    design.line(2) = {"1", "N", "Y", ""};
    const std::string url = "https://nfpl.example/catalogue/items/2024/00000017/copy/0000001";
    run("<down><enter><enter><enter>" + url + "<enter>");
    // 63 digits fill a 25 x 25 QR code at M: the field holds them.
    EXPECT_EQ(codeCapacity(design, 2, profile), 63u);
    EXPECT_EQ(design.line(2).text, url) << "not cut at the pitch's 35";
    // Cut at the blank before the data that would not fit the row.
    EXPECT_EQ(screen().text(22, 1, 79),
              "Line 2: the label holds a QR code of up to 25 x 25 modules:" + std::string(20, ' '));
    // Short enough, it moves on.
    EXPECT_EQ(run("<enter><home><c-end>https://nfpl.example/17<enter>"), "pitch 3");
}

} // namespace
} // namespace tagwell

/*
 * Runs the title screen against a virtual console and a printer device in memory, then compares
 * what was drawn and what was sent with fixed texts and bytes. The keys are queued before the
 * screen starts, so a look into the middle of a run needs a hook on key reads. Profile changes,
 * hooks and failures have to be set before run(). Each case builds a fixture of its own, because
 * drawn text and written bytes stay in it.
 */
#include "screens/title_screen.h"

#include "fields/field_editor.h"
#include "print/head_test.h"
#include "sample_profile.h"
#include "test_support.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <string>

namespace tagwell {
namespace {

// Each number line is five bytes (space, digit, space, CR, LF), so the six make 30; kFiveEmpty
// adds 10 more.
const std::string kNumbers = " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n";
const std::string kFiveEmpty = "\r\n\r\n\r\n\r\n\r\n";

struct TitleFixture {
    VirtualConsole console;
    ScreenColors colors{14, 1, 15};
    FieldEditor editor{console, colors, CursorLines::colour()};
    PrinterProfile profile = test::sampleProfile();
    test::MemoryDevice mem;

    void run(const std::string& keyText) {
        console.type(keyText);
        runTitleScreen(editor, profile, mem.device);
        // A script must hold exactly the keys the screen reads; one left over means that the
        // screen ended sooner than the case expects.
        EXPECT_EQ(console.pendingKeys(), 0u) << "not every key was asked for";
    }
    std::string row(int r, int col, std::size_t len) const {
        return console.screen().text(r, col, static_cast<int>(len));
    }
};

TEST(TitleScreen, DrawsEveryTextInTheNormalColoursAndBorder) {
    TitleFixture f;
    f.profile.printerName = "Epson FX-80";
    f.run("<enter>");
    const ScreenModel& s = f.console.screen();
    struct {
        int row, col;
        std::string text;
    } texts[] = {
        {1, 33, "Tagwell 2.0"},
        {8, 22, "Using the configuration file for the"},
        {10, 35, "Epson FX-80"},
        {13, 12, "TO ALIGN LABELS:"},
        {15, 12, "Position label BELOW print head and press A to align. "},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(f.row(t.row, t.col, t.text.size()), t.text);
        EXPECT_EQ(s.cell(t.row, t.col - 1).ch, ' ') << "row " << t.row << " starts early";
    }
    std::string notice = s.text(3);
    EXPECT_NE(notice.find_first_not_of(' '), std::string::npos) << "no notice on row 3";
    // The index counts from 0 and screen columns from 1, so the notice starts in column 28.
    EXPECT_EQ(notice.find_first_not_of(' '), 27u);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            if (r == 7 && c >= 69) continue; // the indicators
            ASSERT_EQ(s.cell(r, c).fg, 14) << r << "," << c;
            ASSERT_EQ(s.cell(r, c).bg, 1) << r << "," << c;
        }
    EXPECT_EQ(s.border(), 1);
    EXPECT_EQ(s.text(18), std::string(80, ' '));
}

TEST(TitleScreen, CentresThePrinterNameOnRowTen) {
    // The expected columns are 40 minus half the length, rounded down, but at least 1: length 11
    // gives 40 - 5 = 35, length 80 gives 0 and so 1. Length 85 is wider than the row and must be
    // cut.
    struct {
        std::size_t length;
        int col;
    } cases[] = {{10, 35}, {11, 35}, {0, 40}, {1, 40}, {79, 1}, {80, 1}, {85, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        TitleFixture f;
        std::string name;
        for (std::size_t i = 0; i < c.length; ++i)
            name.push_back(static_cast<char>('A' + i % 26));
        f.profile.printerName = name;
        f.run("<esc>");
        EXPECT_EQ(printerNameColumn(name), c.col);
        std::string shown = name.substr(0, 80);
        EXPECT_EQ(f.row(10, c.col, shown.size()), shown);
        std::string rest = f.console.screen().text(10);
        rest.replace(static_cast<std::size_t>(c.col - 1), shown.size(), shown.size(), ' ');
        EXPECT_EQ(rest, std::string(80, ' '));
        EXPECT_EQ(f.console.screen().text(11), std::string(80, ' ')) << "name ran on";
    }
}

TEST(TitleScreen, AlignmentFeedsTheNumbersThenTheCountedLines) {
    // The digit answered is the number of empty lines sent after the first five, so 9 is written
    // as five plus four. An answer without a digit, or Esc at the second question, adds none, but
    // the numbers have gone out by then. The last four cases never start the alignment.
    struct {
        const char* keys;
        std::string bytes;
    } cases[] = {
        {"A<enter>3<enter>", kNumbers + kFiveEmpty + "\r\n\r\n\r\n"},
        {"a<enter>9<enter>", kNumbers + kFiveEmpty + kFiveEmpty + "\r\n\r\n\r\n\r\n"},
        {"A<enter>0<enter>", kNumbers + kFiveEmpty},
        {"A<enter><enter>", kNumbers + kFiveEmpty},
        {"A<enter>-<enter>", kNumbers + kFiveEmpty},
        {"A<enter>+<enter>", kNumbers + kFiveEmpty},
        {"A<enter>.<enter>", kNumbers + kFiveEmpty},
        {"A<enter> <enter>", kNumbers + kFiveEmpty},
        {"A<enter>x<esc>", kNumbers + kFiveEmpty},
        {"N<enter>", ""},
        {"<enter>", ""},
        {"<esc>", ""},
        {"<down>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TitleFixture f;
        f.run(c.keys);
        EXPECT_EQ(f.mem.written(), c.bytes);
    }
    TitleFixture f;
    f.run("A<enter>3<enter>");
    EXPECT_EQ(f.mem.written().size(), 46u);
}

// H prints the head test, as often as asked, and the alignment still follows.
TEST(TitleScreen, HeadTestBeforeTheAlignment) {
    TitleFixture f;
    // The sample profile has to yield a head test here, as the result is dereferenced at once.
    const std::string test = *headTestStream(f.profile);
    f.run("H<enter>h<enter>A<enter>3<enter>");
    EXPECT_EQ(f.row(16, 12, 49), "Or press H to test each needle of the print head.");
    EXPECT_EQ(f.mem.written(), test + test + kNumbers + kFiveEmpty + "\r\n\r\n\r\n");
    TitleFixture skipped;
    skipped.run("H<enter><esc>");
    EXPECT_EQ(skipped.mem.written(), test);
    // After the test, the screen says what to look for.
    EXPECT_EQ(skipped.row(20, 6, 64),
              "Each needle draws a step of its own, the top needle at the left;");
    EXPECT_EQ(skipped.row(22, 6, 56), "or a light line across the block, is a needle to see to.");
    // A printer without bit images is not offered it: H is any other answer.
    TitleFixture plain;
    // Emptying the reset code and the select codes leaves headTestStream() with no stream to give;
    // the assertion below confirms this, since the rest of the case depends on it.
    plain.profile.resetCode.clear();
    for (PitchEntry& pitch : plain.profile.pitches)
        pitch.selectCode.clear();
    ASSERT_FALSE(headTestStream(plain.profile));
    plain.run("H<enter>");
    EXPECT_EQ(plain.mem.written(), "");
    EXPECT_EQ(plain.row(16, 1, 80), std::string(80, ' '));
}

TEST(TitleScreen, NumbersReachThePrinterBeforeTheSecondQuestion) {
    TitleFixture f;
    // The hook returns early while the question is not on the screen, so without this flag its
    // checks could be skipped and the test still pass.
    bool asked = false;
    f.console.onKeyRead([&] {
        if (f.row(18, 14, 45) != "What number appears at the top of the label? ") return;
        asked = true;
        EXPECT_EQ(f.mem.bytes, kNumbers + kFiveEmpty);
        EXPECT_EQ(f.console.cursorRow(), 18);
        // The question is 45 characters long from column 14, so the cursor waits right behind it
        // at 14 + 45 = 59.
        EXPECT_EQ(f.console.cursorCol(), 59);
    });
    f.run("A<enter>2<enter>");
    EXPECT_TRUE(asked);
    EXPECT_EQ(f.mem.bytes, kNumbers + kFiveEmpty + "\r\n\r\n") << "last lines left in the buffer";
}

TEST(TitleScreen, WriteErrors) {
    struct {
        const char* name;
        std::size_t failingCall;
        bool retry;
        const char* keys;
        std::string bytes;
        bool secondQuestion;
    } cases[] = {
        {"retry the numbers", 1, true, "A<enter>3<enter>", kNumbers + kFiveEmpty + "\r\n\r\n\r\n",
         true},
        {"retry the lines", 2, true, "A<enter>3<enter>", kNumbers + kFiveEmpty + "\r\n\r\n\r\n",
         true},
        {"give up at the numbers", 1, false, "A<enter>", "", false},
        {"give up at the lines", 2, false, "A<enter>3<enter>", kNumbers + kFiveEmpty, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TitleFixture f;
        std::size_t failing = c.failingCall;
        // Only one call number fails. A retry is a later call and succeeds, which is why the
        // handler is asked once in every case. Call 1 carries the numbers with the five empty
        // lines, call 2 the counted lines.
        f.mem.sink->failOn = [failing](std::size_t call) { return call == failing; };
        int asked = 0;
        bool retry = c.retry;
        f.mem.device.setErrorHandler([&](const std::string&) {
            ++asked;
            return retry;
        });
        f.run(c.keys);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(f.mem.bytes, c.bytes);
        // Giving up at the numbers ends the screen before the second question; giving up at the
        // lines comes after it was drawn.
        EXPECT_EQ(f.row(18, 14, 4) == "What", c.secondQuestion);
    }
}

} // namespace
} // namespace tagwell

/*
 * Drives askRetry against a scripted console and checks both the answer and that the screen
 * survives the question. The fixture paints the bottom rows, runs one ordinary field so the editor
 * holds a result, then snapshots all 2000 cells. A test types its keys through ask and ends with
 * expectScreenAsBefore. The prompt is gone once askRetry returns, so what it showed is captured
 * from the callback that runs at key reads.
 */
#include "fields/error_prompt.h"
#include "fields/field_editor.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagwell {
namespace {

const ScreenColors kColors{7, 1, 14};

struct RetryFixture {
    VirtualConsole console;
    FieldEditor editor{console, kColors, CursorLines::colour()};
    std::vector<Cell> before;
    std::vector<std::string> shownRow23, shownRow24; // at every key read

    RetryFixture() {
        // A screen whose bottom rows hold text in colours of their own.
        kColors.normal(console);
        console.clearScreen();
        for (int row = 22; row <= 25; ++row) {
            console.setColors(row - 20, row - 12);
            console.placeCursor(row, 1);
            std::string text;
            // The letters shift by one per row (row 22 starts at w, row 23 at x) and the colours
            // differ too, so a row put back in the wrong place shows.
            for (int c = 0; c < (row == 25 ? 80 : 60); ++c)
                text.push_back(static_cast<char>('a' + (row + c) % 26));
            console.print(text);
        }
        console.placeCursor(5, 10);
        console.type("<enter>");
        // A result the interrupted caller still holds.
        editor.editField(fieldSpec(FieldKind::Text, 8), "AB");
        // Set after the field, because editField leaves the normal colours and a hidden cursor
        // behind.
        console.setColors(9, 2);
        console.placeCursor(10, 20, CursorShape{true, 4, 7});
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                before.push_back(console.screen().cell(r, c));
        // Hooked up only now, so the Enter that ended the field above is not recorded.
        console.onKeyRead([this] {
            shownRow23.push_back(console.screen().text(23));
            shownRow24.push_back(console.screen().text(24));
        });
    }

    bool ask(const std::string& keyText, const std::string& message = "Printer error: off line") {
        console.type(keyText);
        bool r = askRetry(editor, message, "Abort");
        // Left-over keys would mean the question ended on an earlier answer than the script
        // intends.
        EXPECT_EQ(console.pendingKeys(), 0u);
        return r;
    }

    void expectScreenAsBefore() {
        const ScreenModel& s = console.screen();
        std::size_t i = 0;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c, ++i)
                ASSERT_EQ(s.cell(r, c), before[i]) << r << "," << c;
        EXPECT_EQ(s.cursorRow(), 10);
        EXPECT_EQ(s.cursorCol(), 20);
        EXPECT_EQ(s.cursorShape(), (CursorShape{true, 4, 7}));
        EXPECT_EQ(s.fg(), 9);
        EXPECT_EQ(s.bg(), 2);
        // The prompt must not replace the result of the caller's own field.
        EXPECT_EQ(editor.last().answer, "AB");
    }
};

TEST(AskRetry, AsksOnTheBottomRowsAndPutsTheScreenBack) {
    RetryFixture f;
    f.console.onKeyRead([&f] {
        f.shownRow23.push_back(f.console.screen().text(23));
        f.shownRow24.push_back(f.console.screen().text(24));
        EXPECT_EQ(f.console.screen().cursorRow(), 24);
        EXPECT_EQ(f.console.screen().cursorCol(), 25);
    });
    EXPECT_TRUE(f.ask("1<enter>"));
    ASSERT_FALSE(f.shownRow23.empty());
    EXPECT_EQ(f.shownRow23.front(), "Printer error: off line" + std::string(57, ' '));
    EXPECT_EQ(f.shownRow24.front(), "<1> Retry  <2> Abort ?  " + std::string(56, ' '));
    f.expectScreenAsBefore();
}

// An answer of 3, 0 or nothing, or a way out such as Esc, puts the question again; the scripts end
// with the answer that counts.
TEST(AskRetry, AsksAgainUntilOneOrTwo) {
    struct {
        const char* keys;
        bool retry;
    } cases[] = {{"2<enter>", false},
                 {"3<enter><enter><esc>-<enter>2<enter>", false},
                 {"0<enter>x<up>1<enter>", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        RetryFixture f;
        EXPECT_EQ(f.ask(c.keys), c.retry);
        f.expectScreenAsBefore();
    }
}

// A long message (the advice to retry at its end) takes the rows above,
// broken at blanks; a word longer than a row is cut; all is put back.
TEST(AskRetry, LongMessageWrapsOverTheRowsAbove) {
    const std::string socket =
        "Printer error: the connection to 127.0.0.1 port 9361 failed: the connection broke "
        "(Connection reset by peer); Retry connects again and sends the row from its start, "
        "so part of it may print twice.";
    // A row holds at most 79 characters. The first row of socket has 75; a blank and "broke" would
    // make 81, so the break falls there. 100 Ms have no blank and split into 79 and 21.
    struct Case {
        std::string message;
        std::vector<std::string> rows; // ending on row 23
    } cases[] = {
        {socket,
         {"Printer error: the connection to 127.0.0.1 port 9361 failed: the connection",
          "broke (Connection reset by peer); Retry connects again and sends the row from",
          "its start, so part of it may print twice."}},
        {std::string(100, 'M'), {std::string(79, 'M'), std::string(21, 'M')}},
        {std::string(79, 'A'), {std::string(79, 'A')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RetryFixture f;
        std::vector<std::string> shown;
        f.console.onKeyRead([&] {
            // The script has two keys; recording at the second would append the rows again and
            // spoil the size check.
            if (!shown.empty()) return;
            // The rows end at 23, so three of them start at 24 - 3 = 21.
            for (int r = 24 - static_cast<int>(c.rows.size()); r <= 23; ++r)
                shown.push_back(f.console.screen().text(r));
        });
        EXPECT_TRUE(f.ask("1<enter>", c.message));
        ASSERT_EQ(shown.size(), c.rows.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], c.rows[i] + std::string(80 - c.rows[i].size(), ' '));
        f.expectScreenAsBefore();
    }
}

} // namespace
} // namespace tagwell

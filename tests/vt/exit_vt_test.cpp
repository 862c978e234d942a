// Every way out of tagwell leaves the console as the user had it: terminal
// modes, keyboard mode, the screen cleared in the user's colours, the cursor
// visible in the user's shape.
#include "vt_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>

namespace tagwell::vt {
namespace {

// Green on black made the console's default colours, the screen cleared in them.
constexpr std::string_view kUserColours = "\033[0;32;40m\033[8]\033[H\033[2Juser's screen\r\n";
constexpr std::uint8_t kUserAttr = 0x02;

TEST_F(VtTest, EveryWayOutLeavesTheConsoleAsItWas) {
    struct Way {
        const char* name;
        std::function<void(Vt&)> leave;
        int status;
    };
    const Way ways[] = {
        {"Esc at the main menu",
         [](Vt& vt) {
             vt.type("n\r");
             ASSERT_TRUE(vt.shows("Esc to quit: "));
             vt.type("\033");
         },
         0},
        {"SIGTERM", [](Vt& vt) { vt.signal(SIGTERM); }, 128 + SIGTERM},
        {"SIGHUP", [](Vt& vt) { vt.signal(SIGHUP); }, 128 + SIGHUP},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Workspace ws;
        ws.writeProfile();
        vt().write(kUserColours);
        termios modes = vt().modes();
        int keyboard = vt().keyboardMode();
        vt().start(tagwell(ws, true));
        ASSERT_TRUE(vt().shows("press A to align. "));
        ASSERT_NO_FATAL_FAILURE(way.leave(vt()));
        EXPECT_EQ(vt().waitForExit(), way.status) << vt().screen().dump();

        EXPECT_TRUE(e2e::sameModes(modes, vt().modes())) << "terminal modes not restored";
        EXPECT_EQ(vt().keyboardMode(), keyboard);
        VtScreen s = vt().screen();
        EXPECT_EQ(std::count(s.cells.begin(), s.cells.end(), VtCell{' ', kUserAttr}),
                  s.rows * s.cols)
            << "not cleared in the user's colours:\n"
            << s.dump();
        EXPECT_EQ(s.cursorRow, 1);
        EXPECT_EQ(s.cursorCol, 1);
        EXPECT_TRUE(vt().cursorIs({true, 0})) << "cursor not given back";
        vt().stop();
    }
}

TEST_F(VtTest, AFatalStartLeavesTheConsoleUntouchedButForItsMessage) {
    Workspace ws; // no profile
    vt().write(kUserColours);
    termios modes = vt().modes();
    int keyboard = vt().keyboardMode();
    VtScreen was = vt().screen();
    vt().start(tagwell(ws, true));
    EXPECT_EQ(vt().waitForExit(), 1);

    EXPECT_TRUE(e2e::sameModes(modes, vt().modes()));
    EXPECT_EQ(vt().keyboardMode(), keyboard);
    EXPECT_EQ(vt().written(), "") << "bytes sent to the console";
    // The message from row 2 up to the cursor, in the user's colours; the
    // rest as it was.
    VtScreen s = vt().screen();
    EXPECT_EQ(s.rowText(2).rfind("tagwell: ", 0), 0u) << s.dump();
    EXPECT_EQ(s.cell(2, 1).attr, kUserAttr);
    EXPECT_EQ(s.cursorCol, 1);
    for (int r = 1; r <= s.rows; ++r) {
        if (r == 1 || r >= s.cursorRow) {
            EXPECT_EQ(s.rowText(r), was.rowText(r)) << "row " << r;
        }
    }
}

} // namespace
} // namespace tagwell::vt

#include "steps.h"

namespace tagwell::e2e {

Launch tagwell(const Workspace& ws, std::vector<std::string> args) {
    Launch l;
    l.program = TAGWELL_BINARY;
    l.args = std::move(args);
    l.dir = ws.path();
    return l;
}

::testing::AssertionResult shows(Terminal& t, std::string_view text) {
    if (t.waitForText(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n"
                                         << t.screenText() << t.errorOutput();
}

::testing::AssertionResult menuOpen(Terminal& t) {
    if (t.waitUntil([&] {
            return t.cursor() == Position{15, 69} && t.cursorVisible() &&
                   t.rowText(1) == std::string(80, ' ') &&
                   t.rowText(15).rfind("    Enter drive to load a label from, N for new label, "
                                       "Esc to quit: ",
                                       0) == 0;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no main menu; the screen:\n" << t.screenText();
}

void openFromMenu(Terminal& t, const std::string& name) {
    ASSERT_TRUE(shows(t, "press A to align. "));
    t.type("n\r");
    ASSERT_TRUE(menuOpen(t));
    t.type("\r");
    ASSERT_TRUE(shows(t, name + ".LBL"));
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type(name + "\r");
}

void quitAtMenu(Terminal& t) {
    ASSERT_TRUE(menuOpen(t));
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_EQ(t.waitForExit(), 0) << t.screenText() << t.errorOutput();
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow())) << "terminal modes not restored";
}

} // namespace tagwell::e2e

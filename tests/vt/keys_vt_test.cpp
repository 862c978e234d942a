// Keys as the Linux console sends them, through tagwell on the console: each
// must do what the same key does in the screens, and the two cursor shapes
// must reach the console as its own sizes.
#include "vt_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace tagwell::vt {
namespace {

// The text field of line 1 (10 cpi) with text in it.
constexpr const char* kToText = "n<enter>n<enter>5<enter><enter><enter><enter>ABC DEF";

TEST_F(VtTest, TheConsolesOwnKeySequencesWorkInAField) {
    Workspace ws;
    ws.writeProfile();
    vt().setLocks(0);
    vt().start(tagwell(ws));
    ASSERT_TRUE(vt().shows("press A to align. "));
    std::string script = kToText;
    vt().type(consoleBytes(script));
    ASSERT_TRUE(showsModel(vt(), drawnFor(ws, script)));
    // Moving and editing keys, then the keys that leave the text field for
    // the style field (Enter goes back).
    const char* steps[] = {
        "<home>",  "<end>",   "<home><del>", "<ins>X",  "<ins>",   "<bs>",    "<right><right>",
        "<f1>",    "<enter>", "<f2>",        "<enter>", "<f3>",    "<enter>", "<f4>",
        "<enter>", "<f5>",    "<enter>",     "<s-tab>", "<enter>",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        script += step;
        vt().type(consoleBytes(step));
        ASSERT_TRUE(showsModel(vt(), drawnFor(ws, script)));
    }
    // Shift+Tab as keymaps that follow xterm send it.
    script += "<s-tab>";
    vt().type("\033[Z");
    EXPECT_TRUE(showsModel(vt(), drawnFor(ws, script)));
}

// Overwrite is the console's underline (CSI ? 2 c), insert its lower half
// (CSI ? 4 c): the scan lines 7 and 4 to 7 of a colour display.
TEST_F(VtTest, CursorShapesReachTheConsoleAsItsOwnSizes) {
    Workspace ws;
    ws.writeProfile();
    vt().start(tagwell(ws, true));
    ASSERT_TRUE(vt().shows("press A to align. "));
    vt().type(consoleBytes(kToText));
    ASSERT_TRUE(showsModel(vt(), drawnFor(ws, kToText)));
    EXPECT_TRUE(vt().cursorIs({true, 2}));
    vt().type(consoleBytes("<ins>"));
    ASSERT_TRUE(showsModel(vt(), drawnFor(ws, std::string(kToText) + "<ins>")));
    EXPECT_TRUE(vt().cursorIs({true, 4}));
    vt().type(consoleBytes("<ins>"));
    ASSERT_TRUE(showsModel(vt(), drawnFor(ws, std::string(kToText) + "<ins><ins>")));
    EXPECT_TRUE(vt().cursorIs({true, 2}));
}

} // namespace
} // namespace tagwell::vt

// The title screen and the editor screen as the console shows them: font
// positions and attribute bytes, cell by cell, for the profile's colours.
#include "vt_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagwell::vt {
namespace {

// From the title screen to the text field of line 1, text typed and
// auto-capitals switched on and off (which leaves three full blocks).
constexpr const char* kToLineText =
    "n<enter>n<enter>5<enter>1<enter>Y<enter>AB<enter>Hello world<a-k><a-k>";

struct Colours {
    const char* line;      // line 4 of the profile: text, background, highlight
    int fg, bg, highlight; // as the screen must show them
};

TEST_F(VtTest, TitleAndEditorShowTheProfileColoursCellByCell) {
    const Colours cases[] = {
        {"7, 1, 14", 7, 1, 14},
        {"1, 1, 14", 7, 0, 14},   // equal text and background: 7 on 0
        {"14, 1, 15", 14, 1, 15}, // reverse colours 1 on 14: a bright background
    };
    for (const Colours& c : cases) {
        SCOPED_TRACE(c.line);
        Workspace ws;
        ws.writeProfile([&](std::vector<std::string>& lines) { lines[3] = c.line; });
        vt().setLocks(0);
        vt().start(tagwell(ws));
        ASSERT_TRUE(vt().shows("press A to align. "));
        EXPECT_TRUE(showsModel(vt(), drawnFor(ws, "")));
        EXPECT_EQ(vt().screen().cell(1, 1), (VtCell{' ', attr(c.fg, c.bg)}));

        vt().type(consoleBytes(kToLineText));
        EXPECT_TRUE(showsModel(vt(), drawnFor(ws, kToLineText)));
        // What the screens drew, checked apart from them: the shade of the
        // ruler and the full blocks of the indicator in the reverse colours,
        // the pitch numbers in the highlight colour.
        VtScreen s = vt().screen();
        EXPECT_EQ(s.cell(11, 9), (VtCell{178, attr(c.bg, c.fg)}));
        for (int col = 69; col <= 71; ++col)
            EXPECT_EQ(s.cell(7, col), (VtCell{219, attr(c.bg, c.fg)})) << col;
        EXPECT_EQ(s.cell(1, 23), (VtCell{'1', attr(c.highlight, c.bg)}));
        vt().stop();
    }
}

} // namespace
} // namespace tagwell::vt

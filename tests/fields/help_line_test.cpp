#include "fields/help_line.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <string>

namespace tagwell {
namespace {

const ScreenColors kColors{7, 1, 14};
constexpr int kCallFg = 3; // in effect at the call, so the first segment can be told apart
constexpr int kCallBg = 5;

// The printed row as text with each cell's colour: n normalFg, h highlightFg,
// c the colour of the call; '.' for cells left untouched.
std::string colourMap(const ScreenModel& s, int len) {
    std::string out;
    for (int c = 1; c <= len; ++c) {
        const Cell& cell = s.cell(3, c);
        char mark = cell.fg == kColors.normalFg      ? 'n'
                    : cell.fg == kColors.highlightFg ? 'h'
                    : cell.fg == kCallFg             ? 'c'
                                                     : '?';
        if (cell.bg == 0) mark = '.'; // never printed on: cleared cells are on 0
        out.push_back(mark);
    }
    return out;
}

TEST(HelpLine, BarsToggleTheColourAndAreNotPrinted) {
    struct {
        const char* line;
        const char* text;    // the row as printed, blanks after it
        const char* colours; // per printed cell, see colourMap
    } cases[] = {
        {"Press |F1| for help", "Press F1 for help", "cccccchhnnnnnnnnn"},
        {"No bars here", "No bars here", "cccccccccccc"},
        {"|Esc| quits", "Esc quits", "hhhnnnnnn"},
        {"A||B", "AB", "cn"}, // two bars in a row leave the colour as it was
        {"A|B", "AB", "ch"},
        {"x|y|z", "xyz", "chn"},
        {"End|", "End", "ccc"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        VirtualConsole console;
        console.setColors(7, 0);
        console.clearScreen();
        console.placeCursor(3, 1);
        console.setColors(kCallFg, kCallBg);
        printHelpLine(console, kColors, c.line);

        const ScreenModel& s = console.screen();
        std::string text = c.text;
        EXPECT_EQ(s.text(3, 1, static_cast<int>(text.size()) + 2), text + "  ");
        EXPECT_EQ(colourMap(s, static_cast<int>(text.size()) + 1), std::string(c.colours) + ".");
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(s.cell(3, static_cast<int>(i) + 1).bg, kCallBg) << "background changed";
        EXPECT_EQ(s.cursorRow(), 3) << "no line end";
        EXPECT_EQ(s.cursorCol(), static_cast<int>(text.size()) + 1);
        EXPECT_EQ(s.fg(), kColors.normalFg);
        EXPECT_EQ(s.bg(), kColors.normalBg);
    }
}

} // namespace
} // namespace tagwell

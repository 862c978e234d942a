/*
 * Checks the helpers that prepare a session from its arguments: joining argv into one line,
 * finding the output device in that line, and picking screen colours from a profile.
 */
#include "app/command_line.h"
#include "app/session.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

TEST(CommandLine, OutputDeviceName) {
    struct Case {
        const char* line;
        const char* device;
    } cases[] = {
        {"", "LPT1:"},           {"/OUT=LPT2:", "LPT2:"},
        {"/out=lpt2:", "lpt2:"}, // found in any case; the name keeps its case
        {"/OUT=PRN /X", "PRN"},  {"X /OUT=COM1:", "COM1:"},
        {"/OUT=", ""},           {"/OUT= labels.prn", ""},
        {"/OUT=A /OUT=B", "A"},  {"/Out=out/Labels.PRN", "out/Labels.PRN"},
        {"/OUT=a\tb c", "a\tb"}, // only a blank ends the name
        {"/OU=x", "LPT1:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputDeviceName(c.line), c.device) << c.line;
}

TEST(CommandLine, JoinDropsLeadingBlanks) {
    const char* argv[] = {"tagwell", "  /OUT=x", "y"};
    // argv[0] is left out, so an argc of 1 gives an empty line.
    EXPECT_EQ(joinCommandLine(3, const_cast<char**>(argv)), "/OUT=x y");
    EXPECT_EQ(joinCommandLine(1, const_cast<char**>(argv)), "");
}

TEST(ScreenColours, FallbackForEqualTextAndBackground) {
    PrinterProfile p;
    // Normal text equal to its background (3 on 3) falls back to 7 on 0, while the highlight stays
    // as set.
    p.normalFg = 3, p.normalBg = 3, p.highlightFg = 14;
    auto c = screenColorsFor(p);
    EXPECT_EQ(c.normalFg, 7);
    EXPECT_EQ(c.normalBg, 0);
    EXPECT_EQ(c.highlightFg, 14);
    // Differing colours stand, even with a highlight equal to the background.
    p.normalFg = 0, p.normalBg = 7, p.highlightFg = 7;
    c = screenColorsFor(p);
    EXPECT_EQ(c.normalFg, 0);
    EXPECT_EQ(c.normalBg, 7);
    EXPECT_EQ(c.highlightFg, 7);
}

} // namespace
} // namespace tagwell

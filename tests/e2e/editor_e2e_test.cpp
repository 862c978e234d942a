#include "harness.h"
#include "steps.h"

#include <gtest/gtest.h>

namespace tagwell::e2e {
namespace {

constexpr char kShade = static_cast<char>(178);

// Row 10 + i of a centred line at pitch 1 of the sample profile (35 characters).
std::string centredLine(int i) {
    return std::string(17, kShade) + std::string(14, ' ') + "Line " + std::to_string(i) +
           std::string(15, ' ') + std::string(18, kShade);
}

bool showsTheLabel(const Terminal& t) {
    for (int i = 1; i <= 5; ++i)
        if (t.rowCp437(10 + i).substr(8, 70) != centredLine(i)) return false;
    return true;
}

// Waits for the cursor and what the screen shows together: the cursor passes
// through many places while a screen is painted.
bool settled(Terminal& t, Position at, const std::function<bool()>& shows) {
    return t.waitUntil([&] { return t.cursor() == at && shows(); });
}

void esc(Terminal& t) {
    t.key(VTERM_KEY_ESCAPE);
    t.pause(100ms); // longer than the delay that tells Esc from Alt+letter
}

TEST(EditorE2E, NewLabelIsKeptThroughTheMenu) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws));

    ASSERT_TRUE(t.waitForText("press A to align")) << t.screenText() << t.errorOutput();
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.waitForText("Esc to quit: ")) << t.screenText();
    t.type("n");
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(settled(t, {7, 32}, [&] {
        return t.find("# lines per label? (5, 6 or 7) ").has_value();
    })) << t.screenText();
    t.type("5");
    t.key(VTERM_KEY_ENTER);

    for (int i = 1; i <= 5; ++i) {
        t.key(VTERM_KEY_ENTER); // pitch 1
        t.key(VTERM_KEY_ENTER); // centred
        t.type(i == 2 ? "b" : "");
        t.key(VTERM_KEY_ENTER);
        t.type("Line " + std::to_string(i));
        t.key(i < 5 ? VTERM_KEY_ENTER : VTERM_KEY_UP);
    }
    // Up from the last text stored it; Esc goes back field by field to the
    // pitch field of line 4, and from there to the menu.
    for (int k = 0; k < 3; ++k)
        esc(t);
    ASSERT_TRUE(settled(t, {14, 4}, [&] { return showsTheLabel(t); })) << t.screenText();
    esc(t);
    ASSERT_TRUE(settled(t, {15, 69}, [&] { return !t.find("Line 1") && t.find("Esc to quit: "); }))
        << t.screenText();

    t.type("n");
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(settled(t, {11, 4}, [&] {
        return showsTheLabel(t) &&
               t.rowText(7).substr(0, 32) == "# lines per label? (5, 6 or 7) 5" &&
               t.rowText(15).substr(0, 7) == "   1   ";
    })) << t.screenText();

    // Through to the style column: line 2 kept its style letter.
    t.key(VTERM_KEY_ENTER);
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(settled(t, {11, 2}, [&] { return t.rowText(12).substr(0, 7) == "  B    "; }))
        << t.screenText();

    for (int k = 0; k < 3; ++k)
        esc(t);
    ASSERT_TRUE(t.waitForText("Esc to quit: ")) << t.screenText();
    esc(t);
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_EQ(ws.read("out.prn"), "");
}

} // namespace
} // namespace tagwell::e2e

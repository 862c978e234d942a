// The terminal console through a small probe program (console_probe.cpp):
// glyphs, colours, cursor shapes, keys as terminals send them.
#include "harness.h"

#include "textio/cp437.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace tagwell::e2e {
namespace {

Launch probe(const Workspace& ws) {
    Launch l;
    l.program = CONSOLE_PROBE;
    l.dir = ws.path();
    return l;
}

// The probe's first frame ends with its last row; a terminal gets it in pieces.
bool drawn(const Terminal& t) {
    return t.rowText(25).starts_with("0:ready");
}

TEST(TerminalE2E, EveryByteShowsItsGlyph) {
    Workspace ws;
    Terminal t(probe(ws));
    ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText() << t.errorOutput();
    for (int b = 0; b < 256; ++b) {
        ScreenCell c = t.cell(1 + b / 32, 1 + b % 32);
        EXPECT_EQ(c.ch, cp437ToUnicode(static_cast<std::uint8_t>(b))) << "byte " << b;
    }
    // No byte moved the cursor or cleared anything: the rows after stay in place.
    EXPECT_EQ(t.cell(9, 1).ch, U'X');
}

TEST(TerminalE2E, ColoursMapToTheTerminalPalette) {
    for (std::string term : {"xterm-256color", "xterm"}) {
        SCOPED_TRACE(term);
        bool sixteen = term == "xterm-256color";
        Workspace ws;
        Launch l = probe(ws);
        l.term = term;
        Terminal t(l);
        ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
        for (int bg = 0; bg < 16; ++bg)
            for (int fg = 0; fg < 16; ++fg) {
                ScreenCell c = t.cell(9 + bg, 1 + fg);
                EXPECT_EQ(dosForeground(c), fg) << "fg " << fg << " bg " << bg;
                // Eight colours have no bright backgrounds.
                EXPECT_EQ(dosColor(c.bg), sixteen ? bg : bg & 7) << "fg " << fg << " bg " << bg;
                if (sixteen) {
                    EXPECT_FALSE(c.bold);
                }
            }
    }
}

TEST(TerminalE2E, CellsOutsideTheScreenShowTheBorder) {
    Workspace ws;
    Launch l = probe(ws);
    l.rows = 30;
    l.cols = 100;
    Terminal t(l);
    const Position outside[] = {{1, 81}, {25, 81}, {25, 100}, {26, 1}, {30, 100}};
    auto border = [&](Position p) { return dosColor(t.cell(p.row, p.col).bg); };
    t.waitUntil([&] {
        return std::all_of(std::begin(outside), std::end(outside),
                           [&](Position p) { return border(p) == 3; });
    });
    for (Position p : outside)
        EXPECT_EQ(border(p), 3) << p.row << "," << p.col;
    EXPECT_EQ(border({25, 80}), 0);
}

TEST(TerminalE2E, TooSmallTerminalWaitsForAResize) {
    Workspace ws;
    Launch l = probe(ws);
    l.rows = 20;
    l.cols = 70;
    Terminal t(l);
    ASSERT_TRUE(t.waitForText("80x25")) << t.screenText();
    EXPECT_TRUE(t.find("70x20").has_value()) << t.screenText();
    t.type("a"); // typed at a screen the user cannot see: not taken
    t.resize(25, 80);
    ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
    t.type("b");
    EXPECT_TRUE(t.waitForText("1:b ")) << t.screenText();
}

// A Latin-1 terminal (a locale the user set) gets stand-ins for the glyphs
// it lacks; with no locale at all the terminal is taken as UTF-8.
TEST(TerminalE2E, ALatin1TerminalGetsStandInsAndNoLocaleMeansUtf8) {
    Workspace ws;
    const std::string made = "localedef -i en_US -f ISO-8859-1 '" +
                             (ws.path() / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
    if (std::system(made.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot make en_US.ISO-8859-1 (Debian's locales package)";
    Launch l = probe(ws);
    l.lang = "en_US.ISO-8859-1";
    l.env = {{"LOCPATH", ws.path().string()}};
    {
        Terminal t(l);
        ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
        auto at = [&](int b) { return t.cell(1 + b / 32, 1 + b % 32).ch; };
        EXPECT_EQ(at('A'), U'A');
        EXPECT_EQ(at(196), cp437ToUnicode(196)); // line drawing
        EXPECT_EQ(at(201), cp437ToUnicode(218)); // a double corner as a single one
        EXPECT_EQ(at(219), U'#');                // xterm's line set has no block
        for (int b = 0; b < 32; ++b)             // control bytes stay in their cells
            EXPECT_GE(at(b), U' ') << "byte " << b;
    }
    for (const std::string lang : {"C", ""}) {
        l.lang = lang;
        Terminal t(l);
        ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
        EXPECT_EQ(t.cell(1 + 219 / 32, 1 + 219 % 32).ch, cp437ToUnicode(219)) << "LANG=" << lang;
    }
}

VTermKey function(int n) {
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

struct KeyCase {
    std::string name;
    std::function<void(Terminal&)> press;
};

TEST(TerminalE2E, KeysArriveAsPcKeys) {
    auto k = [](VTermKey key, VTermModifier mod = VTERM_MOD_NONE) {
        return [=](Terminal& t) { t.key(key, mod); };
    };
    auto ch = [](char32_t c, VTermModifier mod = VTERM_MOD_NONE) {
        return [=](Terminal& t) { t.unichar(c, mod); };
    };
    auto raw = [](std::string bytes) { return [=](Terminal& t) { t.sendBytes(bytes); }; };
    const KeyCase cases[] = {
        {"a", ch('a')},
        {"<left>", k(VTERM_KEY_LEFT)},
        {"<right>", k(VTERM_KEY_RIGHT)},
        {"<up>", k(VTERM_KEY_UP)},
        {"<down>", k(VTERM_KEY_DOWN)},
        {"<home>", k(VTERM_KEY_HOME)},
        {"<end>", k(VTERM_KEY_END)},
        {"<ins>", k(VTERM_KEY_INS)},
        {"<del>", k(VTERM_KEY_DEL)},
        {"<pgup>", k(VTERM_KEY_PAGEUP)},
        {"<pgdn>", k(VTERM_KEY_PAGEDOWN)},
        {"<c-left>", k(VTERM_KEY_LEFT, VTERM_MOD_CTRL)},
        {"<c-right>", k(VTERM_KEY_RIGHT, VTERM_MOD_CTRL)},
        {"<c-end>", k(VTERM_KEY_END, VTERM_MOD_CTRL)},
        {"<tab>", k(VTERM_KEY_TAB)},
        {"<s-tab>", k(VTERM_KEY_TAB, VTERM_MOD_SHIFT)},
        {"<enter>", k(VTERM_KEY_ENTER)},
        {"<bs>", k(VTERM_KEY_BACKSPACE)},
        {"<esc>", k(VTERM_KEY_ESCAPE)},
        {"<f1>", k(function(1))},
        {"<f5>", k(function(5))},
        {"<f10>", k(function(10))},
        {"<f11>", k(function(11))},
        {"<f12>", k(function(12))},
        {"<a-k>", ch('k', VTERM_MOD_ALT)},
        {"<a-i>", ch('i', VTERM_MOD_ALT)},
        {"<a-d>", ch('d', VTERM_MOD_ALT)},
        {"<x82>", ch(U'\u00e9')},   // typed e acute is CP437 130
        {"<home>", raw("\x1b[1~")}, // as tmux sends Home and End
        {"<end>", raw("\x1b[4~")},
        {"<bs>", raw("\x08")},
        {"<enter>", raw("\n")},
        // No form in CP437 and none near: a key that fields refuse aloud.
        {"<noform>", [](Terminal& t) { t.type("\u4e2d"); }},
        {"b", [](Terminal& t) { t.type("b"); }},
    };
    Workspace ws;
    Terminal t(probe(ws));
    ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText() << t.errorOutput();
    int n = 0;
    for (const KeyCase& c : cases) {
        c.press(t);
        std::string want = std::to_string(++n) + ":" + c.name + " ";
        ASSERT_TRUE(t.waitForText(want)) << "waiting for " << want << "\n" << t.rowText(25);
    }
}

TEST(TerminalE2E, CursorShapesAndTheWayOut) {
    Workspace ws;
    Terminal t(probe(ws));
    ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
    // The shape follows the frame.
    EXPECT_TRUE(t.waitUntil([&] { return t.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
    EXPECT_EQ(t.cursor(), (Position{25, 60}));
    EXPECT_TRUE(t.cursorVisible());
    t.key(VTERM_KEY_INS);
    ASSERT_TRUE(t.waitForText("1:<ins>"));
    EXPECT_TRUE(t.waitUntil([&] { return t.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
    t.key(VTERM_KEY_INS);
    EXPECT_TRUE(t.waitUntil([&] { return t.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));

    t.sendBytes("\x11"); // Ctrl+Q ends the probe
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
    EXPECT_FALSE(drawn(t)) << "still on the program's screen";
    EXPECT_TRUE(t.cursorVisible());
    // The terminal's own default shape (CSI 0 SP q), not terminfo's Se
    // (CSI 2 SP q, a steady block), and as the last shape sent.
    EXPECT_EQ(t.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_EQ(t.lastShapeRequest(), 0) << "the cursor shape was not given back to the terminal";
    EXPECT_EQ(t.errorOutput(), "");
}

TEST(TerminalE2E, ShiftTabAsEscBracketZUnderEveryTerm) {
    for (const char* term : {"linux", "xterm-256color", "tmux-256color", "screen", "vt100"}) {
        SCOPED_TRACE(term);
        Workspace ws;
        Launch l = probe(ws);
        l.term = term;
        Terminal t(l);
        ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
        t.sendBytes("\x1b[Z");
        EXPECT_TRUE(t.waitForText("1:<s-tab>")) << t.rowText(25);
        t.sendBytes("\x11");
        EXPECT_EQ(t.waitForExit(), 0);
    }
}

TEST(TerminalE2E, WithoutAnAlternateScreenTheScreenIsClearedOnExit) {
    Workspace ws;
    Launch l = probe(ws);
    l.term = "linux"; // the Linux console keeps no second screen
    Terminal t(l);
    ASSERT_TRUE(t.waitUntil([&] { return drawn(t); })) << t.screenText();
    t.sendBytes("\x11");
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
    for (int r = 1; r <= t.rows(); ++r)
        EXPECT_EQ(t.rowText(r), std::string(80, ' ')) << "row " << r;
}

} // namespace
} // namespace tagwell::e2e

/*
 * Tests the field editor at two levels: FieldState, which turns one key at a time into a new state
 * and an effect, and FieldEditor, which reads keys from a scripted console, draws and sounds
 * tones. The large key table runs through both, so a difference between them fails the second half
 * of a case. Further tests cover what the editor adds around a field: cursor shape, entry tone,
 * lock indicator, colours, and the auto-capitalise mode that outlasts a field. Keys are queued
 * before a field starts, because waiting with an exhausted script throws.
 */
#include "console/lock_indicator.h"
#include "field_numbers.h"
#include "fields/field_editor.h"
#include "fields/field_state.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagwell {
namespace {

constexpr int kRow = 5;
constexpr int kCol = 10;
const ScreenColors kColors{7, 1, 14};
const std::string kBlock(1, kFullBlock);

// Applies key text to a field as the editor does, keeping auto-capitalise
// mode across the keys; fails when the field is left before the last key.
FieldState applyKeys(FieldSpec spec, const std::string& def, const std::string& keyText,
                     bool autoCapitalise = false) {
    FieldState field(spec, def);
    const std::vector<ScriptStep> steps = keys(keyText);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const FieldEffect effect = field.apply(steps[i].key, autoCapitalise);
        // The field only reports Alt-K; the mode belongs to the caller, so it is flipped here and
        // counts from the next key on: <a-k>john gives John.
        if (effect == FieldEffect::ToggleAutoCapitalise) autoCapitalise = !autoCapitalise;
        EXPECT_EQ(effect == FieldEffect::Leave, i + 1 == steps.size())
            << "key " << i + 1 << " of " << steps.size();
    }
    return field;
}

// Runs fields on a scripted console at one fixed place. The callback captures this, so a fixture
// must stay where it was built; the tests keep it as a local.
struct FieldFixture {
    VirtualConsole console;
    FieldEditor editor{console, kColors, CursorLines::monochrome()};
    // Where the cursor stood and how it looked when the last key was read.
    int cursorCol = 0;
    CursorShape shape{false, 0, 0};
    Cell firstCell;

    FieldFixture() {
        // Overwrites the saved values at key reads, so after run they describe the moment the
        // final key was awaited, before the exit moved and hid the cursor.
        console.onKeyRead([this] {
            firstCell = console.screen().cell(kRow, kCol);
            cursorCol = console.cursorCol();
            shape = console.screen().cursorShape();
        });
    }

    // spec is a number such as 208: the hundreds pick the kind and the rest is the width, here
    // upper case in 8 cells. The cursor is placed first because the field starts where it stands.
    EditResult run(int spec, const std::string& def, const std::string& keyText) {
        console.placeCursor(kRow, kCol);
        console.type(keyText);
        EditResult r = editor.editField(test::fieldSpecFromNumber(spec), def);
        EXPECT_EQ(console.pendingKeys(), 0u) << "the field ended before the script did";
        return r;
    }
};

struct EditCase {
    const char* keys;
    int spec;
    const char* def;
    const char* answer;
    // The last key that is neither a character, Backspace nor Enter, even when typing follows it:
    // <right>X<enter> ends with Right. Key{} when there was none.
    Key exitKey;
    bool navigated;
    const char* cells; // the field's cells at the end
    int cursor;        // cursor cell at the end (0: the column before)
};

// The table keeps pointers into kDogCells through c_str(), so these strings must be defined before
// it and stay unchanged. 12 characters plus 8 blanks make the 20 cells.
const std::string kDog = "THE  BIG DOG";
const std::string kDogCells = kDog + std::string(8, ' ');

// In overwrite mode a character typed at cell 1 clears the old content (J over SMITH leaves J);
// elsewhere it replaces one cell. At the last cell the cursor stays, so ABCD in 3 cells gives ABD.
// Trailing blanks of a default are dropped, typed ones are kept. Right stops on the last
// character, End goes one past it if there is room. Inserting into a full field is refused. The
// long insert case runs from ABCD with the cursor at 3: Left to 2, Del gives ACD, Backspace CD, X
// gives XCD, then Right and Y give XCYD.
const EditCase kCases[] = {
    // Entry and defaults
    {"<enter>", 8, "", "", Key{}, false, "        ", 1},
    {"<end><enter>", 8, "SMITH", "SMITH", Key::End, false, "SMITH   ", 6},
    {"<enter>", 8, "ABCDEF  WXYZ", "ABCDEF", Key{}, false, "ABCDEF  ", 1},
    {"<enter>", 8, "   ", "", Key{}, false, "        ", 1},
    // Overwrite mode
    {"J<enter>", 8, "SMITH", "J", Key{}, false, "J       ", 2},
    {"<right>X<enter>", 8, "ABC", "AXC", Key::Right, false, "AXC     ", 3},
    {"<end>XY<enter>", 8, "AB", "ABXY", Key::End, false, "ABXY    ", 5},
    {"ABCD<enter>", 3, "", "ABD", Key{}, false, "ABD", 3},
    {"ABC<enter>", 1, "", "C", Key{}, false, "C", 1},
    {"AB  <enter>", 8, "", "AB  ", Key{}, false, "AB      ", 5},
    {"ABC<home>X<enter>", 8, "", "X", Key::Home, false, "X       ", 2},
    // Cursor keys
    {"ABC<left><right><enter>", 8, "", "ABC", Key::Right, false, "ABC     ", 3},
    {"ABC<left><right><end><enter>", 8, "", "ABC", Key::End, false, "ABC     ", 4},
    {"<left><enter>", 8, "", "", Key::Left, false, "        ", 1},
    {"<end><enter>", 3, "ABC", "ABC", Key::End, false, "ABC", 3},
    // Deleting
    {"<end><del><enter>", 8, "ABC", "ABC", Key::Del, false, "ABC     ", 4},
    {"<right><del><enter>", 8, "ABC", "AC", Key::Del, false, "AC      ", 2},
    {"ABC<bs><enter>", 8, "", "AB", Key{}, false, "AB      ", 3},
    {"ABC<left><bs><enter>", 8, "", "AC", Key::Left, false, "AC      ", 2},
    {"<bs><enter>", 8, "ABC", "ABC", Key{}, false, "ABC     ", 1},
    {"<bs><enter>", 208, "ABC", "ABC", Key{}, false, "ABC     ", 1},
    {"<right><right><c-end><enter>", 8, "SMITH", "SM", Key::CtrlEnd, false, "SM      ", 3},
    // Insert mode
    {"<ins>XY<enter>", 5, "ABC", "XYABC", Key::Ins, false, "XYABC", 3},
    {"<ins>XYZ<enter>", 5, "ABC", "XYABC", Key::Ins, false, "XYABC", 3},
    {"<ins>X<enter>", 3, "ABC", "ABC", Key::Ins, false, "ABC", 1},
    {"<end><ins>X<enter>", 5, "ABCD", "ABCDX", Key::Ins, false, "ABCDX", 5},
    {"<right><ins>X<enter>", 5, "ABCD", "AXBCD", Key::Ins, false, "AXBCD", 3},
    {"<ins><ins>X<enter>", 8, "ABC", "X", Key::Ins, false, "X       ", 2},
    {"<right><right><ins><left><del><a-k><bs>X<right>Y<enter>", 8, "ABCD", "XCYD", Key::Right,
     false, "XCYD    ", 4},
    // Keys that switch insert mode off before acting
    {"<right><ins><home>X<enter>", 8, "ABC", "X", Key::Home, false, "X       ", 2},
    {"<ins><end><left>X<enter>", 8, "ABC", "ABX", Key::Left, false, "ABX     ", 4},
    {"<ins><c-right>X<enter>", 8, "AB CD", "AB XD", Key::CtrlRight, false, "AB XD   ", 5},
    {"<end><ins><c-left>X<enter>", 8, "AB CD", "AB XD", Key::CtrlLeft, false, "AB XD   ", 5},
    {"<right><ins><c-end>X<left>Y<enter>", 8, "ABCD", "AY", Key::Left, false, "AY      ", 3},
    // Word right and word left
    {"<c-right><enter>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlRight, false,
     kDogCells.c_str(), 6},
    {"<c-right><c-right><enter>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlRight, false,
     kDogCells.c_str(), 10},
    {"<c-right><c-right><c-right><enter>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlRight,
     false, kDogCells.c_str(), 13},
    {"<c-right><c-right><c-right><c-right><enter>", 20, "THE  BIG DOG", "THE  BIG DOG",
     Key::CtrlRight, false, kDogCells.c_str(), 13},
    {"<end><c-left><enter>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlLeft, false,
     kDogCells.c_str(), 10},
    {"<end><c-left><c-left><enter>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlLeft, false,
     kDogCells.c_str(), 6},
    {"<end><c-left><c-left><c-left><enter>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlLeft,
     false, kDogCells.c_str(), 1},
    {"<end><c-left><c-left><c-left><c-left>", 20, "THE  BIG DOG", "THE  BIG DOG", Key::CtrlLeft,
     true, kDogCells.c_str(), 1},
    {"<c-right><enter>", 8, "AB", "AB", Key::CtrlRight, false, "AB      ", 3},
    {"<c-right><enter>", 5, "ABCDE", "ABCDE", Key::CtrlRight, false, "ABCDE", 5},
    {"<c-right><c-right><enter>", 5, "ABCDE", "ABCDE", Key::CtrlRight, false, "ABCDE", 5},
    {"<c-right><enter>", 8, "", "", Key::CtrlRight, false, "        ", 1},
    {"<end><c-left><enter>", 8, " AB", " AB", Key::CtrlLeft, false, " AB     ", 2},
    {"A<c-left>", 8, "", "A", Key::CtrlLeft, true, "A       ", 2},
    // Ways out
    {"XY<esc>", 8, "", "XY", Key::Esc, true, "XY      ", 3},
    {"<tab>", 8, "AB", "AB", Key::Tab, true, "AB      ", 1},
    {"<up>", 8, "AB", "AB", Key::Up, true, "AB      ", 1},
    {"<pgdn>", 8, "", "", Key::PgDn, true, "        ", 1},
    {"<s-tab>", 8, "", "", Key::ShiftTab, true, "        ", 1},
    {"<a-d>", 8, "", "", Key::AltD, true, "        ", 1},
    {"<f1>", 8, "", "", Key::F1, true, "        ", 1},
    {"<ins><down>", 8, "", "", Key::Down, true, "        ", 1},
    // Kinds
    {"1a2.-+ x<enter>", 108, "", "12.-+ ", Key{}, false, "12.-+   ", 7},
    {"y<enter>", 201, "", "Y", Key{}, false, "Y", 1},
    {"a<x82>1<x01><x7f>b<enter>", 208, "",
     "A\x82"
     "1B",
     Key{}, false,
     "A\x82"
     "1B    ",
     5},
    // The text kind takes CP437 letters above 127, no control byte.
    {"a<x82><x7f><x01>b<enter>", 8, "",
     "a\x82"
     "b",
     Key{}, false,
     "a\x82"
     "b     ",
     4},
    {"a<x82>b<xff><enter>", 308, "",
     "a\x82"
     "b",
     Key{}, false,
     "a\x82"
     "b     ",
     4},
    // Auto-capitalise
    {"<a-k>john smith-jones o'neil<enter>", 30, "", "John Smith-Jones O'Neil", Key::AltK, false,
     "John Smith-Jones O'Neil       ", 24},
    {"<a-k>a,b.c-d;e:f=g+h(i<lt>j#k*l{m[n'o/p\"q)r!s<enter>", 40, "",
     "A,B.C-D;E:F=G+H(I<J#K*L{M[N'O/P\"Q)r!s", Key::AltK, false,
     "A,B.C-D;E:F=G+H(I<J#K*L{M[N'O/P\"Q)r!s   ", 38},
    {"<a-k>a<enter>", 8, "xyz", "a", Key::AltK, false, "a       ", 2},
    {"<a-k>a<enter>", 108, "", "", Key::AltK, false, "        ", 1},
    // Width 0: only echoes, ends like any field
    {"<enter>", 0, "", "", Key{}, false, "", 1},
    {"<enter>", 0, "AB", "", Key{}, false, "", 1},
    {"x<enter>", 0, "", "x", Key{}, false, "x", 0},
    {"xy<enter>", 0, "", "y", Key{}, false, "y", 0},
    {"x<bs><del><c-end><left><c-right><enter>", 0, "", "x", Key::CtrlRight, false, "x", 0},
    {"x<right><enter>", 0, "", "x", Key::Right, false, "x", 1},
    {"x<home><del><c-end><enter>", 0, "", "x", Key::CtrlEnd, false, "x", 1},
    {"x<home>y<enter>", 0, "", "y", Key::Home, false, "y", 0},
    {"<end><enter>", 0, "", "", Key::End, false, "", 0},
    {"<ins>x<enter>", 0, "", "", Key::Ins, false, "", 1},
    {"<a-k>x<enter>", 0, "", "X", Key::AltK, false, "X", 0},
    {"x<c-left>", 0, "", "x", Key::CtrlLeft, true, "x", 0},
    {"x<esc>", 0, "", "x", Key::Esc, true, "x", 0},
};

TEST(FieldState, KeyTable) {
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(std::string("keys ") + c.keys + ", spec " + std::to_string(c.spec) +
                     ", default \"" + c.def + "\"");
        const FieldState field = applyKeys(test::fieldSpecFromNumber(c.spec), c.def, c.keys);
        EXPECT_EQ(field.answer(), c.answer);
        EXPECT_EQ(field.exitKey(), c.exitKey);
        EXPECT_EQ(field.navigated(), c.navigated);
        EXPECT_EQ(field.cells(), c.cells);
        EXPECT_EQ(field.cursor(), c.cursor);
        EXPECT_FALSE(field.insert()) << "insert mode outlives the field";

        // The editor reports the same and leaves the final cells on the screen.
        FieldFixture f;
        // Needs the new fixture above, since auto-capitalise mode stays on in an editor after the
        // field that switched it.
        const EditResult r = f.run(c.spec, c.def, c.keys);
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.exitKey, c.exitKey);
        EXPECT_EQ(r.navigated, c.navigated);
        const std::string cells = c.cells;
        EXPECT_EQ(f.console.screen().text(kRow, kCol, static_cast<int>(cells.size())), cells);
        // Cell 1 is at kCol: cursor 6 means column 10 + 6 - 1 = 15, and cursor 0 means column 9,
        // left of the field.
        EXPECT_EQ(f.cursorCol, kCol + c.cursor - 1) << "cursor while the last key was awaited";
    }
}

TEST(FieldState, KindsTakeTheirCharacters) {
    struct {
        FieldKind kind;
        char typed;
        bool capitalise;
        // Empty when the character is refused; std::nullopt and {} in the rows mean the same.
        std::optional<char> entered;
    } cases[] = {
        {FieldKind::Text, 'a', false, 'a'},
        {FieldKind::Text, 'a', true, 'A'},
        {FieldKind::Text, '~', true, '~'},
        {FieldKind::Text, '\x1f', false, std::nullopt},
        {FieldKind::Text, '\x7f', false, {}},
        {FieldKind::Text, '\xff', false, {}},
        {FieldKind::Text, '\x81', false, '\x81'},
        {FieldKind::Text, '\x81', true, '\x9a'}, // u umlaut
        {FieldKind::Text, '\xa4', true, '\xa5'},
        {FieldKind::Text, '\x85', true, '\x85'}, // a grave: no capital
        {FieldKind::Text, '\xdb', true, '\xdb'},
        {FieldKind::Numeric, '7', false, '7'},
        {FieldKind::Numeric, 'a', true, std::nullopt},
        {FieldKind::UpperCase, 'y', false, 'Y'},
        {FieldKind::UpperCase, '\x82', false, '\x82'},
        {FieldKind::UpperCase, '\xff', false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.typed)));
        // Auto-capitalise reaches national letters (0x81 becomes 0x9A), while the upper-case kind
        // leaves 0x82 as it is.
        EXPECT_EQ(acceptCharacter(c.kind, c.typed, c.capitalise), c.entered);
    }
    // 220 is kind 2, width 20. Kind 3 is text like kind 0, and a negative number gives a text
    // field of width 0.
    EXPECT_EQ(test::fieldSpecFromNumber(220), (FieldSpec{FieldKind::UpperCase, 20}));
    EXPECT_EQ(test::fieldSpecFromNumber(104), (FieldSpec{FieldKind::Numeric, 4}));
    EXPECT_EQ(test::fieldSpecFromNumber(399), (FieldSpec{FieldKind::Text, 99}));
    EXPECT_EQ(test::fieldSpecFromNumber(-5), (FieldSpec{FieldKind::Text, 0}));
}

// Home, End, Ctrl-End and Ctrl-Right switch insert mode off; Left, Del, Alt-K and typed characters
// keep it. No script contains a key that leaves the field, because the mode is off after leaving
// whatever came before.
TEST(FieldState, InsertModeFollowsTheKeys) {
    struct {
        const char* keys;
        bool insert;
    } cases[] = {
        {"", false},
        {"<ins>", true},
        {"<ins><ins>", false},
        {"<ins><left>", true},
        {"<ins>X<del>", true},
        {"<ins><a-k>", true},
        {"<ins><home>", false},
        {"<ins><end>", false},
        {"<ins><c-end>", false},
        {"<ins><c-right>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        FieldState field(fieldSpec(FieldKind::Text, 8), "AB");
        for (const ScriptStep& s : keys(c.keys))
            field.apply(s.key, false);
        EXPECT_EQ(field.insert(), c.insert);
    }
}

TEST(FieldEditor, ExitHidesCursorJustAfterFieldInOverwriteShape) {
    struct {
        int spec;
        const char* keys;
        int col;
    } cases[] = {{8, "<ins>AB<enter>", kCol + 8}, {0, "x<enter>", kCol + 1}, {0, "<enter>", kCol}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        FieldFixture f;
        f.run(c.spec, "", c.keys);
        const ScreenModel& s = f.console.screen();
        EXPECT_EQ(s.cursorRow(), kRow);
        EXPECT_EQ(s.cursorCol(), c.col);
        EXPECT_EQ(s.cursorShape(), (CursorShape{false, 13, 13}));
    }
}

TEST(FieldEditor, CursorShapeShowsInsertMode) {
    struct {
        const char* keys;
        int top;
    } cases[] = {{"<enter>", 13}, {"<ins><enter>", 11}, {"<ins><ins><enter>", 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        FieldFixture f;
        f.run(8, "AB", c.keys);
        EXPECT_EQ(f.shape, (CursorShape{true, c.top, 13}));
    }
    // The next field starts in overwrite mode.
    FieldFixture f;
    f.run(8, "", "<ins><enter>");
    // Overwriting at cell 1 replaces AB by X; a leftover insert mode would give XAB.
    EXPECT_EQ(f.run(8, "AB", "X<enter>").answer, "X");
    EXPECT_EQ(f.shape, (CursorShape{true, 13, 13}));
}

TEST(FieldEditor, EveryFieldPlaysTheEntryTone) {
    FieldFixture f;
    f.run(8, "", "A<enter>");
    f.run(0, "", "<enter>");
    EXPECT_EQ(f.console.tones(), (std::vector<Tone>{{80, 0.4}, {80, 0.4}}));
}

TEST(FieldEditor, LockIndicatorFollowsTheFlags) {
    FieldFixture f;
    f.run(8, "", "<enter>");
    // The indicator has seven cells, columns 73 to 79 of row 7, and appears only once the lock
    // flags change.
    EXPECT_EQ(f.console.screen().text(7, 73, 7), std::string(7, ' ')) << "drawn before any lock";

    // The steps share one editor, so their order matters: a step is compared with the flags shown
    // by the step before. The pitch is 400 plus the two lock bits, so 64 gives 464 and 96 gives
    // 496. 255 masked with 0x60 is 96 again, so nothing changes, and hertz 0 stands for no tone.
    struct {
        int flags;
        std::string text;
        int hertz;
    } steps[] = {
        {64, "CAP" + kBlock + kBlock + kBlock + kBlock, 464},
        {32, kBlock + kBlock + kBlock + kBlock + "NUM", 432},
        {96, "CAP" + kBlock + "NUM", 496},
        {255, "CAP" + kBlock + "NUM", 0}, // bits outside 0x60 do not count
        {0, std::string(7, kFullBlock), 400},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.flags);
        f.console.clearTones();
        // The locks change before Z is typed, so the indicator is drawn in the middle of the
        // field.
        EditResult r = f.run(8, "", "<locks=" + std::to_string(s.flags) + ">Z<enter>");
        EXPECT_EQ(r.answer, "Z");
        EXPECT_EQ(f.console.screen().cell(kRow, kCol).ch, 'Z') << "cursor not put back";
        EXPECT_EQ(f.console.screen().text(7, 73, 7), s.text);
        for (int c = 73; c <= 79; ++c) {
            EXPECT_EQ(f.console.screen().cell(7, c).fg, kColors.normalBg);
            EXPECT_EQ(f.console.screen().cell(7, c).bg, kColors.normalFg);
        }
        std::vector<Tone> tones{{80, 0.4}};
        if (s.hertz) tones.push_back({s.hertz, 0.4});
        EXPECT_EQ(f.console.tones(), tones);
    }
}

TEST(FieldEditor, ShownLocksSurviveFieldsAndClearScreen) {
    FieldFixture f;
    f.console.setLocks(kCapsLock);
    f.run(8, "", "<enter>");
    EXPECT_EQ(f.editor.shownLocks(), kCapsLock);
    // The editor remembers which flags it has drawn. Clearing the screen wipes the indicator but
    // not that memory, so the next field neither redraws it nor sounds its tone; the single tone
    // left is the entry tone.
    f.console.clearScreen();
    f.console.clearTones();
    f.run(8, "", "<enter>");
    EXPECT_EQ(f.console.screen().text(7, 73, 7), std::string(7, ' '));
    EXPECT_EQ(f.console.tones().size(), 1u);
}

TEST(FieldEditor, IndicatorLeavesNormalColoursForTheField) {
    FieldFixture f;
    // A is printed in the reverse colours set here. Drawing the indicator switches the console to
    // the normal colours, and later prints of the whole field turn the cell of A normal too.
    kColors.reverse(f.console);
    f.run(8, "", "A<locks=64>B<enter>");
    const ScreenModel& s = f.console.screen();
    for (int c = kCol; c < kCol + 8; ++c) {
        EXPECT_EQ(s.cell(kRow, c).fg, kColors.normalFg);
        EXPECT_EQ(s.cell(kRow, c).bg, kColors.normalBg);
    }
    EXPECT_EQ(s.text(kRow, kCol, 2), "AB");
    EXPECT_EQ(s.fg(), kColors.normalFg);
    EXPECT_EQ(s.bg(), kColors.normalBg);
}

// Typed in the reverse colours, the field shows in the normal colours once an
// indicator has set them, from the next key that prints the field again.
TEST(FieldEditor, OnlyKeysThatChangeTheFieldPrintItAgain) {
    struct {
        const char* keys;
        // Whether the first cell turned to the normal background; if not, it still has the reverse
        // one, which is normalFg.
        bool printed;
    } cases[] = {
        {"<right>", false},   {"<left>", false}, {"<end>", false},   {"<ins>", false},
        {"<c-right>", false}, {"<a-k>", false},  {"<home>", true},   {"<del>", true},
        {"<bs>", true},       {"<c-end>", true}, {"<c-left>", true}, {"Z", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        FieldFixture f;
        kColors.reverse(f.console);
        // End and Left come before the lock change, so before Enter only the tested key can print
        // in the normal colours. The text fills all 8 cells: End stops at cell 8 and Left goes to
        // 7, which gives Ctrl-Left a word start to reach, so it does not leave the field.
        f.run(8, "AB CD EF", std::string("<end><left><locks=64>") + c.keys + "<enter>");
        // Seen as the Enter was awaited: the exit prints the field once more.
        EXPECT_EQ(f.firstCell.bg, c.printed ? kColors.normalBg : kColors.normalFg);
    }
}

// The mode is kept in the editor, not in the field, so the later fields here see what Alt-K left
// behind.
TEST(FieldEditor, AltKSwitchesAutoCapitaliseAcrossFields) {
    FieldFixture f;
    f.run(8, "", "<a-k>X<enter>");
    const ScreenModel& s = f.console.screen();
    EXPECT_TRUE(f.editor.autoCapitalise());
    EXPECT_EQ(s.text(7, 69, 3), "KAP");
    for (int c = 69; c <= 71; ++c) {
        EXPECT_EQ(s.cell(7, c).fg, kColors.normalBg);
        EXPECT_EQ(s.cell(7, c).bg, kColors.normalFg);
    }
    EXPECT_EQ(s.cell(kRow, kCol).ch, 'X') << "cursor not put back";
    EXPECT_EQ(s.fg(), kColors.normalFg);
    EXPECT_EQ(f.console.tones(), (std::vector<Tone>{{80, 0.4}, {4000, 0.04}}));

    EXPECT_EQ(f.run(8, "", "ann<enter>").answer, "Ann");
    EXPECT_EQ(s.text(7, 69, 3), "KAP");

    f.run(8, "", "<a-k><enter>");
    EXPECT_FALSE(f.editor.autoCapitalise());
    // Switched off, the three cells are filled with blocks, not blanked.
    EXPECT_EQ(s.text(7, 69, 3), std::string(3, kFullBlock));
    EXPECT_EQ(f.run(8, "", "ann<enter>").answer, "ann");
}

TEST(FieldEditor, NationalLettersAreTakenAndACharacterWithoutAFormIsRefusedAloud) {
    FieldFixture f;
    // M, u umlaut, then a character the code page lacks, then the rest.
    EXPECT_EQ(f.run(10, "", "M\x81<noform>ller<enter>").answer, "M\x81ller");
    // The 880 tone is the refusal; the field stays open and takes the remaining letters.
    EXPECT_EQ(f.console.tones(), (std::vector<Tone>{{80, 0.4}, {880, 1.0}}));
    // A letter is capitalised at the start and after a blank, so 0x82 at the end of caf stays
    // small while 0x87 becomes 0x80. The literals are split because a hex escape would otherwise
    // swallow a following b or a as more digits.
    EXPECT_EQ(f.run(20, "",
                    "<a-k>\x81"
                    "ber caf\x82 \x87"
                    "a<enter>")
                  .answer,
              "\x9a"
              "ber Caf\x82 \x80"
              "a");
}

// The waits share one fixture so that AB, the answer of the first field, must survive all of them.
// The key is returned but not echoed, and Enter and Esc count like any other key.
TEST(FieldEditor, WaitForAnyKeyBehavesLikeAFieldOfWidthZero) {
    FieldFixture f;
    f.run(8, "", "AB<enter>");
    struct {
        const char* keys;
        Key key;
    } cases[] = {{"q", Key::ch('q')},
                 {"<enter>", Key::ch(13)},
                 {"<esc>", Key::ch(27)},
                 {"<f1>", Key::ext(Scan::F1)},
                 {"<locks=32>x", Key::ch('x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        f.console.clearTones();
        f.console.placeCursor(12, 52);
        f.console.type(c.keys);
        // A lock change is not a key: the last script draws the indicator and then returns x.
        EXPECT_EQ(f.editor.waitForAnyKey(), c.key);
        EXPECT_EQ(f.shape, (CursorShape{true, 13, 13}));
        EXPECT_EQ(f.cursorCol, 52);
        EXPECT_EQ(f.console.screen().cell(12, 52).ch, ' ');
        EXPECT_FALSE(f.console.screen().cursorShape().visible);
        EXPECT_EQ(f.console.tones().front(), (Tone{80, 0.4}));
        EXPECT_EQ(f.editor.last().answer, "AB");
    }
    // Left by the last case; its tone is 400 plus the lock bit 32.
    EXPECT_EQ(f.console.screen().text(7, 77, 3), "NUM");
    EXPECT_EQ(f.console.tones().back(), (Tone{432, 0.4}));
}

TEST(FieldEditor, WaitsByWaitingForInputRatherThanSpinning) {
    FieldFixture f;
    f.console.placeCursor(kRow, kCol);
    // No key is queued, so the wait itself must reach the console and throw; a loop that only
    // polled for keys would hang here.
    EXPECT_THROW(f.editor.editField(fieldSpec(FieldKind::Text, 8)), ScriptExhausted);
}

} // namespace
} // namespace tagwell

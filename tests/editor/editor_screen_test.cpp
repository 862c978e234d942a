/*
 * Checks what showEditorScreen draws, cell by cell, on a virtual console of 25 rows and 80
 * columns. The fixture holds a sample profile, a design and a field editor; a test changes the
 * profile or design, draws the screen and compares texts, colours and the cursor's place. The
 * rounding behind the pitch table on row 1 is tested directly through pitchTableValue.
 */
#include "editor/editor_screen.h"

#include "fields/field_editor.h"
#include "sample_profile.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

constexpr int N = 7, B = 1, H = 14; // sampleProfile colours: 7 on 1, highlight 14

// Members are built in the order they are declared, so console and colors must stay above editor,
// which is constructed from them.
struct EditorScreen : ::testing::Test {
    PrinterProfile profile = test::sampleProfile();
    ScreenColors colors{N, B, H};
    VirtualConsole console;
    FieldEditor editor{console, colors, CursorLines::colour()};
    LabelDesign design;
    const ScreenModel& screen() const { return console.screen(); }

    // One letter per cell of a row: n normal, h highlight on normal background,
    // r reverse colours.
    std::string colourMap(int row, int from, int to) const {
        std::string out;
        for (int col = from; col <= to; ++col) {
            const Cell& c = screen().cell(row, col);
            // Both ends of the range count, and columns start at 1. Any other colour pair gives
            // '?', which the expected maps do not contain, so a stray colour fails at its own
            // position.
            out += c.fg == N && c.bg == B   ? 'n'
                   : c.fg == H && c.bg == B ? 'h'
                   : c.fg == B && c.bg == N ? 'r'
                                            : '?';
        }
        return out;
    }
};

TEST_F(EditorScreen, ScreenMap) {
    console.setColors(2, 3); // the screen clears in the normal colours whatever was set
    console.print("stale");
    showEditorScreen(editor, design, profile);

    const std::string blank80(80, ' ');
    const std::string row1 = "Characters Per Line:  1=35  2=42  3=60  4=18 ";
    EXPECT_EQ(screen().text(1), row1 + std::string(80 - row1.size(), ' '));
    // The heading takes 21 cells. An entry such as " 1=35 " takes six, with its blank and number
    // highlighted and the rest normal: 21 + 4 * 6 + 35 = 80.
    EXPECT_EQ(colourMap(1, 1, 80), std::string(21, 'n') + "hhnnnn" + "hhnnnn" + "hhnnnn" +
                                       "hhnnnn" + std::string(35, 'n'));
    EXPECT_EQ(screen().text(2), blank80);

    EXPECT_EQ(screen().text(3, 1, 12), "Help one    ");
    EXPECT_EQ(colourMap(3, 1, 8), "nnnnnhhh");
    EXPECT_EQ(screen().text(4, 1, 9), "Help two ");
    EXPECT_EQ(colourMap(4, 1, 8), "nnnnnnnn");
    EXPECT_EQ(screen().text(5, 1, 6), "Three ");
    EXPECT_EQ(colourMap(5, 1, 5), "hhhhh");
    EXPECT_EQ(screen().text(6), blank80);

    EXPECT_EQ(screen().text(7, 1, 32), "# lines per label? (5, 6 or 7)  ");
    EXPECT_EQ(screen().text(8), blank80);
    EXPECT_EQ(screen().text(9, 1, 46), "  CPL                                    Text ");
    // The title is centred over the 70 dashes that start at column 9: 9 + (70 - 4) / 2 = 42.
    EXPECT_EQ(screen().text(9, 42, 4), "Text");
    EXPECT_EQ(screen().text(10, 1, 79), "------- " + std::string(70, '-') + " ");
    for (int row = 11; row <= 23; ++row)
        EXPECT_EQ(screen().text(row), blank80) << row;

    EXPECT_EQ(screen().text(24),
              "To serially number labels, enter the starting number between two vertical bars. ");
    EXPECT_EQ(screen().text(25), "        Example:    "
                                 "            THE YOURNAME PROGRAM  s/n: |0001|             "
                                 "  ");
    // The reversed bar covers the example with its blanks, columns 21 to 78, and stops two cells
    // short of the edge.
    EXPECT_EQ(colourMap(25, 1, 80), std::string(20, 'n') + std::string(58, 'r') + "nn");
    for (int row : {2, 6, 7, 8, 9, 10, 11, 23, 24})
        EXPECT_EQ(colourMap(row, 1, 80), std::string(80, 'n')) << row;

    // Nothing scrolled, the cursor waits for the count, colours normal.
    EXPECT_EQ(screen().cursorRow(), 7);
    // The question is 30 characters long and a blank follows it, which puts the answer at column
    // 32.
    EXPECT_EQ(screen().cursorCol(), 32);
    EXPECT_EQ(screen().fg(), N);
    EXPECT_EQ(screen().bg(), B);
}

// A count already in the design is drawn where the answer would go, and the cursor then rests at
// the start of row 8 instead of waiting in the field. The second pass draws over the first on the
// same console.
TEST_F(EditorScreen, LineCountAfterTheQuestion) {
    for (int count : {3, 12}) {
        design.lineCount = static_cast<std::int16_t>(count);
        showEditorScreen(editor, design, profile);
        EXPECT_EQ(screen().text(7, 32, 3), count == 3 ? "3  " : "12 ");
        EXPECT_EQ(screen().cursorRow(), 8);
        EXPECT_EQ(screen().cursorCol(), 1);
    }
}

TEST(PitchTable, ValuesRoundHalvesUp) {
    struct Case {
        double cpi;
        const char* shown;
    } cases[] = {
        {10, "35"}, {15, "53"},  {17, "60"},   {5, "18"},     {1, " 4"},
        {2, " 7"},  {0.1, " 0"}, {28.4, "99"}, {28.5, "100"}, {400, "1400"},
    };
    // The expected values are 3.5 times the pitch, padded to two places. 15 gives 52.5 and shows
    // 53, the case that tells rounding halves up from rounding them to even; 28.4 gives 99.4 and
    // stays at 99.
    for (const Case& c : cases)
        EXPECT_EQ(pitchTableValue(c.cpi), c.shown) << c.cpi;
}

TEST_F(EditorScreen, FullAndOverfullPitchTables) {
    for (auto& p : profile.pitches)
        p.cpi = 10;
    showEditorScreen(editor, design, profile);
    std::string full = "Characters Per Line: ";
    for (int n = 1; n <= 8; ++n)
        full += " " + std::to_string(n) + "=35 ";
    // Eight entries of six cells after the 21 of the heading make 69, so a full table of two-digit
    // values still fits the row.
    ASSERT_EQ(full.size(), 69u);
    EXPECT_EQ(screen().text(1, 1, 70), full + " ");

    // Three-digit values widen their entries; the row is cut at column 80.
    for (auto& p : profile.pitches)
        p.cpi = 100;
    profile.pitches[1].cpi = 0; // left out, the others keep their numbers
    showEditorScreen(editor, design, profile);
    std::string wide = "Characters Per Line: ";
    for (int n : {1, 3, 4, 5, 6, 7, 8})
        wide += " " + std::to_string(n) + "=350 ";
    // Seven entries of seven cells end at column 70, and the rest of the row must be blank.
    EXPECT_EQ(screen().text(1), wide + std::string(80 - wide.size(), ' '));
    for (auto& p : profile.pitches)
        p.cpi = 1000;
    showEditorScreen(editor, design, profile);
    std::string cut = "Characters Per Line: ";
    for (int n = 1; n <= 7; ++n)
        cut += " " + std::to_string(n) + "=3500 ";
    // Entries are now eight cells wide: 21 + 7 * 8 = 77, which leaves three cells for the start of
    // the eighth. Row 2 must stay blank, since the excess is dropped and not wrapped.
    EXPECT_EQ(screen().text(1), cut + " 8=");
    EXPECT_EQ(screen().text(2), std::string(80, ' '));
}

} // namespace
} // namespace tagwell

#include "editor/line_preview.h"

#include "fields/field_editor.h"
#include "sample_profile.h"
#include "virtual_console.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace tagwell {
namespace {

constexpr char kShade = static_cast<char>(178);

// The ruler expected from literal ruler positions: blanks over
// [blankFrom, blankTo], text starting at textAt (may lie outside 1..70).
std::string expectedRuler(int blankFrom, int blankTo, long textAt, const std::string& text) {
    std::string r(70, kShade);
    for (int q = blankFrom; q <= blankTo; ++q)
        r[static_cast<std::size_t>(q - 1)] = ' ';
    for (std::size_t k = 0; k < text.size(); ++k) {
        long q = textAt + static_cast<long>(k);
        if (q >= 1 && q <= 70) r[static_cast<std::size_t>(q - 1)] = text[k];
    }
    return r;
}

PrinterProfile previewProfile() {
    PrinterProfile p = test::sampleProfile(); // pitches 10, 12, 17, 5 cpi; 5..8 at 0
    p.pitches[4].cpi = 15;                    // 52 per line
    p.pitches[5].cpi = 24;                    // 84 per line: wider than the ruler
    return p;
}

TEST(LinePreview, RulerPositions) {
    const std::string l30(30, 'x');
    const std::string l70(70, 'y');
    std::string l80;
    for (int k = 0; k < 80; ++k)
        l80 += static_cast<char>('!' + k);
    struct Case {
        const char* pitch;
        const char* center;
        std::string text;
        int blankFrom, blankTo;
        long textAt;
    } cases[] = {
        {"1", "N", "HELLO", 18, 52, 18}, // 10 cpi: W 35, m 17
        {"1", "Y", "HELLO", 18, 52, 33},
        {"2", "", "HELLO", 15, 56, 15}, // 12 cpi: W 42; an empty center is not centred
        {"2", "Y", "HELLO", 15, 56, 33},
        {"5", "N", "HELLO", 10, 61, 10}, // 15 cpi: W 52
        {"5", "Y", "HELLO", 10, 61, 33},
        {"4", "N", "HELLO", 27, 44, 27}, // 5 cpi: W 18
        {"4", "Y", "HELLO", 27, 44, 33},
        {"1", "Y", "ABCD", 18, 52, 33},
        {"1", "Y", "", 18, 52, 0},
        {"1", "Y", std::string(35, 'z'), 18, 52, 18}, // exactly W fills the field
        {"1", "N", std::string(35, 'z'), 18, 52, 18},
        // W 0: no pitch, a pitch of cpi 0, a pitch beyond the table
        {"", "N", "HELLO", 1, 0, 36},
        {"7", "Y", "HELLO", 1, 0, 33},
        {"9", "N", "AB", 1, 0, 36},
        // longer than W: over the shading, cut at 70 and before 1
        {"4", "N", l30, 27, 44, 27},
        {"4", "Y", std::string(23, 'q'), 27, 44, 24}, // W - L = -5 starts 3 before the field
        {"3", "N", l70, 6, 65, 6},                    // 17 cpi: W 60, m 5
        {"1", "Y", l80, 18, 52, -5},                  // 17 + (35 - 80) div 2 + 1
        // wider than the ruler: the field is the whole ruler, ending in a mark
        {"6", "N", "HELLO", 1, 70, 1},
        {"6", "Y", "HELLO", 1, 70, 33},
        {"6", "Y", l80, 1, 70, -4},
    };
    const PrinterProfile profile = previewProfile();
    for (const Case& c : cases) {
        LabelLine line{c.pitch, c.center, "", c.text};
        std::string want = expectedRuler(c.blankFrom, c.blankTo, c.textAt, c.text);
        // A label wider than the ruler goes on past it: its last cell says so.
        if (std::string(c.pitch) == "6") want.back() = static_cast<char>(175);
        EXPECT_EQ(previewRuler(line, profile), want)
            << "pitch " << c.pitch << " center " << c.center << " text " << c.text;
    }
}

TEST(LinePreview, DrawsInReverseColoursAndEndsBelow) {
    const PrinterProfile profile = previewProfile();
    const ScreenColors colors{7, 1, 14};
    VirtualConsole console;
    FieldEditor editor(console, colors, CursorLines::colour());
    LabelDesign design;
    design.lineCount = 7;
    design.line(7) = LabelLine{"1", "Y", "", "HELLO"};

    console.setColors(3, 4); // whatever the caller had
    console.placeCursor(17, 1);
    console.print(std::string(80, '#'));
    console.print(std::string(80, '#'));
    drawLinePreview(editor, design, profile, 7);

    const ScreenModel& s = console.screen();
    EXPECT_EQ(s.text(17, 1, 8), std::string(8, '#'));
    EXPECT_EQ(s.text(17, 9, 70), expectedRuler(18, 52, 33, "HELLO"));
    EXPECT_EQ(s.text(17, 79, 2), "##");
    EXPECT_EQ(s.text(18), std::string(80, '#'));
    for (int col = 9; col <= 78; ++col) {
        EXPECT_EQ(s.cell(17, col).fg, 1) << col;
        EXPECT_EQ(s.cell(17, col).bg, 7) << col;
    }
    EXPECT_EQ(s.cursorRow(), 18);
    EXPECT_EQ(s.cursorCol(), 1);
    EXPECT_EQ(s.fg(), 7);
    EXPECT_EQ(s.bg(), 1);
}

// With a QR code on line 5 the other lines' fields lose the cells the symbol
// takes (marked) at its edge, and centring centres in what is left; the
// code's own line keeps its whole field.
TEST(LinePreview, CodeTakesItsEdgeOfTheField) {
    const PrinterProfile profile = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                                      "examples" / "epson-fx-9pin.cfg");
    const std::string marks(10, static_cast<char>(176)); // 10 cells of 10 cpi
    struct Case {
        const char* styles;
        std::string line1; // field at ruler 18..52
    };
    const Case cases[] = {
        {"Y", expectedRuler(18, 52, 38, "HELLO").replace(17, 10, marks)},
        {"Y>", expectedRuler(18, 52, 28, "HELLO").replace(42, 10, marks)},
        {"", expectedRuler(18, 52, 33, "HELLO")},
    };
    for (const Case& c : cases) {
        VirtualConsole console;
        FieldEditor editor(console, ScreenColors{7, 1, 14}, CursorLines::colour());
        LabelDesign design;
        design.lineCount = 5;
        design.line(1) = LabelLine{"1", "Y", "", "HELLO"};
        design.line(5) = LabelLine{"1", "N", c.styles, "HTTPS://X.EX/|0001|"};
        drawLinePreview(editor, design, profile, 1);
        drawLinePreview(editor, design, profile, 5);
        const EditorLayout layout = editorLayout(5);
        EXPECT_EQ(console.screen().text(layout.lineRow(1), 9, 70), c.line1) << c.styles;
        EXPECT_EQ(console.screen().text(layout.lineRow(5), 9, 70),
                  expectedRuler(18, 52, 18, "HTTPS://X.EX/|0001|"))
            << c.styles;
    }
}

} // namespace
} // namespace tagwell

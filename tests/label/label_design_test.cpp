#include "label/label_design.h"

#include "label/line_geometry.h"
#include "sample_profile.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

LabelLine named(const std::string& text) {
    return LabelLine{"2", "Y", "AB", text};
}

// A design whose slot n holds a line with text "Ln", count lineCount.
LabelDesign filled(int lineCount, int slots) {
    // The slots may exceed lineCount: filled(5, 7) leaves L6 and L7 above the label, where a shift
    // that goes too far would show.
    LabelDesign d;
    d.lineCount = static_cast<std::int16_t>(lineCount);
    for (int n = 1; n <= slots; ++n)
        d.line(n) = named("L" + std::to_string(n));
    return d;
}

// The texts of slots 1..12, "-" for an empty line.
std::string texts(const LabelDesign& d) {
    std::string out;
    for (const auto& line : d.lines) {
        if (!out.empty()) out += ' ';
        out += line == LabelLine{} ? "-" : line.text;
    }
    return out;
}

TEST(LabelDesign, InsertBlankLine) {
    struct Case {
        int lineCount, slots, at;
        std::string after;
    } cases[] = {
        {7, 9, 1, "- L1 L2 L3 L4 L5 L6 L8 L9 - - -"}, // line 7 lost, slots above untouched
        {7, 9, 7, "L1 L2 L3 L4 L5 L6 - L8 L9 - - -"},
        {5, 5, 3, "L1 L2 - L3 L4 - - - - - - -"},
        {12, 12, 12, "L1 L2 L3 L4 L5 L6 L7 L8 L9 L10 L11 -"},
        {5, 5, 6, "L1 L2 L3 L4 L5 - - - - - - -"}, // beyond the label: nothing
        {0, 5, 1, "L1 L2 L3 L4 L5 - - - - - - -"},
    };
    // With 7 lines, an insert at 1 moves L1 to L6 into slots 2 to 7, so L7 drops out while L8 and
    // L9 stay in place.
    for (const auto& c : cases) {
        LabelDesign d = filled(c.lineCount, c.slots);
        d.insertBlankLine(c.at);
        EXPECT_EQ(texts(d), c.after) << c.lineCount << " lines, at " << c.at;
        EXPECT_EQ(d.lineCount, c.lineCount);
    }
}

TEST(LabelDesign, DeleteLinePullsTheSlotAboveTheLabel) {
    struct Case {
        int lineCount, slots, at;
        std::string after;
    } cases[] = {
        {7, 7, 3, "L1 L2 L4 L5 L6 L7 - - - - - -"},  // slot 8 never written
        {5, 7, 3, "L1 L2 L4 L5 L6 L6 L7 - - - - -"}, // slot 6 kept from an earlier design
        {5, 7, 5, "L1 L2 L3 L4 L6 L6 L7 - - - - -"},
        {12, 12, 1, "L2 L3 L4 L5 L6 L7 L8 L9 L10 L11 L12 -"}, // no slot above: empty
        {5, 7, 0, "L1 L2 L3 L4 L5 L6 L7 - - - - -"},
    };
    // The first slot above the label is copied into the last line, not moved. With 5 lines and a
    // delete at 3, slot 6 fills slot 5 and keeps its own text, so L6 appears twice.
    for (const auto& c : cases) {
        LabelDesign d = filled(c.lineCount, c.slots);
        d.deleteLine(c.at);
        EXPECT_EQ(texts(d), c.after) << c.lineCount << " lines, at " << c.at;
        EXPECT_EQ(d.lineCount, c.lineCount);
    }
}

TEST(LabelDesign, LinesMoveWithAllFourFields) {
    LabelDesign d = filled(5, 5);
    d.line(2) = LabelLine{"3", "N", "CDE", "two"};
    d.insertBlankLine(1);
    EXPECT_EQ(d.line(3), (LabelLine{"3", "N", "CDE", "two"}));
    EXPECT_EQ(d.line(1), LabelLine{});
    d.deleteLine(1);
    EXPECT_EQ(d.line(2), (LabelLine{"3", "N", "CDE", "two"}));
}

TEST(LabelDesign, CharsPerLineOfALine) {
    PrinterProfile p = test::sampleProfile(); // 10, 12, 17, 5 cpi, the rest 0
    // Pitch numbers count from 1, so pitch "5" uses this entry. The expected counts fit a width of
    // 3.5 inches with halves rounded to even: 17 cpi gives 59.5 and so 60, 15 cpi gives 52.5 and
    // so 52.
    p.pitches[4].cpi = 15;
    struct Case {
        std::string pitch;
        int chars;
    } cases[] = {
        {"1", 35}, {"2", 42}, {"3", 60}, {"4", 18}, {"5", 52},   {"6", 0},
        {"", 0},   {"9", 0},  {"0", 0},  {"X", 0},  {"1.4", 35}, {" 2", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(charsPerLine(LabelLine{c.pitch, "", "", ""}, p), c.chars) << c.pitch;
}

// A pitch field keeps its bytes, reads as the number the line is composed
// at, and is a table entry only as the editor writes one.
TEST(LinePitch, KeepsItsFieldAndReadsAsANumber) {
    struct Case {
        const char* field;
        long number;
        bool entry;
    } cases[] = {
        {"1", 1, true},    {"8", 8, true},    {"9", 9, false},  {"0", 0, false},
        {"", 0, false},    {"X", 0, false},   {" 2", 2, false}, {"2.5", 2, false},
        {"3.5", 4, false}, {"-1", -1, false}, {"08", 8, false},
    };
    for (const auto& c : cases) {
        const LinePitch pitch(c.field);
        EXPECT_EQ(pitch.field(), c.field);
        EXPECT_EQ(pitch.number(), c.number) << c.field;
        EXPECT_EQ(pitch.isTableEntry(), c.entry) << c.field;
    }
    EXPECT_EQ(LinePitch::of(3), LinePitch("3"));
    EXPECT_TRUE(LineCentre("Y").centred());
    for (const char* other : {"y", "N", "", "YY", " Y"})
        EXPECT_FALSE(LineCentre(other).centred()) << other;
}

} // namespace
} // namespace tagwell

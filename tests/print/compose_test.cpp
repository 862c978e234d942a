/*
 * Checks how one label line becomes printer bytes, from whole composed lines down to the pitch and
 * centring arithmetic beneath them. Expected strings follow the order of the stream: reset, line
 * spacing, pitch, styles, the padded field or fields, then CR LF. The sample profile's readable
 * codes such as <R> and <P1> let the tests compare bytes as plain text. The last tests take the
 * longer path, where a PreparedLine is prepared once, laid out for a given row and then encoded,
 * and compare a line whose text was replaced with one prepared afresh.
 */
#include "print/compose.h"
#include "print/escp_encoder.h"

#include "label/label_design.h"
#include "label/line_geometry.h"
#include "sample_profile.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tagwell {
namespace {

// A prepared line's row as the printer's bytes.
std::string bytesOf(const PreparedLine& line, long row, const PrinterProfile& profile) {
    // Layout and encoding are separate steps: layOut fills the TextLine for this row, with its
    // serial number if it has one, and the encoder then appends that to out. The same prepared
    // line can therefore be asked for several rows.
    TextLine laid;
    line.layOut(row, laid);
    std::string out;
    EscpEncoder(profile).text(laid, out);
    return out;
}

using test::sampleProfile;

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// sampleProfile with its pitches set to the given cpi values in order.
PrinterProfile profileWithCpi(std::initializer_list<float> cpis) {
    // Only the cpi values change; everything else, the codes included, stays as in sampleProfile.
    // The index is not checked, so the list must hold no more values than there are pitches.
    PrinterProfile p = sampleProfile();
    std::size_t i = 0;
    for (float cpi : cpis)
        p.pitches[i++].cpi = cpi;
    // Pitches not listed are set to 0 and so hold no characters. Otherwise the sample's own
    // pitches would stay behind the listed ones and a long text could settle on one of them.
    for (; i < p.pitches.size(); ++i)
        p.pitches[i].cpi = 0;
    return p;
}

// The text comes first here because most tests vary it, while LabelLine itself is filled in the
// order pitch, centre, styles, text. All four are strings, so a swapped pair would still compile.
LabelLine textLine(std::string text, std::string pitch = "1", std::string center = "N",
                   std::string styles = "") {
    return LabelLine{std::move(pitch), std::move(center), std::move(styles), std::move(text)};
}

// An empty line carries no pitch, style or padding, whatever its other settings say. The spacing
// depends on both the line and the count: up to five lines all take code 6, seven lines all take
// 8, and six or twelve lines take 6 for the first three and 8 after that.
TEST(ComposeLabelLine, EmptyLinesSendResetSpacingAndLineEndOnly) {
    const PrinterProfile profile = sampleProfile();
    // Spacing codes by line count, line by line.
    struct Case {
        int lineCount;
        std::string codes; // one digit per line
    } cases[] = {
        {5, "66666"}, {6, "666888"}, {7, "8888888"}, {1, "6"}, {12, "666888888888"},
    };
    for (const auto& c : cases) {
        for (int i = 1; i <= c.lineCount; ++i) {
            for (int across : {1, 2}) {
                // A pitch above 8 does not matter on an empty line.
                ComposedLine out = composeLabelLine(textLine("", "9", "Y", "AB"),
                                                    {i, c.lineCount, across, 10, 1}, profile);
                std::string expected =
                    std::string("<R><") + c.codes[static_cast<std::size_t>(i - 1)] + ">\r\n";
                EXPECT_EQ(out.bytes, expected) << c.lineCount << " lines, line " << i;
                EXPECT_FALSE(out.refused);
            }
        }
    }
}

// At pitch 1 the sample label holds W = 35 characters and the right copy starts 36 columns after
// the left, so two across fill 71. HELLO centred leaves 30 blanks, 15 on each side; ABCD leaves
// 31, split 15 and 16. A text of 40 does not fit 35, so it moves to pitch 2 with 42 and gets one
// blank on each side. With 45 characters at a pitch 8 of 10 cpi, the left copy shows 36 before the
// right one covers it, and the right copy is cut at 35.
TEST(ComposeLabelLine, LineFieldAndPlacement) {
    const std::string hello = "HELLO";
    const std::string text40(40, 'x');
    // The lengths sit around the 35 characters of pitch 1: 35 fills it exactly, 34 leaves one
    // blank, which goes to the right, and 40 is too long for it.
    const std::string text35(35, 'y');
    const std::string text34(34, 'z');
    struct Case {
        const char* what;
        PrinterProfile profile;
        LabelLine line;
        LineRequest request;
        std::string expected;
    } cases[] = {
        {"left, one across",
         sampleProfile(),
         textLine(hello),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P1>HELLO" + blanks(30) + "\r\n"},
        {"centred",
         sampleProfile(),
         textLine(hello, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P1>" + blanks(15) + hello + blanks(15) + "\r\n"},
        {"odd margin goes right",
         sampleProfile(),
         textLine("ABCD", "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P1>" + blanks(15) + "ABCD" + blanks(16) + "\r\n"},
        {"centred at 12 cpi",
         sampleProfile(),
         textLine(hello, "2", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P2>" + blanks(18) + hello + blanks(19) + "\r\n"},
        {"centred, two across",
         sampleProfile(),
         textLine(hello, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 10, .row = 1},
         "<R><6><P1>" + blanks(15) + hello + blanks(15) + blanks(1) + blanks(15) + hello +
             blanks(15) + "\r\n"},
        {"left, two across at 15 cpi",
         profileWithCpi({15}),
         textLine(hello),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 10, .row = 1},
         "<R><6><P1>HELLO" + blanks(47) + blanks(2) + "HELLO" + blanks(47) + "\r\n"},
        {"two across at 12 cpi",
         sampleProfile(),
         textLine(hello, "2"),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 10, .row = 1},
         "<R><6><P2>HELLO" + blanks(37) + blanks(1) + "HELLO" + blanks(37) + "\r\n"},
        {"two across at 5 cpi",
         sampleProfile(),
         textLine(hello, "4"),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 10, .row = 1},
         "<R><6><P4>HELLO" + blanks(13) + "HELLO" + blanks(13) + "\r\n"},
        {"two across, a run of one label",
         sampleProfile(),
         textLine(hello, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 1, .row = 1},
         "<R><6><P1>" + blanks(15) + hello + blanks(15) + blanks(36) + "\r\n"},
        {"centred, exactly W",
         sampleProfile(),
         textLine(text35, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P1>" + text35 + "\r\n"},
        {"centred, W - 1",
         sampleProfile(),
         textLine(text34, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P1>" + text34 + " \r\n"},
        {"too long for pitch 1: pitch 2 and its width",
         sampleProfile(),
         textLine(text40, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P2> " + text40 + " \r\n"},
        {"fitting keeps table order",
         profileWithCpi({10, 5, 12, 17}),
         textLine(text40, "1"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P3>" + text40 + blanks(2) + "\r\n"},
        {"an empty pitch moves on to pitch 1",
         sampleProfile(),
         textLine(hello, ""),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P1>HELLO" + blanks(30) + "\r\n"},
        {"longer than pitch 8: cut",
         profileWithCpi({2, 2, 2, 2, 2, 2, 2, 10}),
         textLine(text40, "1"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P8>" + text40.substr(0, 35) + "\r\n"},
        {"longer than pitch 8, centred: cut from its start",
         profileWithCpi({2, 2, 2, 2, 2, 2, 2, 10}),
         textLine(text40, "1", "Y"),
         {.lineNumber = 1, .lineCount = 5, .across = 1, .labelCount = 1, .row = 1},
         "<R><6><P8>" + text40.substr(0, 35) + "\r\n"},
        {"longer than pitch 8, two across: the right copy overwrites the left's tail",
         profileWithCpi({2, 2, 2, 2, 2, 2, 2, 10}),
         textLine("ABCDEFGHIJ" + text35, "1"),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 10, .row = 1},
         "<R><6><P8>ABCDEFGHIJ" + text35.substr(0, 25) + "y" + "ABCDEFGHIJ" + text35.substr(0, 25) +
             "\r\n"},
        {"pitch 8 with no characters: an empty field",
         sampleProfile(),
         textLine(std::string(61, 'q'), "1"),
         {.lineNumber = 1, .lineCount = 5, .across = 2, .labelCount = 10, .row = 1},
         "<R><6><P8>\r\n"},
    };
    // Each case brings its own profile because several need other pitch widths. A text that is
    // cut, or that finds no room at all, still counts as composed: refused stays false.
    for (const auto& c : cases) {
        ComposedLine out = composeLabelLine(c.line, c.request, c.profile);
        EXPECT_EQ(out.bytes, c.expected) << c.what;
        EXPECT_FALSE(out.refused) << c.what;
    }
}

// Codes follow the order of the letters as typed, not the alphabet, and a repeated letter is sent
// again. A letter without a code in the profile, such as U here, is passed over, as are small
// letters, digits and blanks. The codes take no room in the field: X is still followed by 34
// blanks.
TEST(ComposeLabelLine, StyleCodesInLetterOrder) {
    struct Case {
        std::string styles;
        std::string codes;
    } cases[] = {
        {"BA", "<B><A>"}, {"AUA", "<A><A>"}, {"T", "<T>"}, {"ab1 ", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        ComposedLine out =
            composeLabelLine(textLine("X", "1", "N", c.styles), {4, 6, 1, 1, 1}, sampleProfile());
        EXPECT_EQ(out.bytes, "<R><8><P1>" + c.codes + "X" + blanks(34) + "\r\n") << c.styles;
    }
}

// The refusal comes after reset and spacing have been written, so those bytes remain, but no
// pitch, style, text or line end follows. 8.6 is refused like 9, so the fraction is not simply
// dropped to give 8.
TEST(ComposeLabelLine, PitchAboveEightIsRefusedAfterResetAndSpacing) {
    for (const char* pitch : {"9", "12", "8.6"}) {
        ComposedLine out =
            composeLabelLine(textLine("HELLO", pitch, "Y", "A"), {5, 6, 2, 10, 1}, sampleProfile());
        EXPECT_TRUE(out.refused) << pitch;
        EXPECT_EQ(out.bytes, "<R><8>") << pitch;
    }
}

// The search goes up through the table until the text fits and stops at pitch 8 whether it fits or
// not. From pitch 4, 19 characters exceed 18, pitches 5 to 7 hold none, and the result is 8.
// Pitches below 1 hold nothing, so -7 climbs to 1 for a text of 5, while a length of 0 already
// fits at pitch 0.
TEST(FitPitch, MovesOnePitchAtATime) {
    // sampleProfile: 35, 42, 60, 18 characters, then pitches of none.
    const PrinterProfile profile = sampleProfile();
    struct Case {
        long pitch;
        std::size_t length;
        // Empty means refused. A pitch above 8 gives this even for length 0, so ignoring the pitch
        // of an empty line is the work of composeLabelLine, not of fitPitch.
        std::optional<int> expected;
    } cases[] = {
        {1, 35, 1}, {1, 36, 2}, {1, 43, 3}, {4, 18, 4}, {4, 19, 8}, {3, 61, 8},
        {0, 1, 1},  {-7, 5, 1}, {9, 1, {}}, {9, 0, {}}, {8, 1, 8},  {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitPitch(c.pitch, c.length, profile), c.expected) << c.pitch << "/" << c.length;
}

// Starts count from 1: width 35 and length 5 give 30 / 2 + 1 = 16. Rounding is downwards, not
// towards zero, which matters once the text is wider than the field: 35 - 40 = -5, halved and
// rounded down is -3, so the start is -2.
TEST(PlacementStart, RoundsDown) {
    struct Case {
        long width, length, start;
    } cases[] = {
        {35, 5, 16}, {35, 4, 16},  {42, 5, 19}, {35, 35, 1},
        {35, 34, 1}, {35, 40, -2}, {0, 1, 0},   {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placementStart(c.width, c.length), c.start) << c.width << "/" << c.length;
}

// The serial field of the left copy and, two across, of the right copy.
struct Serial {
    std::string left;
    std::string right;
};

// The text must fit pitch 1, at most 35 characters, and have no styles, as the fixed prefix length
// and copy offset below depend on both.
Serial serialCopies(const std::string& text, int across, long row, long labelCount = 10) {
    ComposedLine out =
        composeLabelLine(textLine(text), {1, 5, across, labelCount, row}, sampleProfile());
    std::string field = out.bytes.substr(std::string("<R><6><P1>").size());
    Serial s{field.substr(0, text.size()), ""};
    // 36 is the offset of the right copy at pitch 1: a field of 35 and a gap of one. One across
    // has no such copy, so right stays empty.
    if (across == 2) s.right = field.substr(36, text.size());
    return s;
}

// The number takes the place of the bars and what lies between them, right-aligned with one blank
// after it, so the text keeps its length. It grows by one per label, not per row: |0001| two
// across starts row 2 at 1 + 2 = 3. Rounding follows the addition, so 2.5 gives 2, then 3.5 gives
// 4. A number too wide loses its leading digits: |9| in row 92 is 100, printed as 00. Only the
// first pair of bars counts.
TEST(ComposeLabelLine, SerialNumbers) {
    struct Case {
        std::string text;
        int across;
        long row;
        std::string left;
        std::string right;
    } cases[] = {
        {"No. |0001|", 1, 3, "No.     3 ", ""},
        {"|0001|", 1, 1, "    1 ", ""},
        {"|0001|", 1, 12, "   12 ", ""},
        {"|0001|", 2, 2, "    3 ", "    4 "},
        {"||", 1, 1, "0 ", ""},
        {"|9|", 1, 2, "10 ", ""},
        {"|9|", 1, 92, "00 ", ""},
        {"|-3|", 1, 1, " -3 ", ""},
        {"|-3|", 1, 5, "  1 ", ""},
        {"|12| and |99|", 1, 1, " 12  and |99|", ""},
        {"a|b", 1, 3, "a|b", ""},     // one bar: printed as typed
        {"|2.5|", 1, 1, "   2 ", ""}, // halves to even
        {"|2.5|", 1, 2, "   4 ", ""},
        {"| x|", 1, 4, "  3 ", ""},              // no digits: starts at 0
        {"|32767|", 2, 1, " 32767 ", " 32768 "}, // beyond 16 bits: the true value
        {"|99999|", 1, 2, "100000 ", ""},
    };
    for (const auto& c : cases) {
        Serial s = serialCopies(c.text, c.across, c.row);
        EXPECT_EQ(s.left, c.left) << c.text << " row " << c.row;
        EXPECT_EQ(s.right, c.right) << c.text << " row " << c.row;
    }
}

// The second position lies beyond a run of one label, so it is blank instead of carrying the
// number 2. The field is still sent at full width.
TEST(ComposeLabelLine, SerialRightCopyBlankForARunOfOne) {
    Serial s = serialCopies("|0001|", 2, 1, 1);
    EXPECT_EQ(s.left, "    1 ");
    EXPECT_EQ(s.right, blanks(6));
}

// A merged text of the same length takes the old one's place: the bytes of
// every row must be those of a line prepared afresh with it.
TEST(PreparedLine, SameLengthTextReplacedInPlace) {
    const PrinterProfile profile = sampleProfile();
    const PitchTable table(profile);
    struct Case {
        std::string before, after;
        int across;
        long labelCount;
        std::string center;
    } cases[] = {
        {"Customer 000001", "Customer 000002", 1, 1, "Y"},
        {"plain", "a|7|b", 1, 3, "N"},   // gains a serial field
        {"|0001|", "abcdef", 2, 4, "Y"}, // loses it
        {"|0001|", "|0042|", 2, 1, "N"},
        // Two across, wider than one field: the copies meet.
        {std::string(30, 'x') + "|1|" + std::string(7, 'y'),
         std::string(31, 'z') + "|5|" + std::string(6, 'w'), 2, 2, "Y"},
    };
    for (const auto& c : cases) {
        const LabelLine line = textLine("", "1", c.center);
        // The row is left out because layOut receives it separately, which lets one prepared line
        // serve all the rows below.
        const LineRequest request{
            .lineNumber = 2, .lineCount = 5, .across = c.across, .labelCount = c.labelCount};
        // The shape is made without the text, from a line whose text is empty, so both prepared
        // lines can share it.
        const LineShape shape(line, request, profile);
        PreparedLine replaced, fresh;
        replaced.prepare(c.before, shape, request, table, SerialShift{{}, 10});
        // The replacement has to succeed before rows are compared, since a refused one leaves the
        // old text in place.
        ASSERT_TRUE(replaced.replaceText(c.after)) << c.after;
        fresh.prepare(c.after, shape, request, table, SerialShift{{}, 10});
        // Several rows are needed because a serial number changes from row to row; a stale start
        // or step might not show in the first. Some cases also run past their label count here,
        // and both lines must agree there too.
        for (long row = 1; row <= 3; ++row) {
            std::string a, b;
            a += bytesOf(replaced, row, profile);
            b += bytesOf(fresh, row, profile);
            EXPECT_EQ(a, b) << c.after << " row " << row;
        }
    }
}

// A false result promises that the prepared line is untouched, so the caller can still use it or
// prepare it again. Equal length alone is not enough: an empty text replaced by an empty one is
// also turned down.
TEST(PreparedLine, OtherLengthOrNoTextIsNotReplaced) {
    const PrinterProfile profile = sampleProfile();
    const PitchTable table(profile);
    const LineRequest request{.lineNumber = 1, .lineCount = 5};
    struct Case {
        std::string pitch, before, after;
    } cases[] = {
        {"1", "abc", "abcd"}, // another length may take another pitch or place
        {"1", "", ""},        // nothing placed
        {"9", "abc", "xyz"},  // refused
    };
    for (const auto& c : cases) {
        const LineShape shape(textLine("", c.pitch, "Y"), request, profile);
        PreparedLine prepared;
        prepared.prepare(c.before, shape, request, table);
        // The bytes are taken before the attempt and compared with those after it, which would
        // reveal a text partly overwritten before the refusal.
        std::string before;
        before += bytesOf(prepared, 1, profile);
        EXPECT_FALSE(prepared.replaceText(c.after)) << c.before << " -> " << c.after;
        std::string after;
        after += bytesOf(prepared, 1, profile);
        EXPECT_EQ(after, before);
    }
}

} // namespace
} // namespace tagwell

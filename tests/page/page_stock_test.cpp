/*
 * Parses small profile sections and checks the page geometry PageStock derives from them and the
 * letter looks StyleLooks reads. withSection puts each section after the start of a real profile,
 * so the tests go through the same parser as a profile file. A profile that is not for a page
 * printer gives no stock, while values that cannot be read or do not fit throw ProfileError.
 */
#include "page/page_stock.h"
#include "page/style_looks.h"
#include "profile/printer_profile.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tagwell {
namespace {

std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first 78 lines of the plain profile, then section.
PrinterProfile withSection(const std::string& section) {
    // Each step finds the next CR LF and moves past it, so the cut falls at the start of a line.
    // The example must keep at least 78 lines with CR LF ends.
    std::string text = fileText("examples/plain.cfg");
    std::size_t end = 0;
    for (int n = 0; n < 78; ++n)
        end = text.find("\r\n", end) + 2;
    text.resize(end);
    TextReader reader(text + section);
    return parsePrinterProfile(reader, "p.cfg");
}

TEST(PageStock, ACharacterPrinterHasNone) {
    // A missing line and a plain no both give an empty result; an answer that is neither yes nor
    // no is an error, not a no.
    EXPECT_FALSE(PageStock::fromProfile(withSection("")));
    EXPECT_FALSE(PageStock::fromProfile(withSection("Page printer: no\r\n")));
    EXPECT_THROW(PageStock::fromProfile(withSection("Page printer: maybe\r\n")), ProfileError);
}

TEST(PageStock, ThirtyUpLetterSheet) {
    auto s = PageStock::fromProfile(withSection(
        "Page printer: yes\r\nPage size: Letter\r\nLabel width: 2.625\r\nLabel gap: 0.125\r\n"
        "Labels across: 3\r\nLabels down: 10\r\nTop margin: 0.5\r\nLeft margin: 0.1875\r\n"));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->roll);
    EXPECT_DOUBLE_EQ(s->pageWidth, 8.5);
    EXPECT_DOUBLE_EQ(s->pageHeight, 11);
    EXPECT_EQ(s->labelsPerPage(), 30);
    EXPECT_DOUBLE_EQ(s->labelHeight, 1); // the row pitch
    PagePoint last = s->labelCorner(9, 2);
    // Labels repeat every 2.625 + 0.125 = 2.75 inches across, and rows and columns count from 0,
    // so the last label is at 0.5 + 9 x 1 = 9.5 inches down.
    EXPECT_DOUBLE_EQ(last.x, 0.1875 + 2 * 2.75);
    EXPECT_DOUBLE_EQ(last.y, 9.5);
    EXPECT_EQ(s->describe(), "Letter sheets of 3 x 10 labels of 2.625 x 1 in");
}

TEST(PageStock, MillimetresAndRolls) {
    auto a4 = PageStock::fromProfile(withSection(
        "Page printer: yes\r\nPage size: A4\r\nLabel width: 2.5\r\nLabel gap: 0.1\r\n"
        "Labels across: 3\r\nLabels down: 7\r\nRow pitch: 1.5\r\nTop margin: 15.15 mm\r\n"
        "Left margin: 7.21mm\r\n"));
    ASSERT_TRUE(a4);
    // Lengths are kept in inches whatever unit the profile used, so they are turned back to
    // millimetres to compare; the unit may follow the number with or without a blank.
    EXPECT_NEAR(a4->pageWidth * 25.4, 210, 1e-9);
    EXPECT_NEAR(a4->topMargin * 25.4, 15.15, 1e-9);
    EXPECT_NEAR(a4->labelHeight, 1.5, 1e-9);
    EXPECT_EQ(a4->describe(), "A4 sheets of 3 x 7 labels of 2.5 x 1.5 in");

    // With no page size given the stock is a roll, whose page is one row of labels: the label
    // height of 6 sets the page height, not the row pitch of 2.
    auto roll = PageStock::fromProfile(
        withSection("Page printer: yes\r\nLabel width: 4\r\nLabel height: 6\r\nRow pitch: 2\r\n"
                    "Labels across: 1\r\nPrinter resolution: 203\r\n"));
    ASSERT_TRUE(roll);
    EXPECT_TRUE(roll->roll);
    EXPECT_DOUBLE_EQ(roll->pageWidth, 4);
    EXPECT_DOUBLE_EQ(roll->pageHeight, 6);
    EXPECT_EQ(roll->labelsPerPage(), 1);
    EXPECT_EQ(roll->resolution, 203);

    auto twoUp = PageStock::fromProfile(
        withSection("Page printer: yes\r\nPage size: roll\r\nLabel width: 1.5\r\nLabel gap: "
                    "0.125\r\nLabels across: 2\r\n"));
    ASSERT_TRUE(twoUp);
    // Two labels and the one gap between them: 2 x 1.5 + 0.125.
    EXPECT_DOUBLE_EQ(twoUp->pageWidth, 3.125);
    EXPECT_EQ(twoUp->labelsPerPage(), 2);
}

TEST(PageStock, RefusesWhatDoesNotReadOrFit) {
    // Lines shared by all the cases; the check at the end of the test shows that they are accepted
    // with a page that fits.
    const std::string yes = "Page printer: yes\r\nLabels across: 1\r\n";
    for (std::string bad : {
             "Page size: Legal\r\n",
             "Page size: 4 x\r\n",
             "Page size: 0.1 x 3 in\r\n",
             "Top margin: 1 cm\r\n",
             "Top margin: -1\r\n",
             "Row gap: 0,5\r\n",
             "Page size: Letter\r\nLabels down: 2.5\r\n",
             "Printer resolution: 203.5\r\n",
             "Printer resolution: 10\r\n",
             // Lines of 1.5 in on a label of 1 in.
             "Row pitch: 1.5\r\nLabel height: 1\r\n",
             // Eleven rows of an inch on a Letter page.
             "Page size: Letter\r\nLabels down: 11\r\nTop margin: 0.5\r\n",
             // 8.4 in of labels and a margin on 8.5 in.
             "Page size: Letter\r\nLabel width: 4.2\r\nLabel gap: 0\r\nLabels across: "
             "2\r\nLeft margin: 0.2\r\n",
         }) {
        SCOPED_TRACE(bad);
        // Errors are expected already when the stock is made. For instance, eleven rows and the
        // top margin need 11.5 of 11 inches, and the two wide labels with their margin 8.6 of 8.5.
        EXPECT_THROW(PageStock::fromProfile(withSection(yes + bad)), ProfileError);
    }
    // At the limit: ten rows of an inch and half-inch margins fill the page.
    EXPECT_NO_THROW(PageStock::fromProfile(
        withSection(yes + "Page size: Letter\r\nLabels down: 10\r\nTop margin: 0.5\r\n")));
}

TEST(StyleLooks, LettersAndTheirWords) {
    StyleLooks looks = StyleLooks::fromProfile(withSection(
        "Page printer: yes\r\nStyle looks: A condensed, b bold, C italic underline, D double "
        "width, E double-height, F bold italic, G plain\r\n"));
    EXPECT_TRUE(looks.of("A").condensed);
    EXPECT_TRUE(looks.of("B").bold);
    // The looks of several letters add up: italic and underline from C, bold from B.
    Look cb = looks.of("CB");
    EXPECT_TRUE(cb.italic && cb.underline && cb.bold && !cb.condensed);
    EXPECT_DOUBLE_EQ(looks.of("D").advance(), 2);
    // The widths multiply: the 2 of double width leaves 0.6 for condensed.
    EXPECT_DOUBLE_EQ(looks.of("AD").advance(), 1.2);
    EXPECT_TRUE(looks.of("E").doubleHeight);
    // A letter named plain looks like an unnamed one but counts as named, so the list below starts
    // at H.
    EXPECT_EQ(looks.of("G"), Look{});
    EXPECT_EQ(looks.of("Hx#"), Look{}); // unnamed, lower case and kind characters add nothing
    EXPECT_EQ(looks.unnamed(), "H-T");
    EXPECT_EQ(plainLettersNote(looks),
              "style letters H-T have no look in the profile's Style looks and print plain on "
              "the page");
    EXPECT_EQ(
        StyleLooks::fromProfile(withSection("Style looks: A bold, C bold, D bold\r\n")).unnamed(),
        "B, E-T");
    // Neighbouring letters are joined into a range and a single one stands alone; T is the last
    // letter counted.
    EXPECT_EQ(StyleLooks::fromProfile(withSection("Style looks: S bold\r\n")).unnamed(), "A-R, T");
}

// An entry is one letter from A to T and then whole look words, so an unknown word, two letters,
// the letter U, a half-finished double and the reverse order are each refused.
TEST(StyleLooks, RefusesWhatIsNoLook) {
    for (std::string bad :
         {"A shiny", "AB bold", "U bold", "A double", "bold A", "A double bold"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StyleLooks::fromProfile(withSection("Style looks: " + bad + "\r\n")),
                     ProfileError);
    }
}

} // namespace
} // namespace tagwell

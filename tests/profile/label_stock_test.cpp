/*
 * Checks how a LabelStock turns label sizes into line spacings and start columns, and how its
 * settings are read from the lines after a printer profile's fixed part. The first tests set the
 * fields of a LabelStock directly. The later ones go through withSection, which cuts the bundled
 * profile short, appends a section and parses the whole, so an error names the setting's line in
 * the joined text.
 */
#include "profile/label_stock.h"
#include "profile/printer_profile.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tagwell {
namespace {

// Binary mode keeps the CR LF pairs that withSection counts. A file that cannot be opened gives an
// empty string, not an error, so a caller that needs the file has to check for that.
std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first 78 lines of the bundled 9-pin profile, then section.
PrinterProfile withSection(const std::string& section) {
    std::string text = fileText("examples/epson-fx-9pin.cfg");
    std::size_t end = 0;
    for (int n = 0; n < 78; ++n)
        end = text.find("\r\n", end) + 2;
    text.resize(end);
    TextReader reader(text + section);
    return parsePrinterProfile(reader, "p.cfg");
}

TEST(LabelStock, LineCountsThatMakeTheRowExact) {
    struct Case {
        int rowSixths;
        int lines;
        std::optional<int> sixths;
    } cases[] = {
        // One inch: 5, 6, 7 lines as always.
        {6, 4, {}},
        {6, 5, 6},
        {6, 6, 3},
        {6, 7, 0},
        {6, 8, {}},
        // 1.5 inches: 8 to 11.
        {9, 7, {}},
        {9, 8, 9},
        {9, 9, 6},
        {9, 10, 3},
        {9, 11, 0},
        {9, 12, {}},
    };
    for (const Case& c : cases) {
        LabelStock stock;
        stock.rowSixths = c.rowSixths;
        EXPECT_EQ(stock.sixthLines(c.lines), c.sixths) << c.rowSixths << "/6 in, " << c.lines;
        // Every count that fits adds up to the row: a/6 + (n + 1 - a)/8 inches.
        if (c.sixths) {
            // Counted in 24ths of an inch, where 1/6 is 4 and 1/8 is 3: five lines in a one-inch
            // row give 4 * 6 + 3 * 0 = 24, seven give 4 * 0 + 3 * 8 = 24. Four lines would need
            // nine spacings of 1/6 but have five in all, so they get no count.
            EXPECT_EQ(4 * *c.sixths + 3 * (c.lines + 1 - *c.sixths), 4 * c.rowSixths);
        }
    }
    LabelStock inch, shipping;
    shipping.rowSixths = 9;
    EXPECT_EQ(std::make_pair(inch.minLines(), inch.maxLines()), std::make_pair(5, 7));
    EXPECT_EQ(std::make_pair(shipping.minLines(), shipping.maxLines()), std::make_pair(8, 11));
    // A count that cannot make the row keeps the original rule: lines 1 to 3 at 1/6.
    EXPECT_TRUE(shipping.sixthLine(5, 3));
    EXPECT_FALSE(shipping.sixthLine(5, 4));
}

TEST(LabelStock, LabelsStartAtTheColumnNearestTheirPlace) {
    LabelStock original;
    // The original rule: 0, 1 or 2 blanks between the labels.
    EXPECT_EQ(original.columns(10, 35), (std::array<int, 4>{0, 36, 72, 108}));
    EXPECT_EQ(original.columns(17, 60), (std::array<int, 4>{0, 62, 124, 186}));
    EXPECT_EQ(original.columns(5, 18), (std::array<int, 4>{0, 18, 36, 54}));
    LabelStock four;
    four.width = 2.5;
    four.gap = 0.1;
    four.across = 4;
    // 2.6 in apart at 17 cpi is 44.2 columns: 44, 88, 133 (not 132).
    EXPECT_EQ(four.charsPerLine(17), 42);
    EXPECT_EQ(four.columns(17, 42), (std::array<int, 4>{0, 44, 88, 133}));
    // A gap of 0 never lets a label run over the one before it.
    LabelStock touching;
    // Labels 3.5 in apart at 15 cpi start 52.5 columns apart, but each is 53 characters wide. The
    // third would be nearest column 105, which the second still covers (53 to 105), so it moves to
    // 106.
    touching.gap = 0;
    EXPECT_EQ(touching.columns(15, 53), (std::array<int, 4>{0, 53, 106, 159}));
}

TEST(LabelStock, ReadFromTheProfile) {
    PrinterProfile plain = withSection("");
    EXPECT_EQ(plain.stock.describe(), "3.5 x 1 in, 2 across");
    EXPECT_FALSE(plain.stock.gap);
    EXPECT_EQ(plain.charsPerLine(1), 35);

    PrinterProfile wide = withSection("Label width: 4\r\nRow pitch: 1.5\r\nLabels across: 1\r\n");
    EXPECT_EQ(wide.stock.describe(), "4 x 1.5 in, 1 across");
    EXPECT_EQ(wide.charsPerLine(1), 40);
    // Three across without a gap count it as 0.1 in.
    EXPECT_EQ(withSection("Labels across: 3\r\n").stock.gap, 0.1);

    struct Bad {
        const char* section;
        const char* message;
    } bad[] = {
        {"Row pitch: 1.2\r\n", "p.cfg, line 79: Row pitch: \"1.2\" is not a whole number of 1/6"},
        {"Labels across: 5\r\n",
         "p.cfg, line 79: Labels across: \"5\" is not a whole number from 1 to 4"},
        {"Labels across: 2.5\r\n", "Labels across: \"2.5\" is not a whole number from 1 to 4"},
        {"Label width: wide\r\n", "Label width: \"wide\" is not a number"},
        {"Labels across: 4\r\nLabel gap: 0.1\r\nLine length: 13.6\r\n",
         "p.cfg, line 81: Line length: 4 labels of 3.5 in across are 14.3 in, wider than the "
         "printer's line of 13.6 in"},
    };
    for (const Bad& b : bad) {
        try {
            withSection(b.section);
            ADD_FAILURE() << b.section << ": accepted";
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST(LabelStock, TheExampleStocks) {
    struct Case {
        const char* file;
        const char* stock; // empty: refused
    } cases[] = {
        {"3.5x15-16-1across.txt", "3.5 x 1 in, 1 across"},
        {"3.5x15-16-2across.txt", "3.5 x 1 in, 2 across"},
        {"3.5x15-16-3across.txt", "3.5 x 1 in, 3 across"},
        {"2.5x15-16-3across.txt", "2.5 x 1 in, 3 across"},
        {"2.5x15-16-4across.txt", "2.5 x 1 in, 4 across"},
        {"4x1-7-16-1across.txt", "4 x 1.5 in, 1 across"},
        {"3.5x15-16-4across-too-wide.txt", ""},
    };
    for (const Case& c : cases) {
        std::string section = fileText(std::string("examples/stocks/") + c.file);
        // An empty section would parse as the plain profile, which is already 3.5 x 1 in, 2
        // across, so a missing file could pass for a stock that was read.
        ASSERT_FALSE(section.empty()) << c.file;
        if (*c.stock) {
            PrinterProfile p = withSection(section);
            EXPECT_EQ(p.stock.describe(), c.stock) << c.file;
            EXPECT_TRUE(p.options.warnings().empty()) << c.file;
        } else {
            EXPECT_THROW(withSection(section), ProfileError) << c.file;
        }
    }
}

} // namespace
} // namespace tagwell

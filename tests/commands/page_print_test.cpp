// The page printer's PDF read back by poppler and zbar, not by tagwell:
// every word at its column, line and label, on every bundled page stock,
// one to four across.
#include "commands/batch_print.h"
#include "label/label_file.h"
#include "page/page_stock.h"
#include "profile/printer_profile.h"

#include "page_proof.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tagwell {
namespace {

const std::string kExamples = std::string(TAGWELL_SOURCE_DIR) + "/examples/";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Stock {
    const char* profile;
    const char* stock; // a file of examples/stocks, or (starting with "Page") the keys
};
// Other tests pick from this table by position: entry 0 is the Letter sheet of 30 and entry 3 the
// 2.25 x 1.25 roll, so new stocks belong at the end. The four-across keys fit the width of the
// sheet: 0.15 + 4 x 2 + 3 x 0.0625 = 8.3375 of 8.5 inches.
const Stock kStocks[] = {
    {"page-printer.cfg", "letter-30up-2.625x1.txt"},
    {"page-printer.cfg", "a4-21up-63.5x38.1mm.txt"},
    {"thermal-203dpi.cfg", "roll-4x6.txt"},
    {"thermal-203dpi.cfg", "roll-2.25x1.25.txt"},
    {"thermal-203dpi.cfg", "roll-2up-1.5x1.txt"},
    // Four across: 2 x 1 in labels, 4 x 10 on Letter.
    {"page-printer.cfg", "Page size: Letter\r\nLabel width: 2\r\nLabel gap: 0.0625\r\nLabels "
                         "across: 4\r\nLabels down: 10\r\nTop margin: 0.5\r\nLeft margin: "
                         "0.15\r\n"},
};

// The bundled page printer's profile with a stock.
void writeProfile(const Stock& s) {
    // rfind from position 0 can match at the start alone, so it is a prefix test. Text beginning
    // with Page is taken as the keys themselves, anything else as a file name under stocks/.
    // Either way the keys follow the profile's own text.
    const std::string stock = s.stock;
    test::writeFile(
        "p.cfg",
        fileText(kExamples + s.profile) +
            (stock.rfind("Page", 0) == 0 ? stock : fileText(kExamples + "stocks/" + stock)));
}

int runPrint(BatchOptions& o, std::string& err) {
    std::ostringstream e;
    int status = runBatchPrint(o, e);
    err = e.str();
    return status;
}

// Prints numbered labels, then works from each number found in the PDF to the corner where its
// label should lie, and checks the label's other words against that corner. The expected places
// come from the profile and its PageStock, the actual ones from the PDF.
TEST(PagePrint, EveryWordAtItsColumnLineAndLabel) {
    if (!test::haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    for (const Stock& s : kStocks) {
        for (int across = 1; across <= 4; ++across) {
            test::TempDir dir;
            writeProfile(s);
            const PrinterProfile profile = loadPrinterProfile("p.cfg");
            if (across > profile.stock.across) break;
            EXPECT_TRUE(profile.options.warnings().empty());
            const PageStock stock = *PageStock::fromProfile(profile);
            SCOPED_TRACE(std::string(s.stock) + ", " + std::to_string(across) + " across");
            // Lines: a serial number, a word at the left, a centred word,
            // a word at 12 cpi in bold; then words to the line count.
            int lines = 5;
            // Takes the smallest line count from 5 up that the stock accepts. Below 5 the word on
            // the last line would clash with the four special lines.
            while (!profile.stock.fits(lines))
                ++lines;
            LabelDesign d;
            d.lineCount = static_cast<std::int16_t>(lines);
            d.line(1) = {"1", "N", "", "|0001|"};
            d.line(2) = {"1", "N", "", "LEFT"};
            d.line(3) = {"1", "Y", "", "MIDDLE"};
            d.line(4) = {"2", "N", "A", "ELITE"};
            for (int k = 5; k <= lines; ++k)
                d.line(k) = {"1", "N", "", "L" + std::to_string(k)};
            test::writeFile("RUN.LBL", labelFileBytes(d));
            // Two pages: a sheet and a row, or three roll labels.
            const int rows = stock.roll ? 3 : stock.down + 1;
            BatchOptions o;
            o.label = "RUN";
            o.profile = "p.cfg";
            o.device = "out.pdf";
            o.quiet = true;
            o.across = across;
            o.count = rows * across;
            std::string err;
            ASSERT_EQ(runPrint(o, err), 0) << err;

            std::vector<test::PageBox> pages;
            auto words = test::pdfWords("out.pdf", &pages);
            ASSERT_EQ(pages.size(), stock.roll ? 3u : 2u);
            EXPECT_NEAR(pages[0].width, stock.pageWidth * 72, 0.01);
            EXPECT_NEAR(pages[0].height, stock.pageHeight * 72, 0.01);
            // Each label's words, found by its serial number.
            const double cell10 = 7.2, cell12 = 6.0;
            const int w10 = profile.stock.charsPerLine(10);
            std::vector<double> tops = {0};
            for (int k = 1; k <= lines; ++k)
                tops.push_back(tops.back() + (profile.stock.sixthLine(lines, k) ? 12.0 : 9.0));
            int labels = 0;
            for (const test::WordBox& w : words) {
                if (w.text.find_first_not_of("0123456789") != std::string::npos) continue;
                const int n = std::stoi(w.text) - 1; // the label's place in the run
                // With 3 across and 10 down, serial 32 is n = 31: row 10, position 1. That is page
                // 2, where 10 % 10 = 0 makes it the top row, so the corner is that of the second
                // label there.
                const int row = n / across, j = n % across;
                const PagePoint corner = stock.labelCorner(row % stock.down, j);
                ASSERT_LT(j, across);
                const double x = corner.x * 72, y = corner.y * 72;
                SCOPED_TRACE("label " + w.text);
                EXPECT_EQ(w.page, row / stock.down + 1);
                // The number ends at the right edge of the fifth cell, 36 points from the label's
                // left edge, however many digits it has. Its left edge moves with the digits and
                // is not checked.
                EXPECT_NEAR(w.xMax, x + 5 * cell10, cell10 / 2); // right-aligned in the field
                EXPECT_NEAR((w.yMin + w.yMax) / 2, y + 6, 6);
                // The label's other words: the nearest of each, below it.
                auto near = [&](const std::string& text, double wantX, int line, double cell) {
                    const double wantY = y + tops[static_cast<std::size_t>(line - 1)] + 6;
                    auto off = [&](const test::WordBox& b) {
                        return std::hypot(b.xMin - wantX, (b.yMin + b.yMax) / 2 - wantY);
                    };
                    const test::WordBox* best = nullptr;
                    for (const test::WordBox& b : words)
                        if (b.text == text && b.page == w.page && (!best || off(b) < off(*best)))
                            best = &b;
                    ASSERT_TRUE(best) << text;
                    EXPECT_NEAR(best->xMin, wantX, cell / 2) << text;
                    EXPECT_NEAR((best->yMin + best->yMax) / 2, wantY, 6) << text;
                };
                near("LEFT", x, 2, cell10);
                // Centring leaves half the spare cells on the left, rounded down: on a line of 26
                // characters, (26 - 6) / 2 = 10 cells, or 72 points. The 6 is the length of
                // MIDDLE.
                near("MIDDLE", x + ((w10 - 6) / 2) * cell10, 3, cell10);
                near("ELITE", x, 4, cell12);
                near("L" + std::to_string(lines), x, lines, cell10);
                ++labels;
            }
            // Without this the loop above would pass with nothing checked if no serial numbers
            // were found.
            EXPECT_EQ(labels, rows * across);
        }
    }
}

TEST(PagePrint, PortsAndSocketsRefuseAPagePrinter) {
    test::TempDir dir;
    writeProfile(kStocks[0]);
    LabelDesign d;
    d.lineCount = 5;
    for (int k = 1; k <= 5; ++k)
        d.line(k) = {"1", "N", "", "X"};
    test::writeFile("RUN.LBL", labelFileBytes(d));
    // Profile and label stay the same from one device to the next, so the refusal cannot come from
    // a difference in either.
    for (const char* device : {"SOCKET:127.0.0.1:9", "LPT1:", "COM1:"}) {
        BatchOptions o;
        o.label = "RUN";
        o.profile = "p.cfg";
        o.device = device;
        std::string err;
        EXPECT_EQ(runPrint(o, err), 1) << device;
        EXPECT_NE(err.find("page printer's"), std::string::npos) << err;
    }
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

TEST(PagePrint, EveryCodeReadsBackWithItsData) {
    if (!test::haveTool("pdftoppm") || !test::haveTool("zbarimg"))
        GTEST_SKIP() << "poppler-utils or zbar-tools is not installed";
    for (const Stock& s : kStocks) {
        test::TempDir dir;
        writeProfile(s);
        const PrinterProfile profile = loadPrinterProfile("p.cfg");
        // Barcodes print one or two across today.
        const int across = std::min(2, profile.stock.across);
        SCOPED_TRACE(std::string(s.stock) + ", " + std::to_string(across) + " across");
        int lines = 5;
        while (!profile.stock.fits(lines))
            ++lines;
        LabelDesign d;
        d.lineCount = static_cast<std::int16_t>(lines);
        d.line(1) = {"1", "Y", "", "ID"};
        d.line(2) = {"1", "Y", "#", "|0041|"};
        for (int k = 3; k <= lines; ++k)
            d.line(k) = {"1", "N", "", ""};
        test::writeFile("RUN.LBL", labelFileBytes(d));
        BatchOptions o;
        o.label = "RUN";
        o.profile = "p.cfg";
        o.device = "out.pdf";
        o.quiet = true;
        o.across = across;
        // A sheet and a row more, or three roll labels.
        const PageStock stock = *PageStock::fromProfile(profile);
        o.count = (stock.roll ? 3 : stock.down + 1) * across;
        std::string err;
        ASSERT_EQ(runPrint(o, err), 0) << err;
        // Draws the PDF at 300 dpi and reads the codes from the pictures, so a code has to survive
        // as an image and not just be present in the file.
        auto read = test::readCodes(test::drawPdf("out.pdf", 300, dir.path / "page"));
        std::sort(read.begin(), read.end());
        std::vector<std::string> want;
        // The two zeros give four digits as long as the numbers stay between 10 and 99. The
        // longest run here is 11 rows of 2, which is 41 to 62.
        for (int n = 41; n < 41 + o.count; ++n)
            want.push_back("00" + std::to_string(n));
        EXPECT_EQ(read, want);
    }
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

TEST(PagePrint, TwoDCodesReadBackWithTheirData) {
    if (!test::haveTool("pdftoppm") || !test::haveTool("zbarimg") || !test::haveTool("dmtxread"))
        GTEST_SKIP() << "poppler-utils, zbar-tools or dmtx-utils is not installed";
    // Serial numbers, or merge records: one case of each on every stock,
    // as many across as it has up to three.
    struct Case {
        const char* kind;
        const char* data;
        bool merged;
    };
    const Case cases[] = {{"Y", "T-|0041|", false}, {"Z", "%F=TAGS.TXT %L=1", true}};
    for (const Stock& s : kStocks) {
        for (const Case& c : cases) {
            test::TempDir dir;
            writeProfile(s);
            const PrinterProfile profile = loadPrinterProfile("p.cfg");
            const int across = std::min(3, profile.stock.across);
            SCOPED_TRACE(std::string(s.stock) + ", " + c.kind + ", " + std::to_string(across) +
                         " across");
            int lines = 5;
            while (!profile.stock.fits(lines))
                ++lines;
            LabelDesign d;
            d.lineCount = static_cast<std::int16_t>(lines);
            d.line(1) = {"1", "N", c.kind, c.data};
            d.line(2) = {"1", "N", "", "TAG"};
            for (int k = 3; k <= lines; ++k)
                d.line(k) = {"1", "N", "", ""};
            test::writeFile("RUN.LBL", labelFileBytes(d));
            // Two rows: serials number every label; a merge record fills a
            // row, its copies across.
            const int count = 2 * across;
            std::vector<std::string> want;
            std::string records;
            for (int n = 0; n < count; ++n) {
                // With 3 across, serials run 41 to 46 over the two rows, while merged data gives
                // 41, 41, 41, 42, 42, 42. Adding 10000 and dropping the first digit pads to four:
                // 10041 becomes 0041.
                const int number = 41 + (c.merged ? n / across : n);
                want.push_back((c.merged ? "R-" : "T-") + std::to_string(number + 10000).substr(1));
                // Merged data gets one record to a row, written at the row's first label. In the
                // serial case the file is written too, though the label does not name it.
                if (!c.merged || n % across == 0) records += want.back() + "\r\n";
            }
            test::writeFile("TAGS.TXT", records);
            BatchOptions o;
            o.label = "RUN";
            o.profile = "p.cfg";
            o.device = "out.pdf";
            o.quiet = true;
            o.across = across;
            // The count applies to one record: as many labels as go across make one row, and the
            // two records make the two rows. With serials there is a single pass, so the count is
            // the whole run.
            o.count = c.merged ? across : count;
            std::string err;
            ASSERT_EQ(runPrint(o, err), 0) << err;
            // Label by label: zbar misses some of several QR codes in a line.
            const PageStock stock = *PageStock::fromProfile(profile);
            std::vector<std::filesystem::path> cells;
            for (int n = 0; n < count; ++n) {
                const int row = n / across;
                const PagePoint at = stock.labelCorner(row % stock.down, n % across);
                // Cuts out the label's own rectangle, measured from its corner on the page. The
                // second row is still on page 1 of a sheet but on page 2 of a roll.
                cells.push_back(test::drawPdfRegion(
                    "out.pdf", row / stock.down + 1, 300, at.x, at.y, stock.labelWidth,
                    stock.labelHeight, dir.path / ("label" + std::to_string(n) + ".png")));
            }
            auto read = test::readCodes(cells, *c.kind == 'Z' ? 1 : 0);
            std::sort(read.begin(), read.end());
            EXPECT_EQ(read, want);
        }
    }
}

// --from-row N prints from the first row of the page holding row N: a
// page goes out whole.
TEST(PagePrint, FromRowResumesAWholePage) {
    if (!test::haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    struct Case {
        int stock;
        long fromRow, firstRow, pages;
    };
    // Letter: 10 rows a sheet; a roll: a row a page.
    const Case cases[] = {
        {0, 1, 1, 3}, {0, 10, 1, 3}, {0, 11, 11, 2}, {0, 25, 21, 1}, {3, 7, 7, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kStocks[c.stock].stock) + " from row " +
                     std::to_string(c.fromRow));
        test::TempDir dir;
        writeProfile(kStocks[c.stock]);
        LabelDesign d;
        d.lineCount = 5;
        d.line(1) = {"1", "N", "", "|0001|"};
        for (int k = 2; k <= 5; ++k)
            d.line(k) = {"1", "N", "", ""};
        test::writeFile("RUN.LBL", labelFileBytes(d));
        BatchOptions o;
        o.label = "RUN";
        o.profile = "p.cfg";
        o.device = "out.pdf";
        o.quiet = true;
        o.count = 25;
        o.fromRow = c.fromRow;
        std::string err;
        ASSERT_EQ(runPrint(o, err), 0) << err;
        std::vector<test::PageBox> pages;
        auto words = test::pdfWords("out.pdf", &pages);
        EXPECT_EQ(static_cast<long>(pages.size()), c.pages);
        ASSERT_FALSE(words.empty());
        // The lines below the first are empty, so the words are serial numbers alone. A first word
        // of 21 and not 1 shows that a resumed run numbers its labels as the whole run would.
        EXPECT_EQ(words.front().text, std::to_string(c.firstRow));
        EXPECT_EQ(words.back().text, "25");
    }
}

} // namespace
} // namespace tagwell

/*
 * Sends eleven rows of labels through PageEncoder to a PDF canvas and checks from the words in the
 * file that each label landed on its page and at its corner. The profile and the stock are parsed
 * together from the example files, PageStock takes the sheet's geometry from the result, and the
 * same stock then gives the expected positions. The encoder opens pages as rows arrive, but the
 * caller ends the last page and finishes the canvas.
 */
#include "page/page_encoder.h"
#include "profile/printer_profile.h"
#include "textio/char_table.h"
#include "textio/text_reader.h"

#include "page_proof.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tagwell {
namespace {

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string, not an error.
std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stock's lines are joined after the printer's, so both are read as one profile.
PrinterProfile pageProfile(const std::string& profile, const std::string& stock) {
    TextReader reader(fileText("examples/" + profile) + fileText("examples/stocks/" + stock));
    return parsePrinterProfile(reader, stock);
}

// A row whose labels each hold "R<row>L<label>" at column 2 of line 1 and
// "X" at column 0 of line 3.
RowLayout labelledRow(const PrinterProfile& profile, int row, int labels) {
    PitchTable table(profile);
    RowLayout r;
    r.labels = labels;
    TextLine one;
    one.line = 1;
    one.sixth = true;
    one.pitch = 1;
    one.cpi = profile.pitches[0].cpi;
    one.field = table.fieldSize(1, profile.stock.across);
    // Copied before any run is added, so both lines start empty and share pitch, cpi and field.
    TextLine three = one;
    three.line = 3;
    three.top = 2 / 6.0;
    three.styles = "A";
    for (int j = 0; j < labels; ++j) {
        // The label's first column at this pitch; the R word goes two columns further, which the
        // position check adds back.
        const auto at = static_cast<std::size_t>(table.labelAt(1, j));
        one.runs.push_back({j, at + 2, "R" + std::to_string(row) + "L" + std::to_string(j)});
        three.runs.push_back({j, at, "X"});
    }
    r.items.push_back({one, std::nullopt});
    r.items.push_back({three, std::nullopt});
    return r;
}

TEST(PageEncoder, RowsFillASheetDownThenANewPage) {
    if (!test::haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    test::TempDir dir;
    const PrinterProfile profile = pageProfile("page-printer.cfg", "letter-30up-2.625x1.txt");
    auto stock = PageStock::fromProfile(profile);
    ASSERT_TRUE(stock);
    {
        // The inner block closes the file before pdfWords reads it; the stream comes before the
        // canvas whose sink writes to it.
        std::ofstream out("sheet.pdf", std::ios::binary);
        auto canvas = PageCanvas::pdf(
            [&](std::string_view b) {
                out.write(b.data(), static_cast<std::streamsize>(b.size()));
                return Status{};
            },
            *profile.charTable, "sheet");
        ASSERT_TRUE(canvas);
        LabelDesign design;
        design.lineCount = 5;
        PageEncoder encoder(profile, *stock, design, **canvas);
        // Eleven rows: a full sheet, and one row of a second (two labels).
        for (int r = 0; r < 11; ++r)
            ASSERT_TRUE(encoder.row(labelledRow(profile, r, r < 10 ? 3 : 2)));
        // The eleventh row left a second sheet partly filled, so it is still open and has to be
        // ended here.
        EXPECT_TRUE(encoder.pageOpen());
        ASSERT_TRUE(encoder.endPage());
        ASSERT_TRUE((*canvas)->finish());
        EXPECT_EQ((*canvas)->pages(), 2);
    }
    std::vector<test::PageBox> pages;
    auto words = test::pdfWords("sheet.pdf", &pages);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_DOUBLE_EQ(pages[0].width, 612);
    EXPECT_DOUBLE_EQ(pages[0].height, 792);
    int found = 0;
    const double cell = 7.2; // points, at 10 cpi
    for (const test::WordBox& w : words) {
        if (w.text[0] != 'R') continue;
        // stoi stops at the first character that is no digit, so R10L1 gives row 10, then label 1
        // from after the L.
        const int r = std::stoi(w.text.substr(1));
        const int j = std::stoi(w.text.substr(w.text.find('L') + 1));
        SCOPED_TRACE(w.text);
        EXPECT_EQ(w.page, r < 10 ? 1 : 2);
        // Ten rows fill a sheet, so row 10 is row 0 of page 2.
        const PagePoint corner = stock->labelCorner(r % 10, j);
        EXPECT_NEAR(w.xMin, corner.x * 72 + 2 * cell, cell / 2);
        // Line 1 of its label: the box's middle within the first 1/6 inch.
        EXPECT_NEAR((w.yMin + w.yMax) / 2, corner.y * 72 + 6, 6);
        ++found;
    }
    // Ten rows of three labels and one of two; the count also catches words that are missing.
    EXPECT_EQ(found, 32);
}

} // namespace
} // namespace tagwell

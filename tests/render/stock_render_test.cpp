// The example stocks of examples/stocks, each appended to the 9-pin profile:
// the lines they compose, rows that keep to the stock's pitch, and the
// picture of them.
#include "print/merge_reader.h"
#include "print/run_rows.h"
#include "render/stream_reader.h"
#include "render_support.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace tagwell {
namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

PrinterProfile stockProfile(const std::string& stockFile) {
    TextReader reader(fileText(test::kExamples / "epson-fx-9pin.cfg") +
                      fileText(test::kExamples / "stocks" / stockFile));
    return parsePrinterProfile(reader, stockFile);
}

// A design of n lines "L1".."Ln", left-aligned at pitch p.
LabelDesign design(int n, const std::string& pitch = "1") {
    LabelDesign d;
    d.lineCount = static_cast<std::int16_t>(n);
    for (int i = 1; i <= n; ++i)
        d.line(i) = {pitch, "N", "", "L" + std::to_string(i)};
    return d;
}

std::string run(LabelDesign d, long count, int across, const PrinterProfile& profile) {
    PrintRun r;
    r.labelCount = static_cast<std::int32_t>(count);
    r.across = across;
    return composeRunBytes(d, r, profile, std::nullopt);
}

struct Stock {
    const char* file;
    int across;
    // The line of all labels across, in characters: at 10 cpi (pitch 1) and
    // at 17.16 cpi (pitch 3).
    std::size_t field10, field17;
    const char* legend;
};

const Stock kStocks[] = {
    {"3.5x15-16-1across.txt", 1, 35, 60,
     "Stock: 1 across of 3.5 x 15/16 in labels on 1 in rows (3.5 in)."},
    {"3.5x15-16-2across.txt", 2, 71, 122,
     "Stock: 2 across of 3.5 x 15/16 in labels on 1 in rows (7.1 in)."},
    {"3.5x15-16-3across.txt", 3, 107, 184,
     "Stock: 3 across of 3.5 x 15/16 in labels on 1 in rows (10.7 in)."},
    {"2.5x15-16-3across.txt", 3, 77, 132,
     "Stock: 3 across of 2.5 x 15/16 in labels on 1 in rows (7.7 in)."},
    {"2.5x15-16-4across.txt", 4, 103, 177,
     "Stock: 4 across of 2.5 x 15/16 in labels on 1 in rows (10.3 in)."},
    {"4x1-7-16-1across.txt", 1, 40, 69,
     "Stock: 1 across of 4 x 1-7/16 in labels on 1.5 in rows (4 in)."},
};

TEST(ExampleStocks, LinesHoldEveryLabelAcross) {
    for (const Stock& s : kStocks) {
        SCOPED_TRACE(s.file);
        const PrinterProfile p = stockProfile(s.file);
        ASSERT_EQ(p.stock.across, s.across);
        const int n = p.stock.minLines();
        for (auto [pitch, field] : {std::pair{1, s.field10}, std::pair{3, s.field17}}) {
            LabelLine line{std::to_string(pitch), "N", "", "X"};
            std::string bytes = composeLabelLine(line, {1, n, s.across, s.across, 1}, p).bytes;
            std::string head = p.resetSequence() +
                               (p.stock.sixthLine(n, 1) ? p.sixLpiCode : p.eightLpiCode) +
                               p.pitches[static_cast<std::size_t>(pitch - 1)].selectCode;
            ASSERT_EQ(bytes.substr(0, head.size()), head);
            std::string text = bytes.substr(head.size(), bytes.size() - head.size() - 2);
            EXPECT_EQ(text.size(), field) << "pitch " << pitch;
            // Each copy at the column nearest its place: never more than half
            // a character off, however many across.
            const double cpi = p.pitches[static_cast<std::size_t>(pitch - 1)].cpi;
            const StockLayout layout = StockLayout::of(p.stock, 150, s.across, 1);
            std::vector<std::size_t> copies;
            for (std::size_t at = text.find('X'); at != std::string::npos;
                 at = text.find('X', at + 1))
                copies.push_back(at);
            ASSERT_EQ(copies.size(), static_cast<std::size_t>(s.across));
            for (std::size_t j = 0; j < copies.size(); ++j)
                EXPECT_LE(std::fabs(static_cast<double>(copies[j]) / cpi -
                                    static_cast<double>(j) * layout.acrossPitch),
                          0.5 / cpi)
                    << "pitch " << pitch << ", label " << j + 1;
        }
    }
}

// Every line count the stock takes, 1,000 rows of it: the stream read back
// puts the last row's first line where the stock's row pitch says, to the
// 1/216 inch.
TEST(ExampleStocks, RowsKeepToTheRowPitchOverAThousandRows) {
    for (const Stock& s : kStocks) {
        const PrinterProfile p = stockProfile(s.file);
        const double pitch = p.stock.rowSixths / 6.0;
        for (int n = p.stock.minLines(); n <= p.stock.maxLines(); ++n) {
            SCOPED_TRACE(std::string(s.file) + ", " + std::to_string(n) + " lines");
            std::string stream = run(design(n), 1000L * s.across, s.across, p);
            std::optional<Placement> first, last; // of row 1000, at the left edge
            StreamReader reader(p, 1000, [&](const Placement& pl) {
                if (pl.byte != 'L' || pl.x != 0 || pl.row != 999) return;
                if (!first) first = pl;
                last = pl;
            });
            reader.feed(stream);
            reader.finish();
            EXPECT_EQ(reader.rowCount(), 1000);
            ASSERT_TRUE(last);
            // Line 1 at the top of the 1000th label, line n still on it.
            EXPECT_EQ(first->y, 999 * pitch);
            EXPECT_EQ(last->label, 999);
            EXPECT_LT(last->y, 999 * pitch + pitch - 1.0 / 16);
        }
    }
}

TEST(ExampleStocks, ThePictureShowsTheStockAndItsSize) {
    for (const Stock& s : kStocks) {
        SCOPED_TRACE(s.file);
        const PrinterProfile p = stockProfile(s.file);
        RenderOptions o;
        o.rows = 2;
        o.across = s.across;
        RenderedPicture pic =
            test::renderBytes(run(design(p.stock.minLines()), 2L * s.across, s.across, p), p, o);
        ASSERT_GE(pic.legend.size(), 3u);
        EXPECT_EQ(pic.legend[1].text, s.legend);
        EXPECT_EQ(pic.legend[2].text, "Every character is inside its label.");
        EXPECT_EQ(pic.summary.across, s.across);
        const StockLayout l = StockLayout::of(p.stock, o.dpi, s.across, 2);
        EXPECT_EQ(pic.image.width,
                  std::lround((1 + (s.across - 1) * l.acrossPitch + l.labelWidth) * o.dpi));
    }
    // The original stock names no size of its own.
    RenderedPicture plain = test::renderBytes(run(design(5), 1, 1, test::bundled("epson-fx-9pin")),
                                              test::bundled("epson-fx-9pin"));
    EXPECT_EQ(plain.legend[1].text, "Every character is inside its label.");
}

} // namespace
} // namespace tagwell

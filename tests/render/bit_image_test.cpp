// Bit images read back from a stream: every command family's columns, dot
// rows and feeds, drawn as round dots of the needle's size.
//
// The dot model: a 9-pin head's dot is 0.36 mm across, a
// 24-pin head's 0.2 mm; an 8-dot image's rows lie 1/72 inch apart on a
// 9-pin head and 1/60 on a 24-pin one, a 24-dot image's 1/180; each band
// lands 0 to 1/216 inch below where the stream puts it, drifting slowly.
#include "render_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace tagwell::test {
namespace {

using namespace std::string_literals;

constexpr int kDpi = 300;
const std::string kEsc = "\x1b";

std::string columns(long n, int bytesPerColumn, char fill = '\xff') {
    return std::string(static_cast<std::size_t>(n * bytesPerColumn), fill);
}

std::string lengthBytes(long n) {
    return std::string{static_cast<char>(n & 255), static_cast<char>(n >> 8)};
}

RenderOptions at300() {
    RenderOptions o;
    o.dpi = kDpi;
    o.rows = 1;
    o.across = 1;
    return o;
}

InkBox allInk(const RenderedPicture& pic) {
    const StockLayout& l = pic.layout;
    return inkIn(pic.image, 0, 0, pic.image.width, l.py(1));
}

TEST(BitImage, EveryCommandFamilyPrintsItsColumnsAndDotRows) {
    struct Case {
        const char* profile;
        std::string command; // up to the two length bytes
        int bytesPerColumn;
        double columnsPerInch;
        double height; // centre of the top dot to that of the bottom one, plus a dot
    } cases[] = {
        {"epson-fx-9pin", kEsc + "*\x05", 1, 72, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "*\x00"s, 1, 60, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "*\x01", 1, 120, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "*\x03", 1, 240, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "*\x06", 1, 90, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "K", 1, 60, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "L", 1, 120, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "Y", 1, 120, 7.0 / 72 + 0.36 / 25.4},
        {"epson-fx-9pin", kEsc + "Z", 1, 240, 7.0 / 72 + 0.36 / 25.4},
        {"ibm-proprinter", kEsc + "K", 1, 60, 7.0 / 72 + 0.36 / 25.4},
        {"ibm-proprinter", kEsc + "L", 1, 120, 7.0 / 72 + 0.36 / 25.4},
        {"ibm-proprinter", kEsc + "Z", 1, 240, 7.0 / 72 + 0.36 / 25.4},
        {"epson-lq-24pin", kEsc + "*\x27", 3, 180, 23.0 / 180 + 0.2 / 25.4},
        {"epson-lq-24pin", kEsc + "*\x21", 3, 120, 23.0 / 180 + 0.2 / 25.4},
        {"epson-lq-24pin", kEsc + "*\x28", 3, 360, 23.0 / 180 + 0.2 / 25.4},
        {"epson-lq-24pin", kEsc + "*\x01", 1, 120, 7.0 / 60 + 0.2 / 25.4},
    };
    const long n = 90;
    for (const Case& c : cases) {
        const PrinterProfile p = bundled(c.profile);
        // Text after the image starts where the image's columns end.
        std::string s = p.resetCode + c.command + lengthBytes(n) + columns(n, c.bytesPerColumn) +
                        "\xdb\r\n\r\n";
        RenderedPicture pic = renderBytes(s, p, at300());
        InkBox image = inkIn(pic.image, 0, 0, pic.image.width, pic.layout.py(0.2));
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.columnsPerInch));
        ASSERT_TRUE(image.any());
        EXPECT_NEAR(image.left, pic.layout.px(0), 2);
        const double dot = c.bytesPerColumn == 3 || std::string(c.profile) == "epson-lq-24pin"
                               ? 0.2 / 25.4
                               : 0.36 / 25.4;
        // The block character after it reaches a tenth of an inch further.
        EXPECT_NEAR(image.right - image.left, ((n - 1) / c.columnsPerInch + dot + 0.1) * kDpi, 4);
        InkBox band = inkIn(pic.image, pic.layout.px(0), 0, pic.layout.px(0.1), pic.layout.py(1));
        EXPECT_NEAR(band.height(), c.height * kDpi, 3);
        ASSERT_EQ(pic.symbols.size(), 1u);
        EXPECT_TRUE(pic.symbols[0].inside);
    }
}

// The column's bits from the top: 0x80 is the top dot.
TEST(BitImage, TopBitIsTheTopDot) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    auto topOf = [&](char bits) {
        RenderedPicture pic = renderBytes(
            kEsc + "K" + lengthBytes(30) + columns(30, 1, bits) + "\r\n\r\n", fx, at300());
        return allInk(pic).top - pic.layout.py(0);
    };
    EXPECT_LE(topOf('\x80'), 2);
    EXPECT_NEAR(topOf('\x01'), 7.0 / 72 * kDpi, 4);
}

// Two bands with a feed between them, measured as the white gap down the
// middle of one of the image's columns.
int whiteRowsBetween(const PrinterProfile& p, int feed, std::string mode, int bytesPerColumn,
                     double columnsPerInch) {
    std::string band = kEsc + mode + lengthBytes(60) + columns(60, bytesPerColumn) + "\r";
    std::string s = p.resetCode + band + kEsc + "J" + std::string(1, static_cast<char>(feed)) +
                    band + "\r\n\r\n";
    RenderedPicture pic = renderBytes(s, p, at300());
    const int x = pic.layout.px(12.5 / columnsPerInch);
    int white = 0;
    // From inside the first band (above it lies the label's outline).
    for (int y = pic.layout.py(0.02); y < pic.layout.py(0.5); ++y)
        if (luminance(pic.image.at(x, y)) > 200 && luminance(pic.image.at(x, y - 1)) < 200) {
            int run = 0;
            while (y + run < pic.layout.py(0.5) && luminance(pic.image.at(x, y + run)) > 200)
                ++run;
            if (y + run < pic.layout.py(0.5)) white = std::max(white, run);
            y += run;
        }
    return white;
}

TEST(BitImage, FeedsStepInTheHeadsUnits) {
    const PrinterProfile fx = bundled("epson-fx-9pin"), lq = bundled("epson-lq-24pin"),
                         ibm = bundled("ibm-proprinter");
    // 24/216 on a 9-pin head and the Proprinter, 24/180 on a 24-pin one,
    // closes the band; fed 6 steps further, a white gap of 6 steps minus
    // the dots' spread (and the landing) shows.
    EXPECT_EQ(whiteRowsBetween(fx, 22, "K", 1, 60), 0);
    EXPECT_EQ(whiteRowsBetween(lq, 24, "*\x27", 3, 180), 0);
    EXPECT_EQ(whiteRowsBetween(ibm, 22, "K", 1, 60), 0);
    EXPECT_NEAR(whiteRowsBetween(fx, 30, "K", 1, 60), 6.0 / 216 * kDpi, 3);
    EXPECT_NEAR(whiteRowsBetween(ibm, 30, "K", 1, 60), 6.0 / 216 * kDpi, 3);
    EXPECT_NEAR(whiteRowsBetween(lq, 30, "*\x27", 3, 180),
                (6.0 / 180 - 0.2 / 25.4 + 1.0 / 180) * kDpi, 3);
}

TEST(BitImage, LineSpacingInTheHeadsUnits) {
    // ESC 3 n then a line feed moves as ESC J n does.
    const PrinterProfile fx = bundled("epson-fx-9pin"), lq = bundled("epson-lq-24pin");
    for (const PrinterProfile* p : {&fx, &lq}) {
        const double unit = p == &fx ? 1.0 / 216 : 1.0 / 180;
        std::string s = p->resetCode + kEsc + "3\x64\n" + "\xdb\r\n\r\n";
        RenderedPicture pic = renderBytes(s, *p, at300());
        EXPECT_NEAR(allInk(pic).top - pic.layout.py(0), 100 * unit * kDpi, 2) << p->printerName;
    }
}

TEST(BitImage, BandsLandWithinAFeedStepBelowWhereCommanded) {
    double lowest = 0, highest = 1;
    for (int i = 0; i <= 216 * 4; ++i) {
        double landed = bandLanding(i / 216.0);
        lowest = std::max(lowest, landed);
        highest = std::min(highest, landed);
        // Neighbouring bands alike: a seam in the picture is the stream's.
        EXPECT_LE(std::fabs(bandLanding((i + 24) / 216.0) - landed), 0.25 / 216);
    }
    EXPECT_NEAR(highest, 0, 1e-9);
    EXPECT_NEAR(lowest, 1.0 / 216, 1e-9);
}

TEST(BitImage, LegendNamesEachSymbolAndWhetherItIsInside) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    // Two bands of one symbol, and one that runs off the label's right edge.
    std::string band = kEsc + "K" + lengthBytes(60) + columns(60, 1);
    std::string s = fx.resetCode + band + "\r" + kEsc + "J\x18" + band + "\r" + kEsc + "J\x60" +
                    kEsc + "$" + lengthBytes(200) + band + "\r\n\r\n";
    RenderedPicture pic = renderBytes(s, fx, at300());
    ASSERT_EQ(pic.symbols.size(), 2u);
    EXPECT_TRUE(pic.symbols[0].inside);
    EXPECT_FALSE(pic.symbols[1].inside);
    std::vector<std::string> texts;
    for (const LegendLine& l : pic.legend)
        texts.push_back(l.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "The graphics on row 1: 1.00 x 0.22 in, inside its label."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "The graphics on row 1: 1.00 x 0.11 in, outside its label (in red)."),
              texts.end());
}

TEST(BitImage, ImageDataSplitAcrossFeedsIsOneImage) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    std::string s = fx.resetCode + kEsc + "K" + lengthBytes(60) + columns(60, 1) + "\r\n\r\n";
    LabelRenderer r(fx, consoleGlyphs(), at300());
    for (char c : s)
        r.feed(std::string_view(&c, 1));
    RenderedPicture pieces = r.finish();
    RenderedPicture whole = renderBytes(s, fx, at300());
    EXPECT_EQ(pieces.image.pixels, whole.image.pixels);
}

} // namespace
} // namespace tagwell::test

namespace tagwell::test {
namespace {

TEST(BitImage, RowsPastThoseDrawnAreCountedThroughImageData) {
    // Image data full of line-feed bytes must not count as line ends.
    const PrinterProfile fx = bundled("epson-fx-9pin");
    std::string row = "A\r\n" + kEsc + "K" + lengthBytes(40) + columns(40, 1, '\n') + "\r\n\r\n";
    std::string s;
    for (int i = 0; i < 5; ++i)
        s += row;
    RenderedPicture pic = renderBytes(s, fx, at300());
    EXPECT_EQ(pic.summary.rowsInRun, 5);
}

} // namespace
} // namespace tagwell::test

// The geometric check of a barcode's picture: it must catch the faults a
// scanner reads through.
#include "decode_support.h"
#include "render/bar_geometry.h"

#include <gtest/gtest.h>

namespace tagwell::test {
namespace {

using namespace std::string_literals;

constexpr double kX = 2.0 / 120; // the narrowest bar: 2 columns at 120 dpi
const std::string kModules = "1101001110010110001110100111"; // some bars and spaces

// One band of bars at 120 dpi, each bar a column narrower than its modules.
std::string barBand() {
    std::string cols;
    for (std::size_t i = 0; i < kModules.size(); ++i) {
        bool bar = kModules[i] == '1';
        bool lastOfBar = bar && (i + 1 == kModules.size() || kModules[i + 1] == '0');
        cols += bar ? "\xff"s : "\0"s;
        cols += bar && !lastOfBar ? "\xff"s : "\0"s;
    }
    return "\x1bL" + std::string{static_cast<char>(cols.size()), '\0'} + cols;
}

// Three bands of bars from 0.3 inch in, fed as feeds say, the rows an inch
// apart unless a row's end is moved.
std::string barRow(const std::vector<int>& feeds, const std::string& before = "",
                   const std::string& band = barBand()) {
    std::string s = "\x1b@\x1bU\x01";
    for (int f : feeds)
        s += before + "\x1b$\x12\x00"s + band + "\r\x1bJ" + std::string(1, static_cast<char>(f));
    return s;
}

// A band of narrow (n) and wide (w) elements, bar and space by turns from a
// bar: narrow 2 columns at 120 dpi, wide as given, each bar a column less.
std::string elementBand(const std::string& elements, int wide) {
    std::string cols;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int width = elements[i] == 'w' ? wide : 2;
        const bool bar = i % 2 == 0;
        for (int c = 0; c < width; ++c)
            cols += bar && c + 1 < width ? "\xff"s : "\0"s;
    }
    return "\x1bL" +
           std::string{static_cast<char>(cols.size() & 0xFF), static_cast<char>(cols.size() >> 8)} +
           cols;
}

TEST(BarGeometry, MeasuresWideElementsAsTheDotsPrintThem) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    // Code 39's characters, each with its narrow gap.
    std::string elements;
    for (int k = 0; k < 6; ++k)
        elements += "nwnnwnwnn"
                    "n"
                    "wnnwnnnnw"
                    "n";
    elements.pop_back();
    struct Case {
        int wide;
        bool holds;
    } cases[] = {{4, false}, {6, true}};
    for (const Case& c : cases) {
        RenderedPicture pic = renderStream(
            barRow({21, 21, 21}, "", elementBand(elements, c.wide)) + "\x1bU\x00\r\n"s, fx);
        ASSERT_FALSE(pic.symbols.empty()) << c.wide;
        BarCheck check = checkWideToNarrow(pic, pic.symbols[0], 2.2);
        EXPECT_EQ(check.ok(), c.holds) << c.wide << ": " << (check.ok() ? "" : check.faults[0]);
    }
}

TEST(BarGeometry, CatchesSeamsAndCrowdedQuietZones) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    struct Case {
        const char* what;
        std::string stream;
        const char* fault; // a word of the fault expected; empty: none
    } cases[] = {
        // 2/216 of overlap hides where each band lands (up to 1/216 off).
        {"bands fed 22/216", barRow({22, 22, 22}), ""},
        {"a band fed 4/216 too far", barRow({26, 22, 22}), "seam"},
        {"ink in the quiet zone", barRow({22, 22, 22}, "\x1b$\x0c\x00\x1bK\x01\x00\xff"s),
         "quiet zone"},
    };
    for (const Case& c : cases) {
        RenderedPicture pic = renderStream(c.stream + "\x1bU\x00\r\n\r\n"s, fx);
        // The bars, not a stray dot beside them.
        ASSERT_FALSE(pic.symbols.empty()) << c.what;
        const SymbolArea* bars = &pic.symbols[0];
        for (const SymbolArea& s : pic.symbols)
            if (s.inches.right - s.inches.left > bars->inches.right - bars->inches.left) bars = &s;
        BarCheck check = checkBars(pic, *bars, kX);
        std::string all;
        for (const std::string& f : check.faults)
            all += f + "; ";
        if (*c.fault == 0)
            EXPECT_TRUE(check.ok()) << c.what << ": " << all;
        else
            EXPECT_NE(all.find(c.fault), std::string::npos) << c.what << ": " << all;
    }
}

TEST(BarGeometry, EveryRowExactlyItsPitch) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    // A row is 216/216 inch: three bands of 24, 108 more, and its CR LF at
    // 1/6 inch (36).
    auto run = [&](int secondRowFeed) {
        RenderOptions o;
        o.dpi = 300;
        o.rows = 3;
        o.across = 1;
        o.rowsByCaller = true;
        LabelRenderer r(fx, consoleGlyphs(), o);
        for (int feed : {108, secondRowFeed, 108}) {
            r.feed(barRow({24, 24, 24}) + "\x1bJ" + std::string(1, static_cast<char>(feed)) +
                   "\x1b"
                   "2\r\n");
            r.endRow();
        }
        return r.finish();
    };
    RenderedPicture exact = run(108);
    ASSERT_EQ(exact.symbols.size(), 3u);
    EXPECT_TRUE(checkRowPitch(exact).ok()) << checkRowPitch(exact).faults[0];
    BarCheck check = checkRowPitch(run(110)); // 2/216 too far
    ASSERT_FALSE(check.ok());
    EXPECT_NE(check.faults[0].find("row 3"), std::string::npos) << check.faults[0];
}

} // namespace
} // namespace tagwell::test

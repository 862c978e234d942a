#include "render_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tagwell::test {
namespace {

using namespace std::string_literals;

constexpr int kDpi = 100;
const std::string kEsc = "\x1b";
const std::string kBlock = std::string(1, '\xdb'); // a full cell of dots

StockLayout layoutOf(const RenderedPicture& pic, int dpi = kDpi) {
    StockLayout l;
    l.dpi = dpi;
    l.across = pic.summary.across;
    return l;
}

// Ink of one printed line: the band from its top to the next line.
InkBox lineInk(const RenderedPicture& pic, double top, double height = 1.0 / 6, int dpi = kDpi) {
    StockLayout l = layoutOf(pic, dpi);
    return inkIn(pic.image, 0, l.py(top), pic.image.width, l.py(top + height));
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

RenderOptions at(int dpi, long rows = 3, int across = 0) {
    RenderOptions o;
    o.dpi = dpi;
    o.rows = rows;
    o.across = across;
    return o;
}

TEST(RenderGeometry, ThirtyFiveCharactersSpanTheirPitch) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    struct Case {
        int pitch;
        double cpi;
    } cases[] = {{1, 10}, {3, 17.16}, {5, 5}};
    for (const Case& c : cases) {
        std::string line = fx.resetCode + fx.sixLpiCode +
                           fx.pitches[static_cast<std::size_t>(c.pitch - 1)].selectCode +
                           repeat(kBlock, 35) + "\r\n\r\n";
        RenderedPicture pic = renderBytes(line, fx, at(kDpi, 1, 2));
        InkBox ink = lineInk(pic, 0);
        ASSERT_TRUE(ink.any()) << c.cpi;
        // The dots' centres run from half a column in to half a column short
        // of the end; a dot's width is added back.
        double inches = 35 / c.cpi;
        EXPECT_NEAR(ink.width(), inches * kDpi, 3) << c.cpi << " cpi";
        EXPECT_NEAR(ink.left, layoutOf(pic).px(0), 1) << c.cpi << " cpi";
    }
}

TEST(RenderGeometry, SecondLabelOfTwoAcrossStartsAtItsOutline) {
    const PrinterProfile lq = bundled("epson-lq-24pin");
    for (int pitch : {1, 2, 3, 4, 5}) { // 10, 12, 15, 17.14 and 20 cpi
        LabelDesign d;
        d.lineCount = 5;
        d.line(1) = {std::to_string(pitch), "N", "", repeat(kBlock, 3)};
        RenderedPicture pic = renderBytes(composeRun(d, 2, 2, lq), lq, at(kDpi, 1));
        ASSERT_EQ(pic.summary.across, 2);
        StockLayout l = layoutOf(pic);
        InkBox right = inkIn(pic.image, l.px(3.55), l.py(0), pic.image.width, l.py(0.15));
        ASSERT_TRUE(right.any()) << pitch;
        // W + g columns at the pitch: 3.58 to 3.62 inches.
        EXPECT_NEAR(right.left, l.px(kAcrossPitchInches), 3) << "pitch " << pitch;
        // The outline itself: label white from there, outline grey just left.
        int y = l.py(0.5);
        EXPECT_EQ(pic.image.at(l.px(kAcrossPitchInches), y), 0xFFFFFFu);
        EXPECT_NE(pic.image.at(l.px(kAcrossPitchInches) - 1, y), 0xFFFFFFu);
        EXPECT_EQ(pic.summary.outside, 0) << pitch;
    }
}

// Top of the ink of each row's first line, in pixels.
std::vector<int> rowTops(const RenderedPicture& pic, int rows) {
    std::vector<int> tops;
    StockLayout l = layoutOf(pic);
    for (int r = 0; r < rows; ++r)
        tops.push_back(inkIn(pic.image, 0, l.py(r), pic.image.width, l.py(r + 0.1)).top);
    return tops;
}

TEST(RenderGeometry, RowsAdvanceOneInchAtEitherSpacing) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    for (int lines : {5, 6, 7}) {
        LabelDesign d;
        d.lineCount = static_cast<std::int16_t>(lines);
        for (int i = 1; i <= lines; ++i)
            d.line(i) = {"1", "N", "", kBlock};
        RenderedPicture pic = renderBytes(composeRun(d, 4, 1, fx), fx, at(kDpi, 4));
        std::vector<int> tops = rowTops(pic, 4);
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(tops[static_cast<std::size_t>(r)] - tops[0], r * kDpi)
                << lines << " lines, row " << r + 1;
        EXPECT_EQ(pic.summary.outside, 0) << lines << " lines";
        if (lines == 6) {
            // Lines 1 to 3 at 1/6 inch, then 1/8: line 6 starts 3/4 inch down.
            StockLayout l = layoutOf(pic);
            InkBox sixth = inkIn(pic.image, 0, l.py(0.74), pic.image.width, l.py(0.80));
            EXPECT_EQ(sixth.top - tops[0], static_cast<int>(0.75 * kDpi));
        }
    }
}

TEST(RenderGeometry, WithoutSpacingCodesASevenLineLabelRunsOffTheLabel) {
    // The plain profile sends no codes, so the printer keeps 1/6 inch: seven
    // lines and the blank take 8/6 inch, and the seventh lies below the label.
    const PrinterProfile plain = bundled("plain");
    LabelDesign d;
    d.lineCount = 7;
    for (int i = 1; i <= 7; ++i)
        d.line(i) = {"1", "N", "", "LINE " + std::to_string(i)};
    RenderedPicture pic = renderBytes(composeRun(d, 2, 1, plain), plain, at(kDpi, 2));
    // "LINE 7" of the first row; the second row starts 1/3 inch down its
    // label, so its lines 5 to 7 lie below it.
    EXPECT_EQ(pic.summary.outside, 5 + 3 * 5);
    EXPECT_TRUE(pic.legend[1].warning);
}

TEST(RenderStyles, BoldLinesCarryMoreInk) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    auto ink = [&](const std::string& styles) {
        std::string s = fx.resetCode + fx.sixLpiCode + fx.pitches[0].selectCode + styles +
                        "Margaret Hollis\r\n\r\n";
        return lineInk(renderBytes(s, fx, at(kDpi, 1)), 0).darkness;
    };
    double plain = ink("");
    EXPECT_GT(ink(fx.styleCodes[0]), plain * 1.2);                   // A: emphasised
    EXPECT_GT(ink(fx.styleCodes[1]), plain * 1.05);                  // B: double-strike
    EXPECT_GT(ink(fx.styleCodes[14]), ink(fx.styleCodes[0]) * 1.02); // O: both
}

TEST(RenderStyles, EachStyleChangesTheShapeAsItShould) {
    const PrinterProfile lq = bundled("epson-lq-24pin");
    auto box = [&](const std::string& codes) {
        std::string s =
            lq.resetCode + lq.sixLpiCode + lq.pitches[0].selectCode + codes + "HHHH\r\n\r\n";
        return lineInk(renderBytes(s, lq, at(200, 1)), 0, 0.3, 200);
    };
    const InkBox plain = box("");
    // The rows above a capital in the font's cell: a taller or smaller
    // character moves its top by their share.
    const GlyphSet& g = consoleGlyphs();
    int above = 0;
    while (above < g.height && g.rows['H'][static_cast<std::size_t>(above)] == 0)
        ++above;
    const double rowPx = 200.0 * 8 / 72 / g.height;
    const double dotPx = 200.0 * 1.1 / 72;
    struct Case {
        const char* name;
        std::string codes;
        double width, height; // against plain
        double topShift;      // pixels, against plain
    } cases[] = {
        {"double width (SO)", "\x0e", 2, 1, 0},
        {"double width (ESC W 1)", kEsc + "W1", 2, 1, 0},
        {"condensed (SI)", "\x0f", 0.58, 1, 0},
        {"double height", kEsc + "w\x01", 1, 2, above * rowPx},
        {"superscript", kEsc + "S\x00"s, 1, 0.6, -above * rowPx * 0.4},
        {"master select: double width", kEsc + "!\x20", 2, 1, 0},
    };
    for (const Case& c : cases) {
        InkBox b = box(c.codes);
        EXPECT_NEAR(b.width(), plain.width() * c.width, 4) << c.name;
        // The dots' own size does not grow with the character.
        EXPECT_NEAR(b.height(), (plain.height() - dotPx) * c.height + dotPx, 4) << c.name;
        EXPECT_NEAR(b.top - plain.top, c.topShift, 1.5) << c.name;
    }
    InkBox sub = box(kEsc + "S\x01");
    EXPECT_EQ(sub.bottom, plain.bottom) << "subscript sits on the line's foot";
    EXPECT_GT(sub.top, plain.top);
    InkBox italic = box(kEsc + "4");
    EXPECT_GT(italic.right, plain.right) << "italic leans right at the top";
    EXPECT_EQ(italic.top, plain.top);
    InkBox under = box(kEsc + "-\x01");
    EXPECT_GT(under.bottom, plain.bottom + 2) << "underline below the letters";
    EXPECT_GE(under.width(), plain.width());
}

TEST(RenderOutside, TooLongLinesAreRedAndCounted) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    std::string head = fx.resetCode + fx.sixLpiCode + fx.pitches[0].selectCode;
    // 40 characters at 10 cpi: five past the right edge.
    RenderedPicture one = renderBytes(head + repeat("X", 40) + "\r\n\r\n", fx, at(kDpi, 1));
    EXPECT_EQ(one.summary.outside, 5);
    StockLayout l = layoutOf(one);
    InkBox past = inkIn(one.image, l.px(3.5), l.py(0), one.image.width, l.py(0.15));
    ASSERT_TRUE(past.any());
    EXPECT_TRUE(isRed(one.image.at(past.left + 1, past.top + 1)) ||
                isRed(one.image.at(past.left, past.top)));
    EXPECT_EQ(one.legend[1].text, "5 characters fall outside their label (in red).");
    // Two across, a character in the gap between the labels; blanks there
    // are nothing to warn about.
    std::string gap = head + repeat("X", 35) + "X" + repeat(" ", 35) + "\r\n\r\n";
    EXPECT_EQ(renderBytes(gap, fx, at(kDpi, 1, 2)).summary.outside, 1);
    std::string blanks = head + repeat("X", 35) + " " + repeat("X", 35) + "\r\n\r\n";
    EXPECT_EQ(renderBytes(blanks, fx, at(kDpi, 1, 2)).summary.outside, 0);
}

TEST(RenderLegend, CountsTheRowsOfTheWholeRun) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "Y", "A", "No. |0001|"};
    RenderedPicture pic = renderBytes(composeRun(d, 10, 1, fx), fx, at(kDpi, 2));
    EXPECT_EQ(pic.summary.rowsInRun, 10);
    EXPECT_EQ(pic.summary.rowsShown, 2);
    EXPECT_EQ(pic.legend[0].text, "Epson FX/LX 9-pin (ESC/P): rows 1 to 2 of 10, one across.");
    // Two rows of stock, and the legend below them.
    EXPECT_GT(pic.image.height, layoutOf(pic).py(2));
    EXPECT_LT(pic.image.height, layoutOf(pic).py(3));
    // Empty label lines do not end a row: they carry their codes.
    d.line(3) = {"1", "N", "", ""};
    EXPECT_EQ(renderBytes(composeRun(d, 7, 2, fx), fx, at(kDpi, 1)).summary.rowsInRun, 4);
}

TEST(RenderLegend, StylesThePictureCannotShowAreNamed) {
    PrinterProfile lq = bundled("epson-lq-24pin");
    lq.styleCodes[18] = kEsc + "~"; // S: no such command
    std::string s = lq.resetCode + lq.sixLpiCode + lq.pitches[0].selectCode + lq.styleCodes[0] +
                    lq.styleCodes[9] + lq.styleCodes[18] + lq.styleCodes[19] + "TEXT\r\n\r\n";
    RenderedPicture pic = renderBytes(s, lq, at(kDpi, 1));
    std::vector<std::string> texts;
    for (const LegendLine& l : pic.legend)
        texts.push_back(l.text);
    EXPECT_EQ(texts.at(2), "Styles drawn plain, their codes not understood: S.");
    EXPECT_EQ(texts.at(3), "Styles drawn plain, the picture does not show what they do: J T.");
    EXPECT_EQ(pic.summary.outside, 0);
}

// ESC U 1 is style N on the FX and the start of a 2D code's bands: before a
// bit image it is the image's, before text the style's.
TEST(RenderLegend, AStyleCodeThatStartsABitImageIsNotAStyle) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    ASSERT_EQ(fx.styleCodes[13], kEsc + "U\x01");
    const std::string band = kEsc + std::string("*\x05\x02\x00\xff\xff", 6);
    auto plainNote = [&](const std::string& body) {
        RenderedPicture pic = renderBytes(fx.resetCode + body + "\r\n\r\n", fx, at(kDpi, 1));
        for (const LegendLine& l : pic.legend)
            if (l.text.starts_with("Styles drawn plain")) return l.text;
        return std::string();
    };
    EXPECT_EQ(plainNote(fx.styleCodes[13] + band + "\r" + kEsc + std::string("U\0", 2) + "AB"), "");
    EXPECT_EQ(plainNote(fx.styleCodes[13] + "AB\r" + band),
              "Styles drawn plain, the picture does not show what they do: N.");
}

TEST(RenderLegend, ProprinterCodesReadAsTheProprinterMeansThem) {
    // ESC A 12 ESC 2 is 1/6 inch, DC2 ESC : is 12 cpi, ESC % G italic.
    const PrinterProfile ibm = bundled("ibm-proprinter");
    EXPECT_EQ(commandSetFor(ibm), CommandSet::proprinter);
    EXPECT_EQ(commandSetFor(bundled("epson-fx-9pin")), CommandSet::escp);
    std::string foreign = kEsc + "A\x0c" + kEsc + "2" + "\x12" + kEsc + ":" + repeat(kBlock, 42) +
                          "\r\n" + kEsc + "%G" + "ABC\r\n\r\n";
    RenderedPicture pic = renderBytes(foreign, ibm, at(kDpi, 1));
    EXPECT_NEAR(lineInk(pic, 0).width(), 3.5 * kDpi, 3);
    EXPECT_EQ(pic.summary.outside, 0);
    EXPECT_EQ(pic.summary.rowsInRun, 1);
}

TEST(RenderBadInput, DrawsWhatItCanAndSaysWhatItSkipped) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    // Unknown codes, a bit image (its data is dots, not text), a truncated code.
    std::string s = kEsc + "~" + kEsc + "K\x05\x00"s + "ABCDE" + "OK\r\n\r\n" + kEsc + "W";
    RenderedPicture pic = renderBytes(s, fx, at(kDpi, 2));
    EXPECT_EQ(pic.summary.rowsInRun, 1);
    InkBox ink = lineInk(pic, 0);
    EXPECT_NEAR(ink.width(), (5.0 / 60 + 0.2) * kDpi, 4) << "the image's five columns, then OK";
    std::vector<std::string> texts;
    for (const LegendLine& l : pic.legend)
        texts.push_back(l.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1 control codes not understood were skipped."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "The stream ends inside a control code."),
              texts.end());
}

TEST(RenderBadInput, EndlessStreamsStopAtABudget) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    LabelRenderer r(fx, consoleGlyphs(), at(kDpi, 2));
    std::string zeros(1u << 20, '\0');
    long fed = 0;
    while (r.wantsMore() && fed < 1000) {
        r.feed(zeros);
        ++fed;
    }
    EXPECT_LT(fed, 1000) << "a stream of NULs is not read for ever";
    RenderedPicture pic = r.finish();
    EXPECT_TRUE(pic.summary.countStopped);
    EXPECT_EQ(pic.summary.rowsInRun, 0);
}

bool stoppedEarly(const RenderedPicture& pic) {
    for (const LegendLine& l : pic.legend)
        if (l.text.starts_with("Drawing stopped early")) return true;
    return false;
}

TEST(RenderBadInput, OverprintingOneSpotStopsDrawingButCountsOn) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    // Bold, tall, underlined blocks struck over and over without a line feed;
    // the last of them past the right edge.
    const std::string heavy = kEsc + "E" + kEsc + "G" + kEsc + "w\x01" + kEsc + "-\x01";
    std::string s = fx.resetCode + fx.pitches[0].selectCode + heavy;
    for (int i = 0; i < 100000; ++i)
        s += repeat(kBlock, 5) + "\r";
    s += repeat(" ", 34) + repeat(kBlock, 3) + "\r\n\r\n";
    RenderedPicture pic = renderBytes(s, fx, at(kDpi, 1));
    EXPECT_TRUE(stoppedEarly(pic));
    EXPECT_EQ(pic.summary.outside, 2);
    EXPECT_EQ(pic.summary.rowsInRun, 1);
    // The boldest real run is drawn whole: seven lines of blocks at 20 cpi,
    // emphasised, double-strike, underlined, tall and italic, two across.
    LabelDesign d;
    d.lineCount = 7;
    for (int i = 1; i <= 7; ++i)
        d.line(i) = {"4", "N", "OPDEC", repeat(kBlock, 70)};
    for (int dpi : {30, kDpi, 300}) {
        RenderedPicture dense = renderBytes(composeRun(d, 4, 2, fx), fx, at(dpi, 2));
        EXPECT_FALSE(stoppedEarly(dense)) << dpi << " dpi";
    }
}

TEST(RenderBadInput, PiecesAnywhereGiveThePictureOfTheWhole) {
    const PrinterProfile ibm = bundled("ibm-proprinter");
    LabelDesign d;
    d.lineCount = 6;
    for (int i = 1; i <= 6; ++i)
        d.line(i) = {std::to_string(i), "Y", "ADH", "Line " + std::to_string(i)};
    std::string run = composeRun(d, 3, 2, ibm);
    RenderedPicture whole = renderBytes(run, ibm, at(60));
    for (std::size_t piece : {1u, 2u, 3u, 7u}) {
        LabelRenderer r(ibm, consoleGlyphs(), at(60));
        for (std::size_t i = 0; i < run.size(); i += piece)
            r.feed(std::string_view(run).substr(i, piece));
        RenderedPicture pic = r.finish();
        EXPECT_EQ(pic.image.pixels, whole.image.pixels) << "pieces of " << piece;
    }
}

TEST(RenderOptionsCheck, RefusesPicturesItCannotHold) {
    EXPECT_FALSE(checkRenderOptions(at(10)));
    EXPECT_FALSE(checkRenderOptions(at(150, 0)));
    EXPECT_FALSE(checkRenderOptions(at(600, 1000)));
    EXPECT_TRUE(checkRenderOptions(at(kDefaultDpi, kDefaultRows)));
    // One across, the picture is half as wide and may be twice as long.
    EXPECT_TRUE(checkRenderOptions(at(kDefaultDpi, 250, 1)));
    EXPECT_FALSE(checkRenderOptions(at(kDefaultDpi, 250, 2)));
    EXPECT_FALSE(checkRenderOptions(at(kDefaultDpi, 250)));
}

} // namespace
} // namespace tagwell::test

/*
 * Draws small pages through PageCanvas into PDF files or PNG strings and reads them back with
 * outside tools, and compares the rectangles of codeVectors with the modules the encoders give. A
 * canvas hands its bytes to a sink the test supplies, and the calls go in a fixed order:
 * beginPage, the drawing, endPage, and finish once after the last page. writePdf wraps that order
 * for one page, and the caller then reads the file by name. Tests that need poppler, zbar or dmtx
 * programs skip themselves when those are not installed.
 */
#include "page/code_vectors.h"
#include "page/page_canvas.h"
#include "print/barcode_symbol.h"
#include "textio/char_table.h"

#include "page_proof.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace tagwell {
namespace {

using test::TempDir;

// The stream's state is tested after each write, and a failed stream stays failed, so a write
// error is reported for this piece of the document and for those after it.
Status toFile(std::ofstream& out, std::string_view bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? Status{} : Status{fail("cannot write")};
}

// Draws on one page of w x h in and writes the PDF.
template <class Draw>
void writePdf(const std::string& path, double w, double h, Draw draw,
              const CharTable& table = CharTable::dos()) {
    // Declared before the canvas because the sink holds it by reference: it is destroyed after the
    // canvas, and its closing on return puts the last bytes in the file before a tool opens it.
    std::ofstream out(path, std::ios::binary);
    auto canvas =
        PageCanvas::pdf([&](std::string_view b) { return toFile(out, b); }, table, "test");
    // A fatal assertion returns from this function alone, which is why it must return void; the
    // calling test goes on to its next line.
    ASSERT_TRUE(canvas) << canvas.reason();
    (*canvas)->beginPage(w, h);
    // The page is already open here and is ended below, so draw places text and fills but must not
    // begin or end a page.
    draw(**canvas);
    ASSERT_TRUE((*canvas)->endPage());
    ASSERT_TRUE((*canvas)->finish());
}

bool havePoppler() {
    return test::haveTool("pdftotext") && test::haveTool("pdffonts");
}

TEST(PageCanvas, EveryCharacterAtItsColumnAtEveryPitch) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    TempDir dir;
    // A word at column c of a line at each pitch: its box starts at c/cpi.
    struct Run {
        double cpi;
        int column;
        Look look;
        std::string text;
    };
    Look bold, italic, wide;
    bold.bold = true;
    italic.italic = true;
    wide.doubleWidth = true;
    // One line of the page each, in this order; the checks below pair word i with run i, so each
    // text must be a single word without blanks.
    const Run runs[] = {{10, 0, {}, "ALPHA"},         {12, 7, {}, "BRAVO"},
                        {17.14, 30, bold, "CHARLIE"}, {15, 3, italic, "DELTA"},
                        {5, 1, {}, "ECHO"},           {10, 4, wide, "FOX"}};
    writePdf("t.pdf", 4, 2, [&](PageCanvas& c) {
        double y = 0;
        for (const Run& r : runs) {
            std::string text = std::string(static_cast<std::size_t>(r.column), ' ') + r.text;
            // The blanks before the word are drawn at the run's own pitch and look, so they carry
            // it to its column. The line starts 0.25 inch from the left, the 18 points expected
            // below.
            c.text({0.25, y, r.cpi, 1 / 6.0, r.look, text});
            y += 1 / 6.0;
        }
    });
    auto words = test::pdfWords("t.pdf");
    ASSERT_EQ(words.size(), std::size(runs));
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(runs[i].text);
        // Points a character takes. FOX at 10 cpi and double width has 7.2 x 2 = 14.4, so from
        // column 4 it begins at 18 + 4 x 14.4 = 75.6.
        const double cell = 72 / runs[i].cpi * runs[i].look.advance();
        EXPECT_EQ(words[i].text, runs[i].text);
        EXPECT_NEAR(words[i].xMin, 18 + runs[i].column * cell, cell / 2);
        EXPECT_NEAR(words[i].xMax - words[i].xMin, static_cast<double>(runs[i].text.size()) * cell,
                    cell / 2);
        // Within its own line of 12 points.
        const double top = 12.0 * static_cast<double>(i);
        // Lines are 1/6 inch, 12 points, so line i runs from 12 i to 12 i + 12; the middle of the
        // word may lie anywhere between.
        EXPECT_NEAR((words[i].yMin + words[i].yMax) / 2, top + 6, 6);
    }
    // The four faces, each a subset, embedded.
    std::string fonts = test::runCapture("pdffonts t.pdf");
    // The blank after the first name matters: without it the bold or oblique face alone would
    // satisfy the search for the regular one.
    for (const char* face : {"DejaVuSansMono ", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique"})
        EXPECT_NE(fonts.find(face), std::string::npos) << fonts;
    // pdffonts answers yes or no in its columns and pads no to the width of yes, hence the two
    // blanks after it.
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "a font not embedded or not a subset:\n"
                                                      << fonts;
}

TEST(PageCanvas, TextOfEveryTableReadsBack) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    TempDir dir;
    // CP852's Ł (0x9D) and CP866's Ж (0x86), as their printers print them.
    writePdf(
        "pl.pdf", 3, 1,
        [](PageCanvas& c) {
            // The literal is in two pieces because a hex escape takes in the hex digits that
            // follow it: written as one, the D would become part of \xA2.
            c.text({0,
                    0,
                    10,
                    1 / 6.0,
                    {},
                    "\x9D\xA2"
                    "DZ"});
        },
        *CharTable::find(852));
    // The same kind of bytes under another table: 0x86 is Ж here but ć in CP852, so a canvas that
    // ignored its table would fail one of the two files.
    writePdf(
        "ru.pdf", 3, 1,
        [](PageCanvas& c) {
            c.text({0, 0, 10, 1 / 6.0, {}, "\x86\x80"});
        },
        *CharTable::find(866));
    // The words come back as UTF-8. 0xA2 is ó in CP852, and 0x80 is the Cyrillic А in CP866, not
    // the Latin letter that looks like it.
    EXPECT_EQ(test::pdfWords("pl.pdf").at(0).text, "ŁóDZ");
    EXPECT_EQ(test::pdfWords("ru.pdf").at(0).text, "ЖА");
}

TEST(PageCanvas, PngPagesOfTheDrawing) {
    TempDir dir;
    std::vector<std::string> pages;
    // For PNG the canvas is given a maker of sinks: called with a page number counted from 1, it
    // returns the sink for that page's bytes.
    auto canvas = PageCanvas::png(
        [&](int page) {
            pages.resize(static_cast<std::size_t>(page));
            // page is copied because the maker's parameter is gone when the sink runs. The string
            // is looked up on each call, since a resize for a later page may move the strings.
            return [&, page](std::string_view b) {
                pages[static_cast<std::size_t>(page - 1)] += b;
                return Status{};
            };
        },
        100, CharTable::dos());
    ASSERT_TRUE(canvas) << canvas.reason();
    for (int p = 0; p < 2; ++p) {
        (*canvas)->beginPage(2.5, 1);
        (*canvas)->text({0, 0, 10, 1 / 6.0, {}, "PAGE"});
        (*canvas)->fill({1, 0.5, 0.5, 0.25});
        ASSERT_TRUE((*canvas)->endPage());
    }
    ASSERT_TRUE((*canvas)->finish());
    ASSERT_EQ(pages.size(), 2u);
    for (const std::string& png : pages) {
        // The checks below read up to byte 23: 8 of signature, 4 of chunk length, 4 of chunk type,
        // then width at 16 and height at 20.
        ASSERT_GT(png.size(), 24u);
        // Byte 0 of the signature is not a letter; the name stands in bytes 1 to 3.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Width and height in the header: 250 x 100 dots.
        auto be32 = [&](std::size_t at) {
            // PNG numbers have the high byte first. The casts matter where char is signed: the 250
            // of the width is byte 0xFA, which would otherwise widen to -6 and spoil the sum.
            return (static_cast<unsigned char>(png[at]) << 24) |
                   (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) |
                   static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), 250);
        EXPECT_EQ(be32(20), 100);
    }
}

TEST(PageCanvas, AFailingSinkFailsTheDocument) {
    auto canvas = PageCanvas::pdf([](std::string_view) { return Status{fail("disk full")}; },
                                  CharTable::dos(), "t");
    // Making the canvas must succeed even with a sink that refuses all bytes; the failure is
    // expected from the calls that end the page or the document.
    ASSERT_TRUE(canvas);
    (*canvas)->beginPage(1, 1);
    (*canvas)->text({0, 0, 10, 1 / 6.0, {}, "X"});
    Status ended = (*canvas)->endPage();
    Status finished = (*canvas)->finish();
    // Which of the two calls meets the sink's error is left open, as it depends on when the bytes
    // are sent. The next line takes the reason from the first that failed.
    EXPECT_FALSE(ended && finished);
    EXPECT_EQ((ended ? finished : ended).reason(), "disk full");
}

// The vectors' bars are the modules the character printer's encoder makes.
TEST(CodeVectors, BarsAreTheEncodersModules) {
    struct Case {
        Symbology s;
        std::string data;
        // White modules expected to the left of the first bar.
        int quiet;
    } cases[] = {{Symbology::Code128, "ABC-123", 10},
                 {Symbology::Code39, "TAG42", 10},
                 {Symbology::Ean13, "590123412345", 11},
                 {Symbology::UpcA, "03600029145", 9},
                 {Symbology::Interleaved2of5, "123456", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        BarcodeEncoder encoder;
        BarcodeModules modules;
        ASSERT_TRUE(encoder.encode(c.s, c.data, modules));
        auto v = codeVectors({c.s, CodeKind::qr, 'M', 40}, c.data);
        ASSERT_TRUE(v) << v.reason();
        EXPECT_EQ(v->quiet, c.quiet);
        // Fatal, because the loop below indexes the rectangles by the number of bars.
        ASSERT_EQ(v->rects.size(), modules.bars.size());
        for (std::size_t i = 0; i < modules.bars.size(); ++i) {
            // The encoder counts from the first bar, the vectors from the edge of the quiet zone:
            // a Code 128 bar at 0 stands at x = 10.
            EXPECT_DOUBLE_EQ(v->rects[i].x, c.quiet + modules.bars[i].start);
            EXPECT_DOUBLE_EQ(v->rects[i].width, modules.bars[i].width);
            EXPECT_LE(v->rects[i].y + v->rects[i].height, 40 + 1e-9);
        }
        EXPECT_DOUBLE_EQ(v->height, 40);
    }
    for (CodeKind kind : {CodeKind::qr, CodeKind::dataMatrix}) {
        auto matrix = encodeMatrix(kind, "https://example.org/42", 'Q');
        auto v = codeVectors({std::nullopt, kind, 'Q', 0}, "https://example.org/42");
        ASSERT_TRUE(matrix && v);
        const int q = matrix->quietZone();
        EXPECT_EQ(v->width, matrix->withQuiet());
        EXPECT_EQ(v->height, matrix->withQuiet());
        // Every module dark in the matrix is under one rectangle, no other.
        for (int r = 0; r < matrix->size; ++r)
            for (int col = 0; col < matrix->size; ++col) {
                // A module is tested at its middle, clear of the edges where rectangles meet: with
                // a quiet zone of 4, column 0 is tested at 4.5. One rectangle may therefore cover
                // several modules.
                bool covered = false;
                for (const ModuleRect& m : v->rects)
                    covered |= m.x <= q + col + 0.5 && q + col + 0.5 <= m.x + m.width &&
                               m.y <= q + r + 0.5 && q + r + 0.5 <= m.y + m.height;
                EXPECT_EQ(covered, matrix->at(r, col)) << r << "," << col;
            }
    }
}

TEST(CodeVectors, NominalModulesInWholeDots) {
    SymbolSpec code128{Symbology::Code128, CodeKind::qr, 'M', 0};
    SymbolSpec ean{Symbology::Ean13, CodeKind::qr, 'M', 0};
    SymbolSpec qr{std::nullopt, CodeKind::qr, 'M', 0};
    // Without a resolution the size is the plain nominal one; with it, a whole number of dots. At
    // 203 dpi 0.010 inch is 2.03 dots, giving 2, and 0.33 mm is 2.64, giving 3.
    EXPECT_DOUBLE_EQ(nominalModule(code128, std::nullopt), 0.010);
    EXPECT_NEAR(nominalModule(ean, std::nullopt) * 25.4, 0.33, 1e-12);
    EXPECT_DOUBLE_EQ(nominalModule(code128, 203), 2.0 / 203);
    EXPECT_DOUBLE_EQ(nominalModule(ean, 203), 3.0 / 203);
    EXPECT_DOUBLE_EQ(nominalModule(qr, 300), 6.0 / 300);
    EXPECT_DOUBLE_EQ(nominalModule(code128, 72), 1.0 / 72);
    // 0.1234 x 300 is 37.02, so 37 dots.
    EXPECT_DOUBLE_EQ(snapToDots(0.1234, 300), 37.0 / 300);
    EXPECT_DOUBLE_EQ(snapToDots(0.1234, std::nullopt), 0.1234);
}

TEST(CodeVectors, DrawnCodesScan) {
    if (!test::haveTool("zbarimg") || !test::haveTool("dmtxread") || !test::haveTool("pdftoppm"))
        GTEST_SKIP() << "zbar-tools, dmtx-utils or poppler-utils is not installed";
    TempDir dir;
    struct Code {
        SymbolSpec spec;
        std::string data;
    } codes[] = {{{Symbology::Code128, CodeKind::qr, 'M', 40}, "TAG-00042"},
                 {{Symbology::Ean13, CodeKind::qr, 'M', 60}, "590123412345"},
                 {{std::nullopt, CodeKind::qr, 'M', 0}, "QR 42"},
                 {{std::nullopt, CodeKind::dataMatrix, 'M', 0}, "DM42"}};
    writePdf("codes.pdf", 4, 4, [&](PageCanvas& c) {
        double y = 0.1;
        for (const Code& code : codes) {
            auto v = codeVectors(code.spec, code.data);
            ASSERT_TRUE(v) << v.reason();
            // Inches a module, which turns the rectangles' module units into page units: a Code
            // 128 of 40 modules is 40 x 2/203, about 0.39 inch tall.
            const double x = nominalModule(code.spec, 203);
            for (const ModuleRect& r : v->rects)
                c.fill({0.1 + r.x * x, y + r.y * x, r.width * x, r.height * x});
            y += v->height * x + 0.2;
        }
    });
    // Drawn at 300 dpi though the modules are whole dots at 203: a Code 128 module is about 2.96
    // pixels, so the codes must scan without edges that fall on pixels.
    auto pictures = test::drawPdf("codes.pdf", 300, dir.path / "p");
    ASSERT_EQ(pictures.size(), 1u);
    auto read = test::readCodes(pictures, 1);
    // Sorted so that the order in which the codes are found does not matter; the list below is in
    // byte order too. The EAN-13 reads back with its check digit, 7, added.
    std::sort(read.begin(), read.end());
    std::vector<std::string> want = {"5901234123457", "DM42", "QR 42", "TAG-00042"};
    EXPECT_EQ(read, want);
}

} // namespace
} // namespace tagwell

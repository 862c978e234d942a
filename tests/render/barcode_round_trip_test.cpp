// Barcodes printed by the label composition, read back into a picture of
// round dots and decoded with zbar: what a scanner would read, for every
// symbology on every bundled profile that prints graphics.
#include "decode_support.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "profile/bit_image.h"
#include "render/bar_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace tagwell::test {
namespace {

const char* const kGraphicsProfiles[] = {"epson-fx-9pin", "epson-lq-24pin", "epson-lq-852",
                                         "epson-lq-866", "ibm-proprinter"};

// Five lines: a heading, the barcode over lines 2 and 3, two lines of text.
LabelDesign tag(const std::string& styles, const std::string& text) {
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "Y", "", "PROPERTY OF ACME"};
    d.line(2) = {"1", "Y", styles, text};
    d.line(3) = {"1", "Y", "", ""};
    d.line(4) = {"3", "Y", "", "If found, please return"};
    d.line(5) = {"3", "Y", "", "to the front desk"};
    return d;
}

struct Printed {
    std::string bytes;
    RenderedPicture picture;
};

Printed print(LabelDesign design, const PrinterProfile& p, std::int16_t count, int across,
              std::optional<MergeFile> merge = std::nullopt,
              const std::function<void(std::string&)>& spoil = {}) {
    PrintRun run;
    run.labelCount = count;
    run.across = across;
    if (merge) run.merge = findMergeDirective(design);
    Printed out;
    out.bytes = composeRunBytes(design, run, p, std::move(merge));
    if (spoil) spoil(out.bytes);
    RenderOptions o;
    o.dpi = 300;
    o.rows = 50;
    o.across = across;
    out.picture = renderBytes(out.bytes, p, o);
    return out;
}

// Every symbol's data, row by row and left to right; zbar gives UPC-A as
// EAN-13 with a leading 0 where it is not told otherwise.
std::vector<std::string> decoded(const RenderedPicture& pic) {
    auto found = decodeSymbols(pic, Decoders::zbar);
    if (!found) throw std::runtime_error(found.reason());
    std::vector<ReadSymbol> read = *found;
    std::sort(read.begin(), read.end(), [](const ReadSymbol& a, const ReadSymbol& b) {
        return a.area.row != b.area.row ? a.area.row < b.area.row : a.area.column < b.area.column;
    });
    std::vector<std::string> out;
    for (const ReadSymbol& r : read)
        out.push_back(r.symbol.decoded ? r.symbol.data : "(none)");
    return out;
}

// The images of a stream: where each image command's data begins and how
// many columns it has.
struct ImageAt {
    std::size_t data;
    std::size_t columns;
};
std::vector<ImageAt> images(const std::string& s, const BitImageMode& mode) {
    std::vector<ImageAt> out;
    for (std::size_t at = s.find(mode.command); at != std::string::npos;
         at = s.find(mode.command, at + 1)) {
        std::size_t p = at + mode.command.size();
        auto n = static_cast<std::size_t>(static_cast<unsigned char>(s[p])) +
                 256u * static_cast<unsigned char>(s[p + 1]);
        out.push_back({p + 2, n});
    }
    return out;
}

// On a 9-pin head every band of bars prints twice, 1/216 inch apart: each
// strike's images again after CR and ESC J 1. The fault names the first
// band struck once.
std::string strikeFault(const std::string& s, const BitImageMode& mode) {
    if (mode.head == 24) return {};
    const std::vector<ImageAt> all = images(s, mode);
    const std::string again = "\r\x1bJ\x01";
    std::size_t struck = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        // The images of one strike follow one another, blanks alone between them.
        auto blanksOnly = [&](std::size_t from, std::size_t to) {
            return from <= to && s.find_first_not_of(' ', from) >= to;
        };
        std::size_t last = k;
        while (last + 1 < all.size() && blanksOnly(all[last].data + all[last].columns,
                                                   all[last + 1].data - 2 - mode.command.size()))
            ++last;
        const std::size_t end = all[last].data + all[last].columns;
        const std::size_t n = last - k + 1;
        bool twice = s.compare(end, again.size(), again) == 0 && last + n < all.size();
        for (std::size_t j = 0; twice && j < n; ++j) {
            const ImageAt& a = all[k + j];
            const ImageAt& b = all[last + 1 + j];
            twice =
                a.columns == b.columns && s.compare(a.data, a.columns, s, b.data, b.columns) == 0;
        }
        if (!twice) return "band " + std::to_string(struck + 1) + " is struck once";
        ++struck;
        k = last + n;
    }
    return struck == 0 ? "no bands" : "";
}

Symbology symbologyOf(const LabelDesign& d) {
    for (int n = 1; n <= d.lineCount; ++n)
        if (auto kind = readLineKind(d.line(n).styles.field()); kind && kind->barcode)
            return kind->barcode->symbology;
    return Symbology::Code128;
}

// The geometric check of every symbol: bars ink from top to bottom, the
// symbology's own quiet zones white and on the label, Code 39 and
// Interleaved 2 of 5 wide elements at least 2.2 times the narrow as the
// dots print them, 9-pin bands struck twice, rows an inch apart. Returns
// the faults, joined.
std::string geometry(const Printed& printed, const PrinterProfile& p, Symbology symbology) {
    const BitImageMode mode = *bitImageMode(p);
    const double x = static_cast<double>(barcodeModuleColumns(mode.dpi)) / mode.dpi;
    // The standards' quiet zones, in X: left and right.
    const std::map<Symbology, std::pair<int, int>> quietZones = {
        {Symbology::Code128, {10, 10}},
        {Symbology::Code39, {10, 10}},
        {Symbology::Interleaved2of5, {10, 10}},
        {Symbology::Ean13, {11, 7}},
        {Symbology::Ean8, {7, 7}},
        {Symbology::UpcA, {9, 9}}};
    const auto [left, right] = quietZones.at(symbology);
    std::string faults;
    for (const SymbolArea& s : printed.picture.symbols) {
        for (const std::string& f : checkBars(printed.picture, s, x, left, right).faults)
            faults += f + "; ";
        if (symbology == Symbology::Code39 || symbology == Symbology::Interleaved2of5)
            for (const std::string& f : checkWideToNarrow(printed.picture, s, 2.2).faults)
                faults += f + "; ";
    }
    if (std::string f = strikeFault(printed.bytes, mode); !f.empty()) faults += f + "; ";
    for (const std::string& f : checkRowPitch(printed.picture).faults)
        faults += f + "; ";
    return faults;
}

struct Symbol {
    const char* styles;
    const char* text;
    const char* reads; // as zbar reports it, check digit added
};
const Symbol kFixed[] = {
    {"#", "ACME-42", "ACME-42"},
    {"*", "ACME-42", "ACME-42"},
    {"3", "400638133393", "4006381333931"},
    {"8", "1234567", "12345670"},
    {"8", "96385074", "96385074"}, // with its check digit: still an EAN-8
    {"U", "03600029145", "036000291452"},
    {"2", "123456", "123456"},
};

TEST(BarcodeRoundTrip, EverySymbologyOnEveryProfileReadsBackOneAndTwoAcross) {
    for (const char* name : kGraphicsProfiles) {
        const PrinterProfile p = bundled(name);
        for (const Symbol& s : kFixed)
            for (int across : {1, 2}) {
                SCOPED_TRACE(std::string(name) + ", " + s.text + ", " + std::to_string(across) +
                             " across");
                Printed printed = print(tag(s.styles, s.text), p, 4, across);
                std::vector<std::string> got = decoded(printed.picture);
                ASSERT_EQ(got.size(), 4u);
                for (std::string& g : got)
                    if (g.size() == 13 && std::string(s.reads).size() == 12 && g[0] == '0')
                        g.erase(0, 1);
                for (const std::string& g : got)
                    EXPECT_EQ(g, s.reads);
                EXPECT_EQ(geometry(printed, p, symbologyOf(tag(s.styles, s.text))), "");
            }
    }
}

TEST(BarcodeRoundTrip, SerialsAndMergedRecordsReadBackLabelByLabel) {
    for (const char* name : kGraphicsProfiles) {
        SCOPED_TRACE(name);
        const PrinterProfile p = bundled(name);
        // A serial field, two across: each label its own number.
        Printed serial = print(tag("#", "NPL-|00007|"), p, 4, 2);
        EXPECT_EQ(decoded(serial.picture),
                  (std::vector<std::string>{"NPL-00007", "NPL-00008", "NPL-00009", "NPL-00010"}));
        EXPECT_EQ(geometry(serial, p, Symbology::Code128), "");
        // Interleaved 2 of 5 counting up, one across.
        Printed digits = print(tag("2", "|000099|"), p, 2, 1);
        EXPECT_EQ(decoded(digits.picture), (std::vector<std::string>{"000099", "000100"}));
        // A CSV column merged into a Code 39 line.
        LabelDesign merged = tag("*", "%F=IDS.CSV %L=1");
        Printed records =
            print(merged, p, 2, 2, MergeFile::fromText("PC-0001\r\nPC-0002\r\n", MergeFormat::Csv));
        EXPECT_EQ(decoded(records.picture),
                  (std::vector<std::string>{"PC-0001", "PC-0001", "PC-0002", "PC-0002"}));
        EXPECT_EQ(geometry(records, p, Symbology::Code39), "");
    }
}

// Each label its own symbol wherever text goes: three and four across on
// the asset-tag stock, records across (a part-filled last row), and a QR
// code beside the bars; read back label by label, with the bars' geometry.
TEST(BarcodeRoundTrip, ThreeAndFourAcrossRecordsAcrossAndBesideAQrCode) {
    for (const char* name : kGraphicsProfiles) {
        for (const char* stock : {"2.5x15-16-3across.txt", "2.5x15-16-4across.txt"}) {
            const PrinterProfile p = onStock(name, stock);
            const int across = p.stock.across;
            SCOPED_TRACE(std::string(name) + " on " + stock);
            Printed serial =
                print(tag("#", "NPL-|0007|"), p, static_cast<std::int16_t>(2 * across), across);
            std::vector<std::string> want;
            for (int k = 0; k < 2 * across; ++k)
                want.push_back("NPL-" + std::string(k + 7 < 10 ? "000" : "00") +
                               std::to_string(k + 7));
            EXPECT_EQ(decoded(serial.picture), want);
            EXPECT_EQ(geometry(serial, p, Symbology::Code128), "");
        }
        SCOPED_TRACE(name);
        const PrinterProfile p = bundled(name);
        LabelDesign merged = tag("*", "%F=IDS.CSV %L=1 %A");
        auto csv = [](const char* text) { return MergeFile::fromText(text, MergeFormat::Csv); };
        Printed records = print(merged, p, 1, 2, csv("PC-1\r\nPC-22\r\nPC-333\r\nPC-4444\r\n"));
        EXPECT_EQ(decoded(records.picture),
                  (std::vector<std::string>{"PC-1", "PC-22", "PC-333", "PC-4444"}));
        EXPECT_EQ(geometry(records, p, Symbology::Code39), "");
        EXPECT_EQ(decoded(print(merged, p, 1, 2, csv("PC-1\r\nPC-22\r\nPC-333\r\n")).picture),
                  (std::vector<std::string>{"PC-1", "PC-22", "PC-333"}));

        // The asset tag: a QR code of its URL and a Code 128 of its number.
        LabelDesign both = tag("#", "NPL-|0001|");
        both.line(2).center = "N";
        both.line(5) = {"1", "N", "Y", "https://nfpl.example/|0001|"};
        Printed tags = print(both, p, 2, 2);
        std::vector<std::string> got = decoded(tags.picture);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got,
                  (std::vector<std::string>{"NPL-0001", "NPL-0002", "https://nfpl.example/0001",
                                            "https://nfpl.example/0002"}));
        EXPECT_TRUE(checkRowPitch(tags.picture).ok());
    }
}

// Each bar of each band is whole modules less the one column that the ink
// spreads; the fault names the first that is not.
std::string barWidthFault(const std::string& s, const BitImageMode& mode) {
    const auto per = static_cast<std::size_t>(mode.bytesPerColumn());
    const auto x = static_cast<std::size_t>(barcodeModuleColumns(mode.dpi));
    for (const ImageAt& im : images(s, mode)) {
        for (std::size_t c = 0; c < im.columns;) {
            if (s[im.data + c * per] == 0) {
                ++c;
                continue;
            }
            std::size_t end = c;
            while (end < im.columns && s[im.data + end * per] != 0)
                ++end;
            if ((end - c + 1) % x != 0)
                return "the bar at column " + std::to_string(c) + " is " + std::to_string(end - c) +
                       " columns wide";
            c = end;
        }
    }
    return {};
}

// The checks must see faults that zbar reads through, or they prove nothing.
TEST(BarcodeRoundTrip, TheChecksCatchBitsPutInWrong) {
    for (const char* name : kGraphicsProfiles) {
        SCOPED_TRACE(name);
        const PrinterProfile p = bundled(name);
        const BitImageMode mode = *bitImageMode(p);
        const auto per = static_cast<std::size_t>(mode.bytesPerColumn());
        const LabelDesign d = tag("#", "ACME-42");
        // A band's feed: 9-pin bands are struck twice, 1/216 inch apart.
        const int twice = mode.head == 24 ? 0 : 1;
        const char step = static_cast<char>(mode.bandFeeds() - twice);

        // A band fed 1/216 (or 1/180) inch too far leaves a white row; the
        // second strike 1/216 lower closes that, so it takes 1/72 there.
        auto farFeed = [&](std::string& s) {
            std::size_t at = s.find(std::string("\x1bJ") + step);
            ASSERT_NE(at, std::string::npos);
            s[at + 2] = static_cast<char>(step + 1 + 2 * twice);
        };
        EXPECT_NE(
            geometry(print(d, p, 1, 1, std::nullopt, farFeed), p, Symbology::Code128).find("seam"),
            std::string::npos);

        // The quiet zone dropped: a dot printed 0.1 inch beside the bars, as
        // an image of its own before each band's.
        auto crowd = [&](std::string& s) {
            std::vector<ImageAt> all = images(s, mode);
            for (auto im = all.rbegin(); im != all.rend(); ++im) {
                std::size_t first = 0;
                while (first < im->columns && s[im->data + first * per] == 0)
                    ++first;
                // The blanks before the image, at 10 cpi, and the CR before
                // them; ESC U 1 may stand between the blanks and the image.
                std::size_t cr = im->data - 2 - mode.command.size();
                if (s.compare(cr - 3, 3, "\x1bU\x01") == 0) cr -= 3;
                std::size_t blanks = 0;
                while (s[cr - 1] == ' ')
                    --cr, ++blanks;
                const auto column = blanks * static_cast<std::size_t>(mode.dpi / 10) + first;
                const auto at = column - static_cast<std::size_t>(mode.dpi / 10);
                std::string stray = "\r" + mode.command;
                stray += static_cast<char>((at + 1) & 0xFF);
                stray += static_cast<char>((at + 1) >> 8);
                stray += std::string(at * per, '\0');
                stray += s.substr(im->data + first * per, per);
                s.insert(cr - 1, stray);
            }
        };
        EXPECT_NE(geometry(print(d, p, 1, 1, std::nullopt, crowd), p, Symbology::Code128)
                      .find("quiet zone"),
                  std::string::npos);

        // An EAN-13 moved a module to the left: 10 X of white left of its
        // bars, where it asks 11.
        const std::size_t x = static_cast<std::size_t>(barcodeModuleColumns(mode.dpi));
        auto shift = [&](std::string& s) {
            std::vector<ImageAt> all = images(s, mode);
            for (auto im = all.rbegin(); im != all.rend(); ++im) {
                s.erase(im->data, x * per);
                const std::size_t n = im->columns - x;
                s[im->data - 2] = static_cast<char>(n & 0xFF);
                s[im->data - 1] = static_cast<char>(n >> 8);
            }
        };
        // Not centred, each symbology's own quiet zone begins at the label's edge.
        for (const Symbol& sym : kFixed) {
            LabelDesign left = tag(sym.styles, sym.text);
            left.line(2).center = "N";
            EXPECT_EQ(geometry(print(left, p, 1, 1), p, symbologyOf(left)), "") << sym.text;
        }
        LabelDesign ean = tag("3", "400638133393");
        ean.line(2).center = "N";
        EXPECT_NE(geometry(print(ean, p, 1, 1, std::nullopt, shift), p, Symbology::Ean13)
                      .find("quiet zone left of the bars runs"),
                  std::string::npos);

        // The second strike left out.
        auto once = [&](std::string& s) {
            const std::string again = "\r\x1bJ\x01";
            std::size_t at = s.find(again);
            ASSERT_NE(at, std::string::npos);
            std::size_t end = s.find('\r', at + again.size());
            if (s.compare(end - 3, 3, std::string("\x1bU\0", 3)) == 0) end -= 3;
            s.erase(at, end - at);
        };
        if (twice) {
            EXPECT_NE(geometry(print(d, p, 1, 1, std::nullopt, once), p, Symbology::Code128)
                          .find("struck once"),
                      std::string::npos);
        }

        // A bar one column too wide: its width is no longer whole modules
        // less the column the ink spreads.
        auto widen = [&](std::string& s) {
            for (const ImageAt& im : images(s, mode)) {
                std::size_t c = 0;
                while (c < im.columns && s[im.data + c * per] == 0)
                    ++c;
                while (c < im.columns && s[im.data + c * per] != 0)
                    ++c;
                for (std::size_t k = 0; k < per; ++k)
                    s[im.data + c * per + k] = s[im.data + (c - 1) * per + k];
            }
        };
        std::string spoilt = print(d, p, 1, 1, std::nullopt, widen).bytes;
        EXPECT_NE(barWidthFault(spoilt, mode), "");
        EXPECT_EQ(barWidthFault(print(d, p, 1, 1).bytes, mode), "");
    }
}

} // namespace
} // namespace tagwell::test

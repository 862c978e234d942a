// Labels with a 2D code beside their text, as a run prints them: the stream
// read back into a picture and every label's code decoded.
#include "decode_support.h"
#include "label/line_kind.h"
#include "print/code_line.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "textio/char_table.h"

#include <gtest/gtest.h>

namespace tagwell::test {
namespace {

LabelDesign assetTag(const std::string& codeStyles, const std::string& data) {
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "Y", "", "PROPERTY OF"};
    d.line(2) = {"1", "Y", "", "NORTHFIELD LIBRARY"};
    d.line(3) = {"1", "Y", "", "Asset No. |0001|"};
    d.line(4) = {"1", "N", "", ""};
    d.line(5) = {"1", "N", codeStyles, data};
    return d;
}

std::string join(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults)
        out += f + "; ";
    return out;
}

// The place of every symbol of the picture on its label: quiet zone, 1/16
// inch of label beyond it across, centred up and down. The faults, joined.
std::string codeMargins(const RenderedPicture& pic, const LabelDesign& d, const PrinterProfile& p) {
    const int line = codeLineOf(d);
    if (line == 0) return "no 2D code in the design";
    const std::optional<MatrixKind> spec = readLineKind(d.line(line).styles.field())->code;
    const CodeGraphics g = *codeGraphicsFor(p);
    const int quiet = spec->kind == CodeKind::qr ? 4 : 1; // the standards'
    std::string faults;
    for (const SymbolArea& s : pic.symbols) {
        // Bars beside the code are no 2D symbol: theirs is the bars' check.
        const InkArea& a = s.inches;
        if (a.right - a.left > 1.5 * (a.bottom - a.top)) continue;
        faults += join(
            checkCodeMargins(pic, s, quiet * g.moduleWidth(), quiet * g.moduleHeight(), 1.0 / 16)
                .faults);
    }
    return faults;
}

// The run drawn as the preview draws it, every row's codes decoded.
std::vector<std::string> decodedRun(LabelDesign d, const PrinterProfile& p, long count, int across,
                                    std::string* problem = nullptr,
                                    std::optional<MergeFile> merge = std::nullopt) {
    PrintRun run;
    run.labelCount = static_cast<std::int32_t>(count);
    run.across = across;
    if (merge) run.merge = findMergeDirective(d);
    RunRows rows(d, run, p, merge);
    RenderOptions o;
    o.dpi = 300;
    o.rows = 10;
    o.across = across;
    o.rowsByCaller = true;
    LabelRenderer r(p, consoleGlyphs(), o);
    std::string bytes;
    RunEnd end = composeRows(rows, p, 1, bytes, [&](const RunRows&) {
        r.feed(bytes);
        bytes.clear();
        r.endRow();
        return true;
    });
    if (problem) *problem = end == RunEnd::Refused ? rows.fault().reason : "";
    RenderedPicture pic = r.finish();
    EXPECT_EQ(codeMargins(pic, d, p), "") << p.printerName;
    auto read = decodeSymbols(pic);
    if (!read) throw std::runtime_error(read.reason());
    std::vector<std::string> out;
    for (const ReadSymbol& s : *read)
        out.push_back(s.symbol.decoded ? s.symbol.data : "(none)");
    EXPECT_TRUE(checkRowPitchOf(pic)) << p.printerName;
    return out;
}

TEST(CodeLabel, EveryGraphicsProfileRoundTripsSerialCodesOneAndTwoAcross) {
    for (const char* name :
         {"epson-fx-9pin", "epson-lq-24pin", "epson-lq-852", "epson-lq-866", "ibm-proprinter"}) {
        const PrinterProfile p = bundled(name);
        struct Case {
            const char* styles;
            const char* prefix; // what fits the level's symbol at 25 x 25
        } cases[] = {{"Y", "https://tag.example/a/"}, {"Y-", "https://tag.example/a/"},
                     {"Y+", "tag.example/"},          {"Y++", "ASSET-"},
                     {"Z", "https://tag.example/a/"}, {"Y>", "https://tag.example/a/"}};
        for (const Case& c : cases)
            for (int across : {1, 2}) {
                std::vector<std::string> want;
                for (int i = 1; i <= 4; ++i)
                    want.push_back(c.prefix + std::string("000") + std::to_string(i));
                EXPECT_EQ(
                    decodedRun(assetTag(c.styles, c.prefix + std::string("|0001|")), p, 4, across),
                    want)
                    << name << " " << c.styles << " " << across << " across";
            }
    }
}

// A CSV column merged into the code's line: every label its record's URL.
TEST(CodeLabel, MergedRecordsRoundTripOneAndTwoAcross) {
    const std::vector<std::string> urls = {"https://nfpl.example/a/17", "https://nfpl.example/b/23",
                                           "https://nfpl.example/c/5", "https://nfpl.example/d/9"};
    std::string csv;
    for (const std::string& u : urls)
        csv += u + "\r\n";
    for (const char* name :
         {"epson-fx-9pin", "epson-lq-24pin", "epson-lq-852", "epson-lq-866", "ibm-proprinter"}) {
        const PrinterProfile p = bundled(name);
        for (int across : {1, 2}) {
            std::vector<std::string> want;
            for (const std::string& u : urls)
                want.insert(want.end(), static_cast<std::size_t>(across), u);
            EXPECT_EQ(decodedRun(assetTag("Y", "%F=URLS.CSV %L=1"), p, across, across, nullptr,
                                 MergeFile::fromText(csv, MergeFormat::Csv)),
                      want)
                << name << " " << across << " across";
        }
    }
}

// Wherever text goes, codes go: three and four across on the asset-tag
// stock, records across, and on the 4 x 1-7/16 in stock the larger symbol
// its height holds, alone and beside a barcode; every label its own code.
TEST(CodeLabel, ThreeAndFourAcrossRecordsAcrossAndTheTallerStockRoundTrip) {
    const std::vector<std::string> urls = {"https://nfpl.example/a/17", "https://nfpl.example/b/23",
                                           "https://nfpl.example/c/5", "https://nfpl.example/d/9"};
    std::string csv;
    for (const std::string& u : urls)
        csv += u + "\r\n";
    // 41 bytes: a 29 x 29 QR code at M, more than a 15/16-inch label holds.
    const std::string longUrl = "https://nfpl.example/assets/tag/00|00001|";
    for (const char* name :
         {"epson-fx-9pin", "epson-lq-24pin", "epson-lq-852", "epson-lq-866", "ibm-proprinter"}) {
        for (const char* stock : {"2.5x15-16-3across.txt", "2.5x15-16-4across.txt"}) {
            const PrinterProfile p = onStock(name, stock);
            const int across = p.stock.across;
            std::vector<std::string> want;
            for (int i = 1; i <= 2 * across; ++i)
                want.push_back("A-000" + std::to_string(i));
            for (const char* styles : {"Y", "Z>"})
                EXPECT_EQ(decodedRun(assetTag(styles, "A-|0001|"), p, 2 * across, across), want)
                    << name << " on " << stock << " " << styles;
        }
        const PrinterProfile p = bundled(name);
        EXPECT_EQ(decodedRun(assetTag("Y", "%F=URLS.CSV %L=1 %A"), p, 1, 2, nullptr,
                             MergeFile::fromText(csv, MergeFormat::Csv)),
                  urls)
            << name << " records across";

        const PrinterProfile tall = onStock(name, "4x1-7-16-1across.txt");
        LabelDesign big = assetTag("Y", longUrl);
        big.lineCount = 8;
        std::string problem;
        EXPECT_EQ(decodedRun(big, tall, 2, 1, &problem),
                  (std::vector<std::string>{"https://nfpl.example/assets/tag/0000001",
                                            "https://nfpl.example/assets/tag/0000002"}))
            << name << " " << problem;
        // Beside a Code 128 of the asset number, still the larger symbol.
        big.line(6) = {"1", "N", "#", "NPL-|0001|"};
        std::vector<std::string> read = decodedRun(big, tall, 1, 1, &problem);
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read,
                  (std::vector<std::string>{"NPL-0001", "https://nfpl.example/assets/tag/0000001"}))
            << name << " " << problem;
    }
}

// Text beyond ASCII, typed in the printer's table: what ISO 8859-1 holds
// goes in as such, the rest as UTF-8 under its ECI; zbar and libdmtx (the
// preview's readers) give the text typed, QR code and Data Matrix alike.
TEST(CodeLabel, TextInEveryScriptReadsBackAsTyped) {
    struct Script {
        int table;
        const char* text; // UTF-8, every letter in the table
    } scripts[] = {
        {850, "Zürich-Genève"}, {852, "Łódź-Kraków"}, {737, "Αθήνα-Πάτρα"}, {866, "Москва-Омск"}};
    for (const char* name :
         {"epson-fx-9pin", "epson-lq-24pin", "epson-lq-852", "epson-lq-866", "ibm-proprinter"}) {
        for (const Script& script : scripts) {
            PrinterProfile p = bundled(name);
            p.charTable = CharTable::find(script.table);
            ASSERT_NE(p.charTable, nullptr);
            const std::string typed = Utf8ToTable(*p.charTable, true).convert(script.text);
            ASSERT_EQ(typed.find('?'), std::string::npos) << script.text;
            for (const char* styles : {"Y", "Z"})
                EXPECT_EQ(decodedRun(assetTag(styles, typed), p, 2, 2),
                          std::vector<std::string>(2, script.text))
                    << name << " " << script.table << " " << styles;
        }
    }
}

// The margin check must see a symbol put where the label's edge or its
// height would cut into its quiet zone, or the runs above prove nothing.
TEST(CodeLabel, TheMarginCheckSeesASymbolAtTheEdgeOrOffCentre) {
    for (const char* name : {"epson-fx-9pin", "epson-lq-24pin", "ibm-proprinter"}) {
        const PrinterProfile p = bundled(name);
        const CodeGraphics g = *codeGraphicsFor(p);
        // 21 x 21 modules, with its quiet zone alone from the label's corner.
        auto m = encodeMatrix(CodeKind::qr, "A-1");
        ASSERT_TRUE(m);
        RenderedPicture pic = renderStream(symbolStream(*m, g, p), p);
        ASSERT_EQ(pic.symbols.size(), 1u);
        const std::string faults = join(checkCodeMargins(pic, pic.symbols[0], 4 * g.moduleWidth(),
                                                         4 * g.moduleHeight(), 1.0 / 16)
                                            .faults);
        EXPECT_NE(faults.find("from the label's left edge"), std::string::npos) << name << faults;
        EXPECT_NE(faults.find("not centred"), std::string::npos) << name << faults;
    }
}

// A label narrower than the smallest symbol, its quiet zone and the margin
// refuses the code as a too-wide barcode is refused, one or two across.
TEST(CodeLabel, ALabelTooNarrowForTheCodeIsRefused) {
    struct Case {
        const char* styles;
        double width;
        int across;
        const char* says;
    } cases[] = {{"Y", 0.5, 1, "no QR code fits a label 0.50 in wide"},
                 {"Y", 0.7, 2, "no QR code fits a label 0.70 in wide"},
                 {"Z", 0.3, 1, "no Data Matrix fits a label 0.30 in wide"}};
    for (const Case& c : cases) {
        PrinterProfile p = bundled("epson-fx-9pin");
        p.stock.width = c.width;
        std::string problem;
        decodedRun(assetTag(c.styles, "A-|0001|"), p, c.across, c.across, &problem);
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.says << ": " << problem;
    }
}

TEST(CodeLabel, DataTooLongForTheLabelIsRefusedNamingTheSize) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    std::string problem;
    decodedRun(assetTag("Y++", "https://tag.example/assets/records/|0001|"), fx, 1, 1, &problem);
    EXPECT_EQ(problem.substr(0, 61),
              "the label holds a QR code of up to 25 x 25 modules: \"https://");
    EXPECT_NE(problem.find("\" needs 37 x 37 (1.25 in with its quiet zone)"), std::string::npos)
        << problem;
}

} // namespace
} // namespace tagwell::test

// The text lines beside a 2D code, and the code line's settings and data.
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/code_line.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "profile/bit_image.h"
#include "profile/printer_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tagwell {
namespace {

PrinterProfile fx() {
    return loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples" /
                              "epson-fx-9pin.cfg");
}

// The bytes of line 1 of the first row: up to its CR.
std::string firstLine(const LabelLine& line, const std::string& codeStyles) {
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = line;
    d.line(5) = {"1", "N", codeStyles, "ASSET-|0001|"};
    PrintRun run;
    run.labelCount = 1;
    std::string bytes = composeRunBytes(d, run, fx(), std::nullopt);
    return bytes.substr(0, bytes.find('\r') + 1);
}

// An asset tag: a Code 128 over lines 1 and 2, a QR code on line 5.
LabelDesign assetWithBarcode() {
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "N", "#", "NPL-|0001|"};
    d.line(2) = {"1", "N", "", ""};
    d.line(3) = {"1", "Y", "", "NORTHFIELD"};
    d.line(4) = {"1", "Y", "", "LIBRARY"};
    d.line(5) = {"1", "N", "Y", "https://nfpl.example/|0001|"};
    return d;
}

TEST(CodeLine, TextLinesTakeTheRoomTheSymbolLeaves) {
    const PrinterProfile p = fx();
    const std::string codes = p.resetCode + p.sixLpiCode;
    const std::string pica = codes + p.pitches[0].selectCode,
                      elite = codes + p.pitches[1].selectCode;
    auto blanks = [](std::size_t n) { return std::string(n, ' '); };
    // 10 cpi: 35 characters, 10 of them beside a symbol of 0.92 in and the
    // 1/16 in of label beyond it; 12 cpi: 42, 12 of them.
    struct Case {
        const char* what;
        LabelLine line;
        const char* styles;
        std::string bytes;
    } cases[] = {
        {"centred beside a symbol at the left",
         {"1", "Y", "", "PROPERTY OF"},
         "Y",
         pica + blanks(17) + "PROPERTY OF" + blanks(7) + "\r"},
        {"centred beside a symbol at the right",
         {"1", "Y", "", "PROPERTY OF"},
         "Y>",
         pica + blanks(7) + "PROPERTY OF" + blanks(17) + "\r"},
        // A Data Matrix of up to 26 x 26, its quiet zone and the margin:
        // 0.84 in, 9 characters.
        {"left-aligned at a Data Matrix's edge",
         {"1", "N", "", "Asset"},
         "Z",
         pica + blanks(9) + "Asset" + blanks(21) + "\r"},
        {"too long for 25, moved to 12 cpi",
         {"1", "N", "", std::string(30, 'x')},
         "Y",
         elite + blanks(12) + std::string(30, 'x') + "\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstLine(c.line, c.styles), c.bytes) << c.what;
}

TEST(CodeLine, DataZeroPaddedAndConvertedOrRefused) {
    const PrinterProfile p = fx();
    EXPECT_EQ(*codeData("  https://x.example/|0001|  ", 7, p), "https://x.example/0007");
    EXPECT_EQ(*codeData("Caf\x82 |00|", 12, p), "Caf\xc3\xa9 12"); // CP437 e-acute
    EXPECT_EQ(*codeData("no serial here", std::nullopt, p), "no serial here");
    auto wide = codeData("ID |00|", 123, p);
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.reason(), "the serial number 123 is wider than its field \"|00|\" (2 "
                             "characters), and a 2D code is never cut");
    // A negative number keeps its sign, as in a barcode.
    EXPECT_EQ(*codeData("ID |0000|", -42, p), "ID -042");
    EXPECT_EQ(*barcodeData("ID |0000|", -42), "ID -042");
    EXPECT_FALSE(codeData("   ", std::nullopt, p));
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

TEST(CodeLine, DataTooLargeIsFoundBeforeAnythingIsSent) {
    LabelDesign d;
    d.lineCount = 5;
    d.line(5) = {"1", "N", "Y", "https://northfield.example/assets/|0001|"};
    PrintRun run;
    run.labelCount = 4;
    LineFault fault = prescanBarcodes(d, run, fx(), std::nullopt, {});
    EXPECT_EQ(fault.line, 5);
    EXPECT_NE(fault.reason.find("\" needs 29 x 29 ("), std::string::npos) << fault.reason;
    d.line(5).text = "https://nfpl.example/|0001|";
    EXPECT_EQ(prescanBarcodes(d, run, fx(), std::nullopt, {}).line, 0);
}

// Records across, each label its record's text and its own serial in its
// code; a barcode beside the code, in the room the symbol leaves.
TEST(CodeLine, RecordsAcrossAndABarcodeBesidePrintLabelByLabel) {
    const PrinterProfile profile = fx();
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "N", "", "%F=TAGS %L=1 %A"};
    d.line(5) = {"1", "N", "Y", "https://nfpl.example/|0001|"};
    PrintRun run;
    run.labelCount = 1;
    run.across = 2;
    run.merge = findMergeDirective(d);
    auto records = [] { return MergeFile::fromText("A\r\nB\r\nC\r\n", MergeFormat::Lines); };
    EXPECT_EQ(prescanBarcodes(d, run, profile, records(), {}).line, 0);
    std::optional<MergeFile> file = records();
    RunRows rows(d, run, profile, file, {});
    std::vector<std::string> codes, texts;
    while (rows.next()) {
        std::string out;
        ASSERT_TRUE(rows.append(out)) << rows.fault().reason;
        for (const MatrixMark& m : rows.lastLayout().matrices)
            codes.push_back(m.data);
        for (const TextRun& r : rows.lastLayout().items.at(0).text->runs)
            texts.push_back(r.text);
    }
    EXPECT_EQ(codes,
              (std::vector<std::string>{"https://nfpl.example/0001", "https://nfpl.example/0002",
                                        "https://nfpl.example/0003"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "C"}));

    // A Code 128 beside the QR code, two across: each label's bars begin
    // past the symbol's room and end on the label.
    LabelDesign both = assetWithBarcode();
    run = PrintRun{};
    run.labelCount = 2;
    run.across = 2;
    EXPECT_EQ(prescanBarcodes(both, run, profile, std::nullopt, {}).line, 0);
    std::optional<MergeFile> none;
    RunRows tagRows(both, run, profile, none, {});
    ASSERT_TRUE(tagRows.next());
    std::string out;
    ASSERT_TRUE(tagRows.append(out)) << tagRows.fault().reason;
    const RowLayout& row = tagRows.lastLayout();
    ASSERT_EQ(row.matrices.size(), 2u);
    const BarcodeBlockLayout* bars = nullptr;
    for (const RowItem& item : row.items)
        if (item.barcode) bars = &*item.barcode;
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->symbols.size(), 2u);
    CodeRows code;
    ASSERT_TRUE(code.prepare(*readLineKind("Y")->code, 5, 5, profile));
    const int dpi = bitImageMode(profile)->dpi;
    for (const BarcodeMark& m : bars->symbols) {
        const double left = profile.stock.labelLeft(m.label);
        EXPECT_GE(m.left, left * dpi + code.room() * dpi - 1) << m.label;
        const int end = m.left + (m.quietLeft + m.modules.width + m.quietRight) * m.x;
        EXPECT_LE(end, (left + profile.stock.width) * dpi) << m.label;
    }
    EXPECT_EQ(bars->symbols[0].data, "NPL-0001");
    EXPECT_EQ(bars->symbols[1].data, "NPL-0002");
}

// A conflict of kinds refuses the run at its line, before anything is sent
// and in the print loop, with the kind reader's reason.
TEST(CodeLine, KindConflictsRefuseTheRunAtTheirLine) {
    struct Case {
        const char* line2;
        const char* line4;
        int refused; // 0: prints
    } cases[] = {
        {"Y", "", 0},  {"YZ", "", 2}, {"#Y", "", 2},  {"Y", "Z", 4},
        {"Y", "Y", 4}, {"Y_", "", 2}, {"+", "_>", 0},
    };
    const PrinterProfile profile = fx();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line2) + " / " + c.line4);
        LabelDesign d;
        d.lineCount = 5;
        for (int n = 1; n <= 5; ++n)
            d.line(n) = {"1", "N", "", "TAG"};
        d.line(2).styles = c.line2;
        d.line(4).styles = c.line4;
        PrintRun run;
        run.labelCount = 1;
        const LineFault fault = prescanBarcodes(d, run, profile, std::nullopt, {});
        EXPECT_EQ(fault.line, c.refused);
        std::optional<MergeFile> none;
        RunRows rows(d, run, profile, none, {});
        ASSERT_TRUE(rows.next());
        std::string out;
        EXPECT_EQ(rows.append(out), c.refused == 0);
        EXPECT_EQ(rows.fault().line, c.refused);
        if (c.refused) {
            EXPECT_EQ(rows.fault().reason, fault.reason);
            EXPECT_EQ(fault.reason, lineKindOf(d, c.refused).reason());
        }
    }
}

} // namespace
} // namespace tagwell

#include "print/merge_reader.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "sample_profile.h"

#include "profile/printer_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace tagwell {
namespace {

// A label of five lines: the directive (each record's line), a serial field
// and three empty lines; pitch 1 (35 characters) left-aligned.
LabelDesign mailingLabel(const std::string& directive) {
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "N", "", directive};
    d.line(2) = {"1", "N", "", "|1|"};
    return d;
}

// One row as the sample profile prints it: a name and a serial number in
// each label, "" for a blank label; labels a blank apart at 10 cpi.
std::string row(const std::vector<std::string>& names, const std::vector<int>& serials) {
    std::string first, second;
    for (std::size_t j = 0; j < names.size(); ++j) {
        if (j > 0) first += ' ', second += ' ';
        first += names[j] + std::string(35 - names[j].size(), ' ');
        std::string serial = names[j].empty() ? "   " : " " + std::to_string(serials[j]) + " ";
        second += serial + std::string(32, ' ');
    }
    return "<R><6><P1>" + first + "\r\n<R><6><P1>" + second + "\r\n" +
           "<R><6>\r\n<R><6>\r\n<R><6>\r\n\r\n";
}

std::string run(const std::string& directive, const std::string& records, int count, int across,
                long fromRow = 1) {
    PrinterProfile profile = test::sampleProfile();
    profile.stock.across = 4;
    profile.stock.gap = 0.1; // one blank at 10 cpi, as two across always had
    LabelDesign design = mailingLabel(directive);
    PrintRun printRun;
    printRun.labelCount = static_cast<std::int16_t>(count);
    printRun.across = across;
    printRun.merge = findMergeDirective(design);
    return composeRunBytes(design, printRun, profile,
                           MergeFile::fromText(records, MergeFormat::Lines), {}, fromRow);
}

TEST(RecordsAcross, ConsecutiveRecordsFillTheLabelsOfARow) {
    const std::string five = "Ann\r\nBo\r\nCy\r\nDi\r\nEd\r\n";
    struct Case {
        const char* name;
        std::string directive, records;
        int count, across;
        std::string rows;
    } cases[] = {
        {"five two across: the last right label blank", "%F=N %L=1 %A", five, 1, 2,
         row({"Ann", "Bo"}, {1, 2}) + row({"Cy", "Di"}, {3, 4}) + row({"Ed", ""}, {5})},
        {"a count repeats a record in consecutive labels", "%A %F=N %L=1", "Ann\r\nBo\r\n", 3, 2,
         row({"Ann", "Ann"}, {1, 2}) + row({"Ann", "Bo"}, {3, 4}) + row({"Bo", "Bo"}, {5, 6})},
        {"counts from the records, 0 prints none", "%F=N %N %L=1 %A",
         "2\r\nAnn\r\n0\r\nBo\r\n3\r\nCy\r\n", 1, 3,
         row({"Ann", "Ann", "Cy"}, {1, 2, 3}) + row({"Cy", "Cy", ""}, {4, 5})},
        {"four across", "%F=N %L=1 %A", five, 1, 4,
         row({"Ann", "Bo", "Cy", "Di"}, {1, 2, 3, 4}) + row({"Ed", "", "", ""}, {5})},
        {"one across numbers on through the run", "%F=N %L=1 %A", "Ann\r\nBo\r\n", 1, 1,
         row({"Ann"}, {1}) + row({"Bo"}, {2})},
        {"an empty file prints the directive", "%F=N %L=1 %A", "", 3, 2,
         row({"%F=N %L=1 %A", "%F=N %L=1 %A"}, {1, 2}) + row({"%F=N %L=1 %A", ""}, {3})},
        {"reading nothing and printing nothing ends", "%F=N %A", "x\r\n", -1, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.directive, c.records, c.count, c.across), c.rows + "<R>") << c.name;
}

TEST(RecordsAcross, WithoutTheMarkerEveryLabelOfARowIsTheSameRecord) {
    EXPECT_EQ(run("%F=N %L=1", "Ann\r\nBo\r\n", 3, 2, 1),
              row({"Ann", "Ann"}, {1, 2}) + row({"Ann", "Ann"}, {3, 4}) +
                  row({"Bo", "Bo"}, {1, 2}) + row({"Bo", "Bo"}, {3, 4}) + "<R>");
}

TEST(RecordsAcross, RowsCountThroughTheRunForFromRow) {
    EXPECT_EQ(run("%F=N %L=1 %A", "Ann\r\nBo\r\nCy\r\nDi\r\nEd\r\n", 1, 2, 3),
              row({"Ed", ""}, {5}) + "<R>");
}

TEST(RecordsAcross, ThePitchFitsTheLongestTextOfTheRow) {
    // 36 characters do not fit pitch 1 (35): both labels of that row move
    // to pitch 2 (42), the next row stays at pitch 1.
    const std::string longName(36, 'L');
    std::string out = run("%F=N %L=1 %A", longName + "\r\nBo\r\nCy\r\n", 1, 2);
    std::string at12 =
        "<R><6><P2>" + longName + std::string(6, ' ') + " " + "Bo" + std::string(40, ' ') + "\r\n";
    EXPECT_EQ(out.substr(0, at12.size()), at12);
    EXPECT_NE(out.find("<R><6><P1>Cy "), std::string::npos);
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

// Each label of a row carries its own barcode: records across its record's
// (a blank label of the last row none), three across its own serial number.
TEST(RecordsAcross, EachLabelCarriesItsOwnBarcode) {
    const PrinterProfile profile = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                                      "examples/epson-fx-9pin.cfg");
    struct Case {
        const char* line1;
        const char* records; // none: no merge
        int count, across;
        std::vector<std::vector<std::string>> rows; // each row's symbols, left to right
    } cases[] = {
        {"%F=N %L=1 %A", "A-1\r\nB-2\r\nC-3\r\n", 1, 2, {{"A-1", "B-2"}, {"C-3"}}},
        {"T|01|", nullptr, 6, 3, {{"T01", "T02", "T03"}, {"T04", "T05", "T06"}}},
        {"T|01|", nullptr, 4, 4, {{"T01", "T02", "T03", "T04"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line1);
        LabelDesign design;
        design.lineCount = 4;
        design.line(1) = {"1", "N", "#", c.line1};
        design.line(2) = {"1", "N", "", ""};
        design.line(3) = {"1", "Y", "", "TAG"};
        PrintRun run;
        run.labelCount = static_cast<std::int16_t>(c.count);
        run.across = c.across;
        run.merge = findMergeDirective(design);
        auto records = [&] {
            std::optional<MergeFile> file;
            if (c.records) file = MergeFile::fromText(c.records, MergeFormat::Lines);
            return file;
        };
        EXPECT_EQ(prescanBarcodes(design, run, profile, records()).line, 0);
        std::optional<MergeFile> file = records();
        RunRows rows(design, run, profile, file);
        std::vector<std::vector<std::string>> got;
        while (rows.next()) {
            std::string out;
            ASSERT_TRUE(rows.append(out)) << rows.fault().reason;
            const BarcodeBlockLayout& block = *rows.lastLayout().items.at(0).barcode;
            got.emplace_back();
            int start = -1;
            for (const BarcodeMark& m : block.symbols) {
                got.back().push_back(m.data);
                EXPECT_GT(m.labelStart, start) << "each on a label right of the last";
                start = m.labelStart;
            }
        }
        EXPECT_EQ(got, c.rows);
    }
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

// The serial file is written back from lastSerial: it is the number of the
// row's last label, a part-filled last row too.
TEST(RecordsAcross, TheLastSerialIsThatOfTheRowsLastFilledLabel) {
    struct Case {
        int across;
        std::vector<int> last; // a row's last serial, row by row
    } cases[] = {{1, {1, 2, 3, 4, 5}}, {2, {2, 4, 5}}, {3, {3, 5}}, {4, {4, 5}}};
    for (const Case& c : cases) {
        PrinterProfile profile = test::sampleProfile();
        profile.stock.across = 4;
        LabelDesign design = mailingLabel("%F=N %L=1 %A");
        PrintRun printRun;
        printRun.labelCount = 1;
        printRun.across = c.across;
        printRun.merge = findMergeDirective(design);
        std::optional<MergeFile> merge =
            MergeFile::fromText("Ann\r\nBo\r\nCy\r\nDi\r\nEd\r\n", MergeFormat::Lines);
        RunRows rows(design, printRun, profile, merge);
        std::vector<int> last;
        while (rows.next())
            last.push_back(static_cast<int>(rows.lastSerial()->clampedInt64()));
        EXPECT_EQ(last, c.last) << c.across << " across";
    }
}

} // namespace
} // namespace tagwell

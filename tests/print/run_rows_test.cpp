#include "print/run_rows.h"

#include "print/merge_reader.h"
#include "print/merge_source.h"
#include "profile/printer_profile.h"
#include "sample_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tagwell {
namespace {

struct Step {
    long pass, row, runRow;
    int labels;
    std::string first; // line 1 as the row prints it
    friend bool operator==(const Step&, const Step&) = default;
};

std::vector<Step> steps(const std::string& line1, const std::string& records, int count,
                        int across) {
    const PrinterProfile profile = test::sampleProfile();
    LabelDesign design;
    design.lineCount = 2;
    design.line(1) = {"1", "N", "", line1};
    design.line(2) = {"1", "N", "", "END"};
    PrintRun run;
    run.labelCount = static_cast<std::int16_t>(count);
    run.across = across;
    run.merge = findMergeDirective(design);
    std::optional<MergeFile> merge;
    if (run.merge.directiveLine) merge = MergeFile::fromText(records, MergeFormat::Lines);
    RunRows rows(design, run, profile, merge);
    std::vector<Step> out;
    while (rows.next()) {
        std::string bytes;
        EXPECT_TRUE(rows.append(bytes));
        const std::string text = bytes.substr(10, bytes.find(' ', 10) - 10); // after <R><6><P1>
        out.push_back({rows.pass(), rows.row(), rows.runRow(), rows.labels(), text});
    }
    EXPECT_TRUE(rows.status());
    return out;
}

// The rows of a run, pass by pass: the count and the labels across decide
// the rows of a pass; a merge record begins each pass, and with %N its
// count is the pass's labels.
TEST(RunRows, RowsAndPassesOfARun) {
    using S = std::vector<Step>;
    struct Case {
        const char* what;
        std::string line1, records;
        int count, across;
        S want;
    } cases[] = {
        {"three labels", "A", "", 3, 1, S{{1, 1, 1, 1, "A"}, {1, 2, 2, 1, "A"}, {1, 3, 3, 1, "A"}}},
        {"three two across", "A", "", 3, 2, S{{1, 1, 1, 2, "A"}, {1, 2, 2, 2, "A"}}},
        {"one two across", "A", "", 1, 2, S{{1, 1, 1, 1, "A"}}},
        {"no labels", "A", "", 0, 1, S{}},
        {"a count below 0", "A", "", -1, 2, S{}},
        {"a record a pass", "%F=N %L=1", "Ann\r\nBo\r\n", 2, 1,
         S{{1, 1, 1, 1, "Ann"}, {1, 2, 2, 1, "Ann"}, {2, 1, 3, 1, "Bo"}, {2, 2, 4, 1, "Bo"}}},
        {"counts from the records", "%F=N %N %L=1", "2\r\nAnn\r\n0\r\nCy\r\n1\r\nBo\r\n", 9, 1,
         S{{1, 1, 1, 1, "Ann"}, {1, 2, 2, 1, "Ann"}, {3, 1, 3, 1, "Bo"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steps(c.line1, c.records, c.count, c.across), c.want) << c.what;
}

// A row laid out over the layout of the row before (as append does, so
// that its memory serves again) prints as the same row laid out afresh:
// whatever the records change (a barcode line empty in one record, texts
// of other lengths, a row of records across part-filled), nothing of the
// row before stays behind.
TEST(RunRows, ARowLaidOutOverTheLastIsTheRowLaidOutAfresh) {
    const PrinterProfile fx = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                                 "examples" / "epson-fx-9pin.cfg");
    struct Case {
        const char* what;
        std::vector<LabelLine> lines;
        std::string records;
        int count, across;
    } cases[] = {
        {"a barcode from the records, two across",
         {{"1", "N", "#_", "%F=N %L=2"}, {"1", "Y", "", ""}, {"1", "Y", "", "|0001|"}},
         "AB12\r\nx\r\n\r\nlonger text\r\nC\r\n\r\nLONGER-DATA-42\r\nz\r\n",
         1,
         2},
        {"records across, the last row part-filled",
         {{"1", "Y", "", "%F=N %L=1 %A"}, {"2", "N", "B", "No. |01|"}},
         "Ann\r\nBo\r\nCyrus Long\r\n\r\nDee\r\n",
         1,
         3},
        {"a 2D code beside the records",
         {{"1", "N", "Y", "ID-|0001|"}, {"1", "Y", "", "%F=N %L=1"}, {"1", "Y", "", "end"}},
         "first\r\n\r\na longer record\r\n",
         2,
         2},
    };
    for (const Case& c : cases) {
        LabelDesign design;
        design.lineCount = static_cast<std::int16_t>(c.lines.size());
        for (std::size_t n = 0; n < c.lines.size(); ++n)
            design.line(static_cast<int>(n) + 1) = c.lines[n];
        PrintRun run;
        run.labelCount = static_cast<std::int16_t>(c.count);
        run.across = c.across;
        run.merge = findMergeDirective(design);
        std::optional<MergeFile> merge = MergeFile::fromText(c.records, MergeFormat::Lines);
        RunRows rows(design, run, fx, merge);
        EscpEncoder overEncoder(fx), afreshEncoder(fx);
        RowLayout over;
        int count = 0;
        while (rows.next()) {
            RowLayout afresh;
            const LineFault a = rows.layOut(over), b = rows.layOut(afresh);
            EXPECT_EQ(a.line, b.line) << c.what << ", row " << rows.runRow();
            std::string overBytes, afreshBytes;
            overEncoder.row(over, overBytes);
            afreshEncoder.row(afresh, afreshBytes);
            EXPECT_EQ(overBytes, afreshBytes) << c.what << ", row " << rows.runRow();
            EXPECT_EQ(over.items.size(), afresh.items.size()) << c.what;
            ++count;
        }
        EXPECT_GE(count, 2) << c.what;
    }
}

} // namespace
} // namespace tagwell

#include "print/merge_reader.h"
#include "temp_dir.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tagwell {
namespace {

using Lines = std::vector<std::string>;

TEST(MergeReader, CountLineIsRoundedAndHeldToSixteenBits) {
    struct Case {
        const char* line;
        int count;
    } cases[] = {
        {"3", 3},   {"  3  ", 3}, {"2.5", 2}, {"3.5", 4},       {"-2", -2},
        {"4 7", 4}, {"abc", 0},   {"", 0},    {"99999", 32767}, {"-1e9", -32768},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergeCount(c.line), c.count) << c.line;
}

TEST(MergeReader, RecordsFollowOneAnother) {
    TextReader file("2\r\nA1, \"x\"\r\nA2\r\n0\nB1\nB2\n");
    MergeRecord a = readMergeRecord(file, true, 2, 12);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.lines, (Lines{"A1, \"x\"", "A2"}));
    MergeRecord b = readMergeRecord(file, true, 2, 12);
    EXPECT_TRUE(b.complete);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.lines, (Lines{"B1", "B2"}));
    EXPECT_TRUE(file.atEnd());
}

TEST(MergeReader, LinesBeyondWhatIsKeptAreConsumedButNotHeld) {
    TextReader file("a\r\nb\r\n" + std::string(100000, 'z') + "\r\nc\r\nnext\r\n");
    MergeRecord r = readMergeRecord(file, false, 4, 2);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.lines, (Lines{"a", "b"}));
    EXPECT_EQ(file.readLine(), "next");
}

TEST(MergeReader, FileEndingInsideARecordGivesWhatWasRead) {
    {
        TextReader file("A1\r\n");
        MergeRecord r = readMergeRecord(file, false, 3, 12);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.lines, (Lines{"A1"}));
    }
    {
        TextReader file("5\x1a"
                        "A1\r\n");
        MergeRecord r = readMergeRecord(file, true, 2, 12);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.count, 5);
        EXPECT_TRUE(r.lines.empty());
    }
    {
        TextReader file("");
        MergeRecord r = readMergeRecord(file, true, 1, 12);
        EXPECT_FALSE(r.count);
        EXPECT_TRUE(r.lines.empty());
    }
}

struct Read {
    std::optional<int> count;
    Lines lines;
};

// Every record of a merge file, read as the print loop reads it.
std::vector<Read> records(MergeFile file, bool readsCount, long linesPerRecord) {
    std::vector<Read> out;
    while (!file.atEnd()) {
        MergeRecord r = file.readRecord(readsCount, linesPerRecord, 12);
        out.push_back({r.count ? std::optional<int>(*r.count) : std::nullopt, r.lines});
    }
    return out;
}

bool operator==(const Read& a, const Read& b) {
    return a.count == b.count && a.lines == b.lines;
}
void PrintTo(const Read& r, std::ostream* os) {
    *os << (r.count ? std::to_string(*r.count) : "-") << ":";
    for (const auto& l : r.lines)
        *os << "[" << l << "]";
}

TEST(MergeFile, CsvRowsAreRecords) {
    const std::string spreadsheet = "Count,Name,Street,Town\r\n"
                                    "2,\"Smith, John\",\"12 \"\"High\"\" St\",Leeds\r\n"
                                    "1,\"Flat 3\r\nThe Mews\",Elm Rd\r\n"
                                    "\r\n"
                                    "3,Ng,,York,extra,fields\r\n";
    using R = std::vector<Read>;
    struct Case {
        std::string file;
        bool skipHeader, readsCount;
        long lines;
        R want;
    } cases[] = {
        {spreadsheet, true, true, 3,
         R{{2, {"Smith, John", "12 \"High\" St", "Leeds"}},
           {1, {"Flat 3 The Mews", "Elm Rd", ""}}, // a line break in a field is a blank
           {3, {"Ng", "", "York"}}}},
        {spreadsheet, false, true, 1,
         R{{0, {"Name"}}, {2, {"Smith, John"}}, {1, {"Flat 3 The Mews"}}, {3, {"Ng"}}}},
        // Without %N the first fields are the lines; LF rows, no end at the last row.
        {"Ann,1 Elm\nBob,2 Oak", false, false, 2,
         R{{{}, {"Ann", "1 Elm"}}, {{}, {"Bob", "2 Oak"}}}},
        // Blanks around a field are part of it; the byte-order mark is not.
        {"\xEF\xBB\xBF"
         "Smith, John,12 High St\r\n",
         false, false, 3, R{{{}, {"Smith", " John", "12 High St"}}}},
        // UTF-8 converted to CP437; a quote left open runs to the end of the
        // file, the line end after its last line not part of it.
        {"J\xC3\xBCrgen,\"M\xC3\xBCller\n", false, false, 2, R{{{}, {"J\x81rgen", "M\x81ller"}}}},
        {"Ann,\"Flat 3\r\nThe Mews", false, false, 2, R{{{}, {"Ann", "Flat 3 The Mews"}}}},
        {"Ann,\"Flat 3\r\n\r\n", false, false, 2, R{{{}, {"Ann", "Flat 3 "}}}},
        {"", true, true, 2, R{}},
        {"Only,a,header\r\n", true, false, 1, R{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(records(MergeFile::fromText(c.file, MergeFormat::Csv, c.skipHeader), c.readsCount,
                          c.lines),
                  c.want)
            << c.file;
}

TEST(MergeFile, PlainFilesInEitherEncoding) {
    using R = std::vector<Read>;
    // A DOS file passes byte for byte; a UTF-8 one is converted; the header
    // option changes nothing outside CSV.
    EXPECT_EQ(
        records(MergeFile::fromText("2\r\nM\x81ller \xDB\r\n", MergeFormat::Lines, true), true, 1),
        (R{{2, {"M\x81ller \xDB"}}}));
    EXPECT_EQ(records(MergeFile::fromText("J\xC3\xBCrgen M\xC3\xBCller\n\xE2\x82\xAC 5\n",
                                          MergeFormat::Lines),
                      false, 1),
              (R{{{}, {"J\x81rgen M\x81ller"}}, {{}, {"EUR 5"}}}));
}

// A file is read through for its encoding only once a byte above 127 is
// read, far into it or at its start: the records must come out as if the
// whole file had been looked at first.
TEST(MergeFile, EncodingOfTheWholeFileWhereverItsFirstHighByteLies) {
    test::TempDir dir;
    std::string ascii; // more than one read of the file
    for (int i = 0; i < 20000; ++i)
        ascii += "Customer " + std::to_string(i) + "\r\n";
    const std::string utf8 = "J\xC3\xBCrgen\r\n";
    struct Case {
        std::string file;
        MergeFormat format;
        std::string first, last; // the first record's line, the last one's
    } cases[] = {
        {ascii + utf8, MergeFormat::Lines, "Customer 0", "J\x81rgen"},
        // A DOS byte anywhere makes the whole file DOS bytes.
        {ascii + utf8 + "\x82\r\n", MergeFormat::Lines, "Customer 0", "\x82"},
        {"M\x81ller\r\n" + ascii + utf8, MergeFormat::Lines, "M\x81ller", "J\xC3\xBCrgen"},
        {"\xEF\xBB\xBF" + ascii + "Ann\r\n", MergeFormat::Lines, "Customer 0", "Ann"},
        {ascii + "J\xC3\xBCrgen,x\r\n", MergeFormat::Csv, "Customer 0", "J\x81rgen"},
    };
    for (const auto& c : cases) {
        test::writeFile("merge.txt", c.file);
        // Read alone, and with the encoding a second opening found (as a
        // run takes it from the check before it).
        for (bool taken : {false, true}) {
            auto file = MergeFile::open("merge.txt", false, c.format);
            auto other = MergeFile::open("merge.txt", false, c.format);
            ASSERT_TRUE(file && other);
            if (taken) file->takeEncoding(*other);
            std::vector<std::string> lines;
            while (!file->atEnd())
                lines.push_back(file->readRecord(false, 1, 1).lines.at(0));
            ASSERT_EQ(lines.size(),
                      static_cast<std::size_t>(std::count(c.file.begin(), c.file.end(), '\n')));
            EXPECT_EQ(lines.front(), c.first) << c.last << (taken ? ", taken" : "");
            EXPECT_EQ(lines.back(), c.last) << (taken ? "taken" : "");
            if (c.last == "\x82") {
                EXPECT_EQ(lines[lines.size() - 2], "J\xC3\xBCrgen");
            }
        }
    }
}

// A merge line of any length holds no more than the reader's limit, so
// memory stays bounded; the record after it is whole.
TEST(MergeFile, AHugeLineIsCutAndTheNextRecordIsWhole) {
    for (MergeFormat format : {MergeFormat::Lines, MergeFormat::Csv}) {
        MergeFile file = MergeFile::fromText(std::string(1 << 22, 'x') + "\r\nnext\r\n", format);
        MergeRecord first = file.readRecord(false, 1, 12);
        ASSERT_EQ(first.lines.size(), 1u);
        EXPECT_EQ(first.lines[0].size(), TextReader::kLineLimit);
        EXPECT_EQ(file.readRecord(false, 1, 12).lines, std::vector<std::string>{"next"});
    }
}

// A quote left open would hold the rest of the file in one field: once a
// field passes the limit the reading stops, failing with the line where the
// field began, and goes no further into the file. A field at the limit is
// whole, as is every field before the long one.
TEST(MergeFile, ACsvFieldPastTheLimitEndsTheReadingWithTheLineItBegan) {
    std::string rows;
    while (rows.size() < (8u << 20))
        rows += "Smith John,12 High St,Leeds\r\n";
    const std::string half(32767, 'x'); // two halves and a line break: the limit
    struct Case {
        std::string file;
        Lines read;
        long failsAt; // 0: no failure
    } cases[] = {
        {"Ann,Leeds\r\nBo,\"open quote\r\n" + rows, {"Ann"}, 2},
        // A quote closed with text after it opens again, as libcsv reads it.
        {"Ann,Leeds\r\n\r\n\"Big\" Jim,Leeds\r\n" + rows, {"Ann"}, 3},
        // Past the limit only in the line that closes the quote.
        {"Ann\r\n\"" + half + "\r\n" + half + "xx\",Leeds\r\nBo\r\n", {"Ann"}, 2},
        {"Ann\r\n\"" + half + "\r\n" + half + "x\",Leeds\r\nBo\r\n",
         {"Ann", half + " " + half + "x", "Bo"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        MergeFile file = MergeFile::fromText(c.file, MergeFormat::Csv);
        Lines read;
        while (!file.atEnd())
            read.push_back(file.readRecord(false, 1, 12).lines.at(0));
        EXPECT_EQ(read, c.read);
        if (c.failsAt == 0) {
            EXPECT_TRUE(file.status());
            continue;
        }
        ASSERT_FALSE(file.status());
        EXPECT_EQ(file.status().reason(), "the field beginning at line " +
                                              std::to_string(c.failsAt) +
                                              " is over 65536 bytes (a quote not closed?)");
        EXPECT_LT(file.consumed(), 2 * TextReader::kLineLimit);
    }
}

} // namespace
} // namespace tagwell

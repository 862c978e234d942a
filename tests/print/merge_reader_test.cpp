#include "print/merge_reader.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tagwell

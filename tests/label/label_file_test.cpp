/*
 * Checks the label file format in both directions: labelFileBytes turns a design into bytes, and
 * readLabelText, called through readText, fills a design from bytes. Most reads go into
 * oldDesign() instead of a blank design, so the tests can tell a slot or field that was read from
 * one that kept its earlier content. That matters because a failed read is not rolled back: the
 * design holds whatever had been read by then.
 */
#include "label/label_file.h"

#include "label_samples.h"
#include "temp_dir.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell {
namespace {

using test::fiveLineExample;
using test::oldDesign;
using test::TempDir;
using test::writeFile;

// The result tells whether the whole label was read. On false the design may still have changed,
// so callers compare its content as well.
bool readText(const std::string& bytes, LabelDesign& design) {
    TextReader reader(bytes);
    return readLabelText(reader, design);
}

std::string withLfOnly(std::string s) {
    std::string out;
    // A CR goes only when an LF follows it, so "a\r\nb" becomes "a\nb" while a lone CR stays. The
    // length test keeps the look ahead inside the string.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

TEST(LabelFile, FiveLineLabelBytesAndReadingBack) {
    const LabelDesign design = fiveLineExample();
    const std::string bytes = labelFileBytes(design);
    // The count has a blank on either side. Each label line then takes two file lines: three
    // quoted fields, and the text without quotes, so the comma in "ACME, INC." separates nothing.
    // The empty fifth text still gets its line end.
    EXPECT_EQ(bytes, " 5 \r\n"
                     "\"1\",\"Y\",\"B\"\r\nACME, INC.\r\n"
                     "\"3\",\"Y\",\"\"\r\n12 Main Street\r\n"
                     "\"3\",\"Y\",\"\"\r\nSpringfield\r\n"
                     "\"2\",\"N\",\"\"\r\nNo. |0001|\r\n"
                     "\"1\",\"Y\",\"\"\r\n\r\n");

    for (const std::string& file : {bytes, withLfOnly(bytes)}) {
        LabelDesign read = oldDesign();
        EXPECT_TRUE(readText(file, read));
        EXPECT_EQ(read.lineCount, 5);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(read.line(n), design.line(n)) << "line " << n;
        EXPECT_EQ(read.line(6), oldDesign().line(6)); // slots above the count untouched
    }
}

TEST(LabelFile, TextsRoundTripUnchanged) {
    LabelDesign design;
    design.lineCount = 7;
    const char* texts[] = {
        "Smith, John", "\"quoted\", and more", "trailing   ", "   leading", ",", "\"", "a|b|c",
    };
    // The text has a file line to itself, so quotes, commas and outer blanks must all come back as
    // data.
    for (int n = 1; n <= 7; ++n)
        design.line(n) = {"", "", "AT", texts[n - 1]};
    LabelDesign read = oldDesign();
    EXPECT_TRUE(readText(labelFileBytes(design), read));
    EXPECT_EQ(read.lineCount, 7);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(read.line(n), design.line(n)) << texts[n - 1];
}

TEST(LabelFile, FieldLineRules) {
    // A field ends at a comma, a line end or its closing quote. In "1"X,"Y" the quote closes field
    // one, X up to the comma is field two and "Y" is field three, which leaves TEXT as the text.
    // Blanks around a field are dropped, those inside it kept.
    struct Case {
        std::string fieldLine; // before the text line "TEXT"
        LabelLine line;
    } cases[] = {
        {"\"2\",\"Y\",\"\"\r\n", {"2", "Y", "", "TEXT"}},
        {"2,Y,AB\r\n", {"2", "Y", "AB", "TEXT"}},
        {"  \"2\" ,  \"Y\"  ,\"AB\"   \r\n", {"2", "Y", "AB", "TEXT"}},
        {"  2  , Y Y  ,AB   \r\n", {"2", "Y Y", "AB", "TEXT"}},
        {"\"a\r\nb\",\"Y\",\"\"\r\n", {"a\r\nb", "Y", "", "TEXT"}}, // line ends inside quotes stay
        {"\"1\"X,\"Y\"\r\n", {"1", "X", "Y", "TEXT"}}, // bytes after a quote: next field
        {"\"1\",\"Y\",\"\"\n", {"1", "Y", "", "TEXT"}},
        {"1,Y,B\n", {"1", "Y", "B", "TEXT"}},
        {"\"1\"\r\n\"Y\"\r\n\"\"\r\n", {"1", "Y", "", "TEXT"}},
    };
    for (const auto& c : cases) {
        LabelDesign read = oldDesign();
        EXPECT_TRUE(readText(" 1 \r\n" + c.fieldLine + "TEXT\r\n", read)) << c.fieldLine;
        EXPECT_EQ(read.lineCount, 1);
        EXPECT_EQ(read.line(1), c.line) << c.fieldLine;
        EXPECT_EQ(read.line(2), oldDesign().line(2));
    }
}

TEST(LabelFile, CountsAndFailuresKeepWhatWasRead) {
    const LabelDesign old = oldDesign();
    // Every line that differs from the old design after the read.
    struct Case {
        const char* what;
        std::string file;
        bool whole;
        // A count of 6 is the old design's own, left in place when the file's count is refused. An
        // accepted count is stored before the lines are read, so 7 stands even though only three
        // lines follow.
        int lineCount;
        // Fields are stored one by one: a file ending after "1","Y" replaces these two and leaves
        // the old style "Q" and text "old 1".
        std::vector<std::pair<int, LabelLine>> changed;
    } cases[] = {
        {"empty file", "", false, 6, {}},
        {"count 0", " 0 \r\n\"1\",\"Y\",\"\"\r\nX\r\n", true, 0, {}},
        {"empty count line", "\r\n", true, 0, {}},
        {"negative count", " -5 \r\n", true, -5, {}},
        {"count above 12", " 13 \r\n", false, 6, {}},
        {"count beyond 16 bits", " 99999 \r\n", false, 6, {}},
        {"count that is no number", "ABC\r\n", false, 6, {}},
        {"binary garbage", "\x01\xff\x80\x1b\x7f zz", false, 6, {}},
        {"count 7, three lines",
         " 7 "
         "\r\n\"1\",\"Y\",\"\"\r\none\r\n\"2\",\"N\",\"A\"\r\ntwo\r\n\"3\",\"Y\",\"\"\r\nthree\r\n",
         false,
         7,
         {{1, {"1", "Y", "", "one"}}, {2, {"2", "N", "A", "two"}}, {3, {"3", "Y", "", "three"}}}},
        {"ends inside a field line",
         " 2 \r\n\"1\",\"Y\"",
         false,
         2,
         {{1, {"1", "Y", "Q", "old 1"}}}},
        {"ends before a text line",
         " 1 \r\n\"1\",\"Y\",\"\"\r\n",
         false,
         1,
         {{1, {"1", "Y", "", "old 1"}}}},
        {"byte 26 ends the file",
         " 1 \r\n\"1\",\"Y\",\"\"\r\n\x1a"
         "TEXT\r\n",
         false,
         1,
         {{1, {"1", "Y", "", "old 1"}}}},
    };
    for (const auto& c : cases) {
        LabelDesign read = old;
        EXPECT_EQ(readText(c.file, read), c.whole) << c.what;
        EXPECT_EQ(read.lineCount, c.lineCount) << c.what;
        LabelDesign expected = old;
        for (const auto& [n, line] : c.changed)
            expected.line(n) = line;
        // All slots are compared, not just those within the count, so a write to a wrong slot
        // fails too.
        for (int n = 1; n <= kLabelSlots; ++n)
            EXPECT_EQ(read.line(n), expected.line(n)) << c.what << ", line " << n;
    }
}

TEST(LabelFile, MegabyteTextLine) {
    // 1 << 20 is 1048576 bytes, which must arrive uncut.
    const std::string big(1 << 20, 'x');
    LabelDesign read = oldDesign();
    EXPECT_TRUE(readText(" 1 \r\n\"1\",\"Y\",\"\"\r\n" + big + "\r\n", read));
    EXPECT_EQ(read.line(1).text, big);

    // A megabyte where the count belongs is no number.
    LabelDesign other = oldDesign();
    EXPECT_FALSE(readText(big, other));
    EXPECT_EQ(other.lineCount, 6);
}

} // namespace
} // namespace tagwell

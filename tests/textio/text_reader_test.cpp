#include "textio/numbers.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tagwell {
namespace {

std::vector<std::string> allLines(std::string text) {
    TextReader r(std::move(text));
    std::vector<std::string> out;
    while (auto line = r.readLine())
        out.push_back(*line);
    return out;
}

TEST(TextReader, LineEndsAndSpecialBytes) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"", V{}},
        {"abc", V{"abc"}},
        {"abc\r\n", V{"abc"}},
        {"  a b  \r\nc", V{"  a b  ", "c"}},
        {"a\nb\n", V{"a", "b"}}, // written on Linux
        {"a\rb\r", V{"a", "b"}}, // CR alone
        {"a\r\n\r\nb", V{"a", "", "b"}},
        {"a\r\nb\x1a"
         "c\r\n",
         V{"a", "b"}}, // byte 26 ends the file
        {"\x1a"
         "abc",
         V{}},
        {std::string("a\0b\r\n", 5), V{"ab"}}, // NUL dropped
        {"\r\n", V{""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allLines(c.text), c.lines) << c.text;
    // Long lines are scanned a word at a time: every special byte at every
    // place of a word, beside bytes that are no line end (a tab, 31, 255).
    for (std::size_t at = 0; at < 20; ++at) {
        std::string line = std::string(24, 'x') + "\t\x1f\xff" + std::string(10, 'y');
        EXPECT_EQ(allLines(line.substr(0, at) + "\r\n" + line.substr(at)),
                  (V{line.substr(0, at), line.substr(at)}))
            << at;
        EXPECT_EQ(allLines(line.substr(0, at) + "\n" + line.substr(at)),
                  (V{line.substr(0, at), line.substr(at)}))
            << at;
        EXPECT_EQ(allLines(line.substr(0, at) + std::string(1, '\0') + line.substr(at)), V{line})
            << at;
        EXPECT_EQ(allLines(line.substr(0, at) + "\x1a" + line.substr(at)),
                  at ? V{line.substr(0, at)} : V{})
            << at;
        EXPECT_EQ(allLines(line), V{line});
    }
}

TEST(TextReader, ReadingPastTheEndFails) {
    TextReader r("one\r\n");
    EXPECT_EQ(r.readLine(), "one");
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readLine());
    EXPECT_FALSE(r.readNumberField());
}

// /proc/self/mem opens, but reading at offset 0 fails with an I/O error.
TEST(TextReader, FailuresToOpenOrReadSayWhy) {
    auto missing = TextReader::open("/nonexistent/NAMES");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.reason(), "No such file or directory");
    auto folder = TextReader::open("/");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.reason(), "Is a directory");

    auto unreadable = TextReader::open("/proc/self/mem");
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->status());
    EXPECT_FALSE(unreadable->readLine());
    ASSERT_FALSE(unreadable->status());
    EXPECT_EQ(unreadable->status().reason(), "Input/output error");

    TextReader whole("a\r\n");
    while (whole.readLine()) {
    }
    EXPECT_TRUE(whole.status()) << "the end of the file is no failure";
}

TEST(TextReader, NumberFields) {
    // Each case: the text, the values of successive number reads, then the
    // line that is left.
    struct Case {
        std::string text;
        std::vector<double> values;
        std::string rest;
    } cases[] = {
        {" 5 \r\nnext", {5}, "next"}, // a line holding one number alone
        {"7,1,15\r\nnext", {7, 1, 15}, "next"},
        {"7 1 15\r\nnext", {7, 1, 15}, "next"},
        {"7, 1 , 15  \r\nnext", {7, 1, 15}, "next"},
        {"7 1 15 word\r\nnext", {7, 1, 15}, "word"},
        {"\r\nnext", {0}, "next"}, // empty field at the line end
        {"   \r\nnext", {0}, "next"},
        {"10,/001\r\nnext", {10}, "/001"},
        {"12.5\nnext", {12.5}, "next"},      // LF alone
        {"-3e2x,7\r\n", {-300, 7}, "<end>"}, // the field runs to its separator
        {"abc\r\nnext", {0}, "next"},
    };
    for (const auto& c : cases) {
        TextReader r(c.text);
        for (double v : c.values) {
            auto got = r.readNumberField();
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(*got, v) << c.text;
        }
        EXPECT_EQ(r.readLine().value_or("<end>"), c.rest) << c.text;
    }
}

TEST(Numbers, ParseNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},    {"   ", 0},   {"42", 42},    {"  42abc", 42}, {"0001", 1}, {"-3", -3},
        {"+7", 7},  {"1.5", 1.5}, {".5", 0.5},   {"5.", 5},       {"-", 0},    {"+", 0},
        {".", 0},   {"abc", 0},   {"1e3", 1000}, {"1E+2x", 100},  {"2e", 2},   {"3e-", 3},
        {"1 2", 1}, {"--1", 0},   {"0.4", 0.4},  {"1,5", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(parseNumber("1e999")));
    EXPECT_EQ(parseNumber("1e-999"), 0.0);
}

TEST(Numbers, RoundHalfEvenAndInt16) {
    struct Case {
        double value;
        long rounded;
    } cases[] = {{52.5, 52}, {45.5, 46}, {17.5, 18}, {59.5, 60}, {0.5, 0}, {1.5, 2},
                 {-0.5, 0},  {-1.5, -2}, {0.6, 1},   {0.4, 0},   {35, 35}, {-2.6, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_FALSE(toInt16(32767.5));
    EXPECT_EQ(toInt16(-32768), -32768);
    EXPECT_FALSE(toInt16(99999));
    EXPECT_FALSE(toInt16(1e300));
    EXPECT_EQ(roundHalfEven(NAN), 0);
}

TEST(Numbers, NumberLines) {
    EXPECT_EQ(numberLine(1), std::string("\x20\x31\x20\r\n"));
    EXPECT_EQ(numberLine(5), " 5 \r\n");
    EXPECT_EQ(numberLine(-3), "-3 \r\n");
    EXPECT_EQ(numberLine(0), " 0 \r\n");
    EXPECT_EQ(numberText(12), " 12 ");
}

// Memory stays bounded whatever the line length: the rest of a long line is
// read past, and the next line is whole.
TEST(TextReader, ALineBeyondTheLimitIsCutAndReadPast) {
    TextReader r(std::string(3 * TextReader::kLineLimit, 'x') + "\r\nnext\r\n");
    r.limitLines(TextReader::kLineLimit);
    auto longLine = r.readLine();
    ASSERT_TRUE(longLine);
    EXPECT_EQ(*longLine, std::string(TextReader::kLineLimit, 'x'));
    EXPECT_EQ(r.readLine(), "next");
    EXPECT_EQ(r.lineNumber(), 3);
}

} // namespace
} // namespace tagwell

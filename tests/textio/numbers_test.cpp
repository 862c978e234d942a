/*
 * Checks decimal text and wide integers where a double or a 64-bit integer would lose digits.
 * Field text goes through parseExactDecimal, which keeps the fraction until roundedPlus adds a
 * whole number and rounds to a WideInt; moveBy shifts one decimal by the distance from another to
 * a new value. WideInt::parse supplies expected values past 64 bits, so the first two tests lean
 * on the parsing that the last one checks.
 */
#include "textio/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tagwell {
namespace {

// Numbers that a double cannot hold count exactly, and a half rounds to the
// even neighbour however many digits come before it.
TEST(ExactDecimal, CountsExactlyAndRoundsHalvesToEven) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The parse result is dereferenced unchecked, so the digits given here must form a whole
    // number within WideInt's range.
    auto wide = [](const char* digits) { return *WideInt::parse(digits); };
    // The sum is taken before the rounding: "0.5" plus 1 is 1.5 and gives 2, where rounding first
    // would give 1. Text without a number counts as 0, so "abc" plus 7 gives 7.
    struct Case {
        const char* text;
        std::int64_t plus;
        WideInt expected;
    } cases[] = {
        {"0001", 0, 1},
        {"  +41", 1, 42},
        {"9007199254740990", 3, 9007199254740993},
        {"9223372036854775806", 1, max},
        {"9223372036854775806", 5, wide("9223372036854775811")}, // past int64
        {"-9223372036854775808", 0, min},
        {"-9223372036854775808", -1, wide("-9223372036854775809")},
        {"99999999999999999999999", 0, wide("99999999999999999999999")},
        {"-99999999999999999999999", 0, wide("-99999999999999999999999")},
        {"1234567890999999999999999999.5", 1, wide("1234567891000000000000000000")},
        {"-1234567891000000000000000000.5", 0, wide("-1234567891000000000000000000")},
        {"1e80", 0, WideInt::max()}, // past the widest field: held at the end
        {"-1e80", 0, WideInt::min()},
        {"0.5", 0, 0},
        {"0.5", 1, 2},
        {"0.5", 2, 2},
        {"9007199254740990.5", 0, 9007199254740990},
        {"9007199254740990.5", 1, 9007199254740992},
        {"0.5000000000000000000001", 0, 1}, // a hair above the half
        {"0.4999999999999999999999", 1, 1},
        {"2.7", 0, 3},
        {"-2.5", 0, -2},
        {"-3.5", 0, -4},
        {"-0.2", 0, 0},
        {"-2.7", 0, -3},
        {"1.5e1", 0, 15},
        {"25e-1", 0, 2},
        {"12abc", 0, 12},
        {"abc", 7, 7},
        {"", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseExactDecimal(c.text).roundedPlus(c.plus), c.expected)
            << c.text << " + " << c.plus;
}

TEST(ExactDecimal, MovingTheFirstFieldMovesTheOthersAsFar) {
    ExactDecimal first = parseExactDecimal("1.5");
    EXPECT_EQ(moveBy(first, first, 9007199254740993).roundedPlus(0), 9007199254740993);
    EXPECT_EQ(moveBy(parseExactDecimal("101.5"), first, 10).roundedPlus(0), 110);
    EXPECT_EQ(moveBy(parseExactDecimal("0.25"), first, 10).roundedPlus(0), 9); // 8.75
    const WideInt big = *WideInt::parse("1234567890123456789012345");
    // The sum ends in 350.5, a tie that goes down to the even 350, hence big + 5 and not big + 6.
    EXPECT_EQ(moveBy(parseExactDecimal("7"), first, big).roundedPlus(0), big + 5); // 7 - 1.5 + big
}

// Sums carry across every word and hold at the ends; text reads back as
// the number.
TEST(WideInt, CountsAndWritesEveryDigit) {
    const WideInt carry = *WideInt::parse("1234567999999999999999999");
    EXPECT_EQ((carry + 1).text(), "1234568000000000000000000");
    EXPECT_EQ((WideInt(0) - carry).text(), "-1234567999999999999999999");
    EXPECT_EQ((WideInt(0) - carry + 1).text(), "-1234567999999999999999998");
    EXPECT_EQ((*WideInt::parse("-1000000000000000000000000") + 1).text(),
              "-999999999999999999999999");
    EXPECT_EQ((*WideInt::parse("9223372036854775808") - 1).text(), "9223372036854775807");
    EXPECT_TRUE((*WideInt::parse("9223372036854775808") - 1).fitsInt64());
    EXPECT_EQ(WideInt::max() + 1, WideInt::max());
    EXPECT_EQ(WideInt::min() - 1, WideInt::min());
    // The lowest value lies one further from zero than the highest, so their digits differ only in
    // the last place.
    EXPECT_EQ(WideInt::min().text(), "-" + WideInt::max().text().substr(0, 76) + "8");
    EXPECT_LT(WideInt::parse("-99999999999999999999"), WideInt(-5));
    EXPECT_LT(WideInt(5), WideInt::parse("99999999999999999999"));
    // Unlike parseExactDecimal, which takes "  +41" and "12abc", this parse refuses blanks, a plus
    // sign, fractions and trailing letters.
    for (const char* bad : {"", "-", "+1", "1.5", "12a", " 1"})
        EXPECT_FALSE(WideInt::parse(bad)) << bad;
    EXPECT_EQ(WideInt::parse(WideInt::max().text()), WideInt::max());
    // Sums hold at the ends of the range, but text beyond it yields no value.
    EXPECT_FALSE(WideInt::parse(WideInt::max().text() + "0"));
}

} // namespace
} // namespace tagwell

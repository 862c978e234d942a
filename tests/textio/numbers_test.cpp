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
    struct Case {
        const char* text;
        std::int64_t plus;
        std::int64_t expected;
    } cases[] = {
        {"0001", 0, 1},
        {"  +41", 1, 42},
        {"9007199254740990", 3, 9007199254740993},
        {"9223372036854775806", 1, max},
        {"9223372036854775806", 5, max},     // held at the end of the range
        {"99999999999999999999999", 0, max}, // past it
        {"-99999999999999999999999", 0, min},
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
}

} // namespace
} // namespace tagwell

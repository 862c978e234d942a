// Number rules shared by every file and answer.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

// Reads a decimal number at the start of text: leading blanks skipped, then an
// optional sign, digits, point and fraction, exponent; stops at the first
// character that cannot continue the number. No digits gives 0.
double parseNumber(std::string_view text);

// A decimal number held exactly where a double would not be: the whole part
// (the floor, held to the range of int64) and the fraction to 18 places.
struct ExactDecimal {
    static constexpr std::uint64_t kScale = 1'000'000'000'000'000'000ULL; // 10^18
    std::int64_t whole = 0;
    std::uint64_t fraction = 0; // 0 to kScale - 1, in units of 10^-18
    bool more = false;          // digits past the 18th place, not all zero

    // The nearest integer to the value plus n, an exact half going to the
    // even neighbour; held to the range of int64.
    std::int64_t roundedPlus(std::int64_t n) const;
    friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
};

// Reads text as parseNumber does, exactly.
ExactDecimal parseExactDecimal(std::string_view text);

// value - from + to: where a number moves when from moves to to.
ExactDecimal moveBy(const ExactDecimal& value, const ExactDecimal& from, std::int64_t to);

// Nearest integer, an exact half going to the even neighbour (52.5 -> 52).
// Values beyond the range of int64 are clamped.
std::int64_t roundHalfEven(double value);

// Rounded value held to the range of an integer type.
template <class Int> Int roundClamped(double value) {
    constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<Int>::min());
    constexpr auto hi = static_cast<std::int64_t>(std::numeric_limits<Int>::max());
    std::int64_t v = roundHalfEven(value);
    return static_cast<Int>(v < lo ? lo : (v > hi ? hi : v));
}

// Rounded value when it fits a 16-bit signed integer.
std::optional<std::int16_t> toInt16(double value);

// A number as the printer and files get it: blank or '-', digits, one blank.
std::string numberText(std::int64_t value);
// numberText followed by CR LF.
std::string numberLine(std::int64_t value);

inline constexpr std::string_view kCrLf = "\r\n";

} // namespace tagwell

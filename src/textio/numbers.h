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

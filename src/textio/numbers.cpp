#include "textio/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tagwell {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The pieces of a decimal number at the start of text, as parseNumber reads it.
struct NumberParts {
    bool negative = false;
    std::string_view whole, fraction; // the digits before and after the point
    std::string_view exponent;        // its digits, "" without
    bool exponentDown = false;
    std::string_view number; // from the first digit to the last character read
};

// Empty number when there are no digits.
NumberParts scanNumber(std::string_view text) {
    NumberParts p;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        p.negative = text[i] == '-';
        ++i;
    }
    auto digitsFrom = [&](std::size_t from) {
        std::size_t to = from;
        while (to < text.size() && isDigit(text[to]))
            ++to;
        return to;
    };
    const std::size_t first = i;
    i = digitsFrom(first);
    p.whole = text.substr(first, i - first);
    if (i < text.size() && text[i] == '.') {
        std::size_t to = digitsFrom(i + 1);
        p.fraction = text.substr(i + 1, to - i - 1);
        i = to;
    }
    if (p.whole.empty() && p.fraction.empty()) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        p.exponentDown = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t to = digitsFrom(j);
        if (to > j) {
            p.exponent = text.substr(j, to - j);
            i = to;
        }
    }
    p.number = text.substr(first, i - first);
    return p;
}
} // namespace

double parseNumber(std::string_view text) {
    NumberParts p = scanNumber(text);
    if (p.number.empty()) return 0.0;
    // from_chars takes no '+' and is independent of the locale.
    double value = 0.0;
    auto ec = std::from_chars(p.number.data(), p.number.data() + p.number.size(), value).ec;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell which by the exponent sign.
        value = p.exponentDown ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return p.negative ? -value : value;
}

namespace {

// Wide enough for a sum of two int64 values; g++ and clang both have it.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

std::int64_t clampToInt64(Int128 v) {
    if (v > kInt64Max) return kInt64Max;
    if (v < kInt64Min) return kInt64Min;
    return static_cast<std::int64_t>(v);
}

} // namespace

std::int64_t ExactDecimal::roundedPlus(std::int64_t n) const {
    const std::int64_t base = clampToInt64(static_cast<Int128>(whole) + n);
    constexpr std::uint64_t half = kScale / 2;
    bool up = fraction > half || (fraction == half && (more || (base & 1) != 0));
    return up ? clampToInt64(static_cast<Int128>(base) + 1) : base;
}

ExactDecimal parseExactDecimal(std::string_view text) {
    NumberParts p = scanNumber(text);
    if (p.number.empty()) return {};
    const bool negative = p.negative;
    std::string digits = std::string(p.whole) + std::string(p.fraction);
    long point = static_cast<long>(p.whole.size()); // digits before the decimal point
    long exponent = 0;
    for (char c : p.exponent)
        exponent = std::min(exponent * 10 + (c - '0'), 100000L);
    point += p.exponentDown ? -exponent : exponent;
    // The whole part, held once it passes int64; then 18 places of fraction.
    const auto size = static_cast<long>(digits.size());
    UInt128 magnitude = 0;
    bool huge = false;
    for (long k = 0; k < point; ++k) {
        int d = k < size ? digits[static_cast<std::size_t>(k)] - '0' : 0;
        if (!huge) magnitude = magnitude * 10 + static_cast<unsigned>(d);
        huge = huge || magnitude > static_cast<UInt128>(kInt64Max) + 1;
    }
    ExactDecimal out;
    for (long k = point; k < point + 18; ++k) {
        int d = k >= 0 && k < size ? digits[static_cast<std::size_t>(k)] - '0' : 0;
        out.fraction = out.fraction * 10 + static_cast<std::uint64_t>(d);
    }
    for (long k = std::max(point + 18, 0L); k < size && !out.more; ++k)
        out.more = digits[static_cast<std::size_t>(k)] != '0';
    if (huge) return {negative ? kInt64Min : kInt64Max, 0, false};
    if (!negative) {
        out.whole = clampToInt64(static_cast<Int128>(magnitude));
        if (out.whole == kInt64Max && magnitude > static_cast<UInt128>(kInt64Max))
            out.fraction = 0, out.more = false;
        return out;
    }
    // -(m + f) is -(m + 1) + (1 - f) once there is a fraction.
    const bool fractional = out.fraction != 0 || out.more;
    out.whole = clampToInt64(-static_cast<Int128>(magnitude) - (fractional ? 1 : 0));
    if (fractional) out.fraction = ExactDecimal::kScale - out.fraction - (out.more ? 1 : 0);
    return out;
}

ExactDecimal moveBy(const ExactDecimal& value, const ExactDecimal& from, std::int64_t to) {
    ExactDecimal out;
    bool borrow = value.fraction < from.fraction;
    out.fraction = value.fraction + (borrow ? ExactDecimal::kScale : 0) - from.fraction;
    out.more = value.more && !from.more;
    out.whole = clampToInt64(static_cast<Int128>(value.whole) - from.whole - (borrow ? 1 : 0) + to);
    return out;
}

std::int64_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMax = 9.2e18;
    if (value >= kMax) return static_cast<std::int64_t>(kMax);
    if (value <= -kMax) return -static_cast<std::int64_t>(kMax);
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::optional<std::int16_t> toInt16(double value) {
    std::int64_t v = roundHalfEven(value);
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

std::string numberText(std::int64_t value) {
    std::string digits = std::to_string(value);
    if (value >= 0) digits.insert(digits.begin(), ' ');
    digits.push_back(' ');
    return digits;
}

std::string numberLine(std::int64_t value) {
    return numberText(value) + std::string(kCrLf);
}

} // namespace tagwell

/*
 * Converts between text and numbers without throwing on bad input, which gives zero or an empty
 * result. parseNumber marks out the numeric prefix by hand before the library converts it; toInt16
 * relies on roundHalfEven for its rounding and limits.
 */
#include "textio/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tagwell {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// Text after the number is ignored: " -12.5E+2abc" gives -1250, and "abc" gives 0.
double parseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t digitsStart = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // An exponent counts only when a digit follows, so "5E+" reads as 5.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    // from_chars takes no '+' and is independent of the locale.
    double value = 0.0;
    auto first = text.data() + digitsStart;
    auto ec = std::from_chars(first, text.data() + end, value).ec;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell which by the exponent sign.
        std::string_view rest(first, end - digitsStart);
        auto e = rest.find_first_of("eE");
        // 1E-400 becomes 0 and 1E400 infinity.
        bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::int64_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // Just under 2^63, so the casts stay in range; infinities end at this limit too.
    constexpr double kMax = 9.2e18;
    if (value >= kMax) return static_cast<std::int64_t>(kMax);
    if (value <= -kMax) return -static_cast<std::int64_t>(kMax);
    // Ties go to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::optional<std::int16_t> toInt16(double value) {
    // Rounding precedes the range test, so 32767.4 fits while 32767.5 becomes 32768 and is
    // refused.
    std::int64_t v = roundHalfEven(value);
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

std::string numberText(std::int64_t value) {
    std::string digits = std::to_string(value);
    // The space takes the place of the minus sign: 42 gives " 42 ", -7 gives "-7 ".
    if (value >= 0) digits.insert(digits.begin(), ' ');
    digits.push_back(' ');
    return digits;
}

std::string numberLine(std::int64_t value) {
    return numberText(value) + std::string(kCrLf);
}

} // namespace tagwell

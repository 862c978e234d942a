/*
 * Reads decimal text into doubles, 256-bit integers and exact decimals, does the arithmetic and
 * rounding on them, and writes numbers back as text. The decimal parsers share one scanner, which
 * splits the text into digit runs without computing anything; parseNumber then goes through
 * from_chars, while parseExactDecimal works digit by digit. WideInt is held as four 64-bit words
 * in two's complement, lowest word first, and its sums and differences stop at the ends of the
 * range instead of wrapping. An ExactDecimal is a whole part plus a fraction that always counts
 * upward from it, for negative values too, and both its rounding and moveBy rely on that.
 */
#include "textio/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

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
    // One side of the point is enough: "5." and ".5" are numbers, while ".", "-" and "" are not.
    if (p.whole.empty() && p.fraction.empty()) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        p.exponentDown = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t to = digitsFrom(j);
        // An exponent counts only with digits: "2e" and "2e+" read as 2, with the letter left
        // outside the number.
        if (to > j) {
            p.exponent = text.substr(j, to - j);
            i = to;
        }
    }
    p.number = text.substr(first, i - first);
    return p;
}
} // namespace

// Text without a number gives 0. The sign is applied last because the scanned number starts after
// it.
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

// The whole text must be the number: a leading blank or anything after the last character read is
// refused, so "12 " and "2e" give nothing. A leading sign is allowed. The pointer comparison works
// because the scanned number is a view into text itself.
std::optional<double> parseEntireNumber(std::string_view text) {
    NumberParts p = scanNumber(text);
    if (p.number.empty() || text.front() == ' ' ||
        p.number.data() + p.number.size() != text.data() + text.size())
        return std::nullopt;
    return parseNumber(text);
}

namespace {
// Holds a 64-bit product or sum together with its carry; __extension__ keeps pedantic builds from
// warning about the non-standard type.
__extension__ typedef unsigned __int128 UInt128;
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
} // namespace

struct WideIntAccess {
    static std::array<std::uint64_t, 4>& words(WideInt& v) { return v.w_; }
    static const std::array<std::uint64_t, 4>& words(const WideInt& v) { return v.w_; }
};

namespace {
using Words = std::array<std::uint64_t, 4>;

// Two's complement: inverts every bit and adds 1, the carry passing on only while a word wraps to
// 0. The minimum, -2^255, comes back unchanged, which read as unsigned is its true magnitude
// 2^255.
Words negated(Words w) {
    std::uint64_t carry = 1;
    for (auto& x : w) {
        x = ~x + carry;
        carry = carry && x == 0;
    }
    return w;
}

// magnitude * 10 + digit; false when it passes 2^255 - 1.
bool timesTenPlus(Words& w, unsigned digit) {
    UInt128 carry = digit;
    for (auto& x : w) {
        UInt128 cur = static_cast<UInt128>(x) * 10 + carry;
        x = static_cast<std::uint64_t>(cur);
        carry = cur >> 64;
    }
    return carry == 0 && (w[3] >> 63) == 0;
}
} // namespace

WideInt WideInt::max() {
    WideInt v;
    v.w_ = {~0ULL, ~0ULL, ~0ULL, ~0ULL >> 1};
    return v;
}

WideInt WideInt::min() {
    WideInt v;
    v.w_ = {0, 0, 0, 1ULL << 63};
    return v;
}

// Takes an optional '-' and then digits only: no '+', blanks or point. The magnitude is built
// before the sign is applied, so it may reach 2^255 - 1 with either sign.
std::optional<WideInt> WideInt::parse(std::string_view text) {
    const bool minus = !text.empty() && text[0] == '-';
    if (minus) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    WideInt v;
    for (char c : text)
        if (!isDigit(c) || !timesTenPlus(v.w_, static_cast<unsigned>(c - '0'))) return std::nullopt;
    if (minus) v.w_ = negated(v.w_);
    return v;
}

std::string WideInt::text() const {
    if (fitsInt64()) return std::to_string(static_cast<std::int64_t>(w_[0]));
    Words m = negative() ? negated(w_) : w_;
    std::string digits;
    constexpr std::uint64_t kChunk = 1'000'000'000'000'000'000ULL;
    // Each pass divides the magnitude by 10^18, highest word first, and takes the remainder as the
    // next 18 digits, lowest first. The remainder stays below 10^18, so each quotient fits its
    // word. 2^64 leaves 446744073709551616, then 18.
    while (m[0] || m[1] || m[2] || m[3]) {
        UInt128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            UInt128 cur = (rem << 64) | m[static_cast<std::size_t>(i)];
            m[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(cur / kChunk);
            rem = cur % kChunk;
        }
        auto chunk = static_cast<std::uint64_t>(rem);
        for (int k = 0; k < 18; ++k, chunk /= 10)
            digits.push_back(static_cast<char>('0' + chunk % 10));
    }
    // The last chunk is padded to 18 digits; its zeros sit at the back until the text is reversed,
    // so they go before the minus is added.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (negative()) digits.push_back('-');
    return {digits.rbegin(), digits.rend()};
}

WideInt WideInt::wideSum(const WideInt& a, const WideInt& b) {
    WideInt r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        UInt128 cur = static_cast<UInt128>(a.w_[i]) + b.w_[i] + carry;
        r.w_[i] = static_cast<std::uint64_t>(cur);
        carry = static_cast<std::uint64_t>(cur >> 64);
    }
    // Only operands of the same sign can overflow, and then the result's sign flips; the sum is
    // held at the limit on their side.
    if (a.negative() == b.negative() && r.negative() != a.negative())
        return a.negative() ? WideInt::min() : WideInt::max();
    return r;
}

WideInt operator-(const WideInt& a, const WideInt& b) {
    // The minimum has no positive counterpart, so it cannot be negated and added. Subtracting it
    // means adding 2^255, done as max and then 1: -1 minus the minimum gives exactly the maximum.
    if (b == WideInt::min()) return a.negative() ? a + WideInt::max() + 1 : WideInt::max();
    WideInt nb;
    nb.w_ = negated(b.w_);
    return a + nb;
}

std::strong_ordering operator<=>(const WideInt& a, const WideInt& b) {
    if (a.negative() != b.negative())
        return a.negative() ? std::strong_ordering::less : std::strong_ordering::greater;
    // With equal signs, two's complement words order correctly as unsigned numbers from the top
    // down, for negative values as well.
    for (int i = 3; i >= 0; --i) {
        auto k = static_cast<std::size_t>(i);
        if (a.w_[k] != b.w_[k]) return a.w_[k] <=> b.w_[k];
    }
    return std::strong_ordering::equal;
}

std::ostream& operator<<(std::ostream& out, const WideInt& value) {
    return out << value.text();
}

// Rounds half to even, judging evenness on the sum and not on whole: 2.5 gives 2, but with n = 1
// it is 3.5 and gives 4. Digits beyond the fraction (more) put an apparent half above the half.
// Since the fraction counts upward, -2.5 is -3 and 0.5, and goes up to -2.
WideInt ExactDecimal::roundedPlusWide(const WideInt& n) const {
    constexpr std::uint64_t half = kScale / 2;
    const WideInt base = whole + n;
    bool up =
        fraction > half || (fraction == half && (more || (WideIntAccess::words(base)[0] & 1) != 0));
    return up ? base + 1 : base;
}

ExactDecimal parseExactDecimal(std::string_view text) {
    NumberParts p = scanNumber(text);
    if (p.number.empty()) return {};
    const bool negative = p.negative;
    std::string digits = std::string(p.whole) + std::string(p.fraction);
    long point = static_cast<long>(p.whole.size()); // digits before the decimal point
    long exponent = 0;
    // The cap keeps a long exponent from overflowing.
    for (char c : p.exponent)
        exponent = std::min(exponent * 10 + (c - '0'), 100000L);
    // The exponent just moves the point within the digit string, and places outside it read as 0:
    // "12.5e1" is "125" with the point at 3, and "1.5e-3" is "15" with the point at -2, giving
    // .0015.
    point += p.exponentDown ? -exponent : exponent;
    // The whole part, held once it passes the range; then 18 places of fraction.
    const auto size = static_cast<long>(digits.size());
    WideInt magnitude;
    bool huge = false;
    for (long k = 0; k < point && !huge; ++k) {
        int d = k < size ? digits[static_cast<std::size_t>(k)] - '0' : 0;
        huge = !timesTenPlus(WideIntAccess::words(magnitude), static_cast<unsigned>(d));
    }
    ExactDecimal out;
    if (huge) return {negative ? WideInt::min() : WideInt::max(), 0, false};
    for (long k = point; k < point + 18; ++k) {
        int d = k >= 0 && k < size ? digits[static_cast<std::size_t>(k)] - '0' : 0;
        out.fraction = out.fraction * 10 + static_cast<std::uint64_t>(d);
    }
    // Notes whether a nonzero digit lies past the 18 places. The start is held at 0 because a
    // small number can have all its digits there: 1e-30 has fraction 0 and more set.
    for (long k = std::max(point + 18, 0L); k < size && !out.more; ++k)
        out.more = digits[static_cast<std::size_t>(k)] != '0';
    if (!negative) {
        out.whole = magnitude;
        return out;
    }
    // -(m + f) is -(m + 1) + (1 - f) once there is a fraction.
    const bool fractional = out.fraction != 0 || out.more;
    // -2.25 becomes -3 and .75. With more set, the fraction drops by one further unit, and the
    // part left over is still above zero, so more stays true.
    out.whole = WideInt(0) - magnitude - (fractional ? 1 : 0);
    if (fractional) out.fraction = ExactDecimal::kScale - out.fraction - (out.more ? 1 : 0);
    return out;
}

// Gives value - from + to. A smaller fraction borrows 1 from the whole part, so the unsigned
// subtraction cannot wrap: 5.25 from 2.75 to 10 gives .5 and 5 - 2 - 1 + 10 = 12.
ExactDecimal moveBy(const ExactDecimal& value, const ExactDecimal& from, const WideInt& to) {
    ExactDecimal out;
    bool borrow = value.fraction < from.fraction;
    out.fraction = value.fraction + (borrow ? ExactDecimal::kScale : 0) - from.fraction;
    out.more = value.more && !from.more;
    out.whole = value.whole - from.whole - (borrow ? 1 : 0) + to;
    return out;
}

std::int64_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // Just under 2^63, so the cast below stays in range; larger values and infinities are held
    // here.
    constexpr double kMax = 9.2e18;
    if (value >= kMax) return static_cast<std::int64_t>(kMax);
    if (value <= -kMax) return -static_cast<std::int64_t>(kMax);
    // nearbyint follows the current rounding mode, which by default takes halves to the even
    // neighbour.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::optional<std::int16_t> toInt16(double value) {
    std::int64_t v = roundHalfEven(value);
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

std::string shortDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    // The point stops the stripping, so 100 goes from "100.000" to "100." and keeps its own zeros.
    // This needs '.' as the decimal point, which adoptCallerLocale secures by keeping LC_NUMERIC
    // at "C".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// A blank takes the place of the minus sign, and another always follows: 5 gives " 5 " and -5
// gives "-5 ".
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

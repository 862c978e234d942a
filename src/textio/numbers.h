// Number rules shared by every file and answer.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

// Reads a decimal number at the start of text: leading blanks skipped, then an
// optional sign, digits, point and fraction, exponent; stops at the first
// character that cannot continue the number. No digits gives 0.
double parseNumber(std::string_view text);
// The whole text read as one such number, with nothing before or after it
// (a value of the profile: "3,5" and "2 1/2" are no numbers); none when it
// is not one.
std::optional<double> parseEntireNumber(std::string_view text);
// A measure for a message: three decimals at the most, no zeros after the
// last digit that counts (3.5, 0.125, 4).
std::string shortDecimal(double value);

// A whole number exact to 76 digits, wider than any serial field a line
// holds: four 64-bit words in two's complement, least significant first.
// Fixed size, so counting allocates nothing; a value that fits int64 takes
// the int64 paths, so today's runs cost what they did.
class WideInt {
  public:
    constexpr WideInt() = default;
    constexpr WideInt(std::int64_t v) // NOLINT: a serial number from an int64
        : w_{static_cast<std::uint64_t>(v), v < 0 ? ~0ULL : 0, v < 0 ? ~0ULL : 0,
             v < 0 ? ~0ULL : 0} {}
    static WideInt max();
    static WideInt min();
    // An optional '-', then digits only; empty for anything else or a
    // number past the range.
    static std::optional<WideInt> parse(std::string_view text);

    bool negative() const { return (w_[3] >> 63) != 0; }
    bool fitsInt64() const {
        const std::uint64_t fill = (w_[0] >> 63) != 0 ? ~0ULL : 0;
        return w_[1] == fill && w_[2] == fill && w_[3] == fill;
    }
    std::int64_t clampedInt64() const {
        if (fitsInt64()) return static_cast<std::int64_t>(w_[0]);
        return negative() ? std::numeric_limits<std::int64_t>::min()
                          : std::numeric_limits<std::int64_t>::max();
    }
    // '-' for a negative number, then its digits.
    std::string text() const;
    // Sums held at the ends of the range; those within int64 (every serial
    // of nearly every run, row after row) without the wide sum.
    friend WideInt operator+(const WideInt& a, const WideInt& b) {
        std::int64_t sum = 0;
        if (a.fitsInt64() && b.fitsInt64() &&
            !__builtin_add_overflow(a.clampedInt64(), b.clampedInt64(), &sum))
            return sum;
        return wideSum(a, b);
    }
    friend WideInt operator-(const WideInt& a, const WideInt& b);
    friend bool operator==(const WideInt&, const WideInt&) = default;
    friend std::strong_ordering operator<=>(const WideInt& a, const WideInt& b);

  private:
    static WideInt wideSum(const WideInt& a, const WideInt& b);
    friend struct WideIntAccess;
    std::array<std::uint64_t, 4> w_{};
};

std::ostream& operator<<(std::ostream& out, const WideInt& value);

// A decimal number held exactly where a double would not be: the whole part
// (the floor, held to the range of WideInt) and the fraction to 18 places.
struct ExactDecimal {
    static constexpr std::uint64_t kScale = 1'000'000'000'000'000'000ULL; // 10^18
    WideInt whole = 0;
    std::uint64_t fraction = 0; // 0 to kScale - 1, in units of 10^-18
    bool more = false;          // digits past the 18th place, not all zero

    // The nearest integer to the value plus n, an exact half going to the
    // even neighbour.
    WideInt roundedPlus(const WideInt& n) const {
        std::int64_t small = 0;
        if (n.fitsInt64() && roundedPlusInt64(n.clampedInt64(), small)) return small;
        return roundedPlusWide(n);
    }
    // The same where whole, n and the result lie within int64 (nearly every
    // run), without the wide sums; false elsewhere.
    bool roundedPlusInt64(std::int64_t n, std::int64_t& out) const {
        std::int64_t sum = 0;
        if (!whole.fitsInt64() || __builtin_add_overflow(whole.clampedInt64(), n, &sum) ||
            sum == std::numeric_limits<std::int64_t>::max())
            return false;
        constexpr std::uint64_t half = kScale / 2;
        const bool up = fraction > half || (fraction == half && (more || (sum & 1) != 0));
        out = up ? sum + 1 : sum;
        return true;
    }
    friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;

  private:
    WideInt roundedPlusWide(const WideInt& n) const;
};

// Reads text as parseNumber does, exactly.
ExactDecimal parseExactDecimal(std::string_view text);

// value - from + to: where a number moves when from moves to to.
ExactDecimal moveBy(const ExactDecimal& value, const ExactDecimal& from, const WideInt& to);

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

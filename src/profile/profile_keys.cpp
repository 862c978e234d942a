/*
 * Turns the text of a profile value into a typed value, or into a refusal that quotes the text and
 * says what is wrong with it. Each key type's read does this for its own kind of value. It runs
 * once through checkAs when the profile loads and again through ProfileOptions::given when a
 * setting is asked for. The entries keep no parsed result between the two.
 */
#include "profile/profile_keys.h"

#include "profile/printer_profile.h"
#include "textio/ascii.h"
#include "textio/char_table.h"
#include "textio/numbers.h"

#include <algorithm>
#include <cmath>

namespace tagwell {

namespace {

using Grain = NumberRule::Grain;

std::string quoted(std::string_view value) {
    return "\"" + std::string(value) + "\"";
}

// A fraction of two whole numbers, as the manual writes sixths (4/6, 13/6).
std::optional<double> fraction(std::string_view text) {
    // The split is at the first slash and both sides must be bare digits, so "4/6" gives 0.667
    // while "-4/6", "4 / 6" and "1/2/3" give none.
    auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view top = text.substr(0, slash), bottom = text.substr(slash + 1);
    auto digitsOnly = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digitsOnly(top) || !digitsOnly(bottom)) return std::nullopt;
    double under = parseNumber(bottom);
    // Refuses "4/0" before the division; written this way round, the test would also stop a NaN.
    if (!(under > 0)) return std::nullopt;
    return parseNumber(top) / under;
}

std::string rangeText(const NumberRule& r) {
    // A list in only replaces the range in the message: {9, 24} reads "9 or 24". Since 0 ends the
    // list, 0 cannot be one of the choices.
    if (r.only[0] != 0) {
        std::string out;
        for (std::size_t i = 0; i < r.only.size() && r.only[i] != 0; ++i) {
            // Looks one entry ahead, and at the array's end too, because a full list has no
            // closing 0.
            bool last = i + 1 == r.only.size() || r.only[i + 1] == 0;
            out += (i == 0 ? "" : last ? " or " : ", ") + std::to_string(r.only[i]);
        }
        return out;
    }
    std::string range = "from " + std::string(r.lowText) + " to " + std::string(r.highText);
    switch (r.grain) {
    case Grain::any: return "a number " + range;
    case Grain::whole: return "a whole number " + range;
    case Grain::sixths: return "a whole number of 1/6-inch lines " + range + " (1, 1.5, 4/6 ...)";
    }
    return range;
}

} // namespace

Result<double> NumberKey::read(std::string_view value) const {
    auto refused = [&] { return fail(quoted(value) + " is not " + rangeText(rule)); };
    std::optional<double> v = parseEntireNumber(value);
    if (!v && rule.grain == Grain::sixths) v = fraction(value);
    // Must come before the range tests: a NaN compares false with both limits and would pass them.
    if (!v || !std::isfinite(*v)) return refused();
    switch (rule.grain) {
    case Grain::any:
        if (*v < rule.low || *v > rule.high) return refused();
        return *v;
    case Grain::whole:
        if (*v != std::floor(*v) || *v < rule.low || *v > rule.high) return refused();
        // The range has been tested already, so a listed value must also lie within low and high.
        // For the head, 12 passes the range 9 to 24 and is refused here.
        if (rule.only[0] != 0 &&
            std::find(rule.only.begin(), rule.only.end(), static_cast<int>(*v)) == rule.only.end())
            return refused();
        return *v;
    case Grain::sixths: {
        // Compared in sixths, so 2.1666667 is the 13/6 it means.
        const double sixths = *v * 6;
        // 2.1666667 gives 13.0000002 sixths, rounds to 13 and comes back as exactly 13/6; 1.3
        // gives 7.8, which is 0.2 from a whole sixth, and is refused.
        const double n = std::round(sixths);
        if (std::fabs(sixths - n) > 0.01 || n < rule.low || n > rule.high) return refused();
        return n / 6;
    }
    }
    return refused();
}

Result<ControlCode> CodeKey::read(std::string_view value) const {
    Result<ControlCode> code = decodeControlCode(value);
    if (!code) return code;
    // The check sees the decoded bytes, not the notation. Its reason follows the quoted value
    // directly, so it has to read on as the rest of that sentence.
    if (accepts) {
        Status ok = accepts(*code);
        if (!ok) return fail(quoted(value) + " " + ok.reason());
    }
    return code;
}

Result<const CharTable*> TableKey::read(std::string_view value) const {
    std::string known;
    for (int n : CharTable::numbers())
        known += (known.empty() ? "" : " ") + std::to_string(n);
    std::string_view digits = value;
    // "CP852" and "PC852" name it as the printers' manuals do.
    if (digits.size() > 2 && equalsIgnoreCase(digits.substr(0, 2), "CP")) digits.remove_prefix(2);
    if (digits.size() > 2 && equalsIgnoreCase(digits.substr(0, 2), "PC")) digits.remove_prefix(2);
    const CharTable* table = nullptr;
    // These tests guard std::stoi, which throws on text without digits and on a number too large
    // for int.
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
        digits.size() <= 4)
        table = CharTable::find(std::stoi(std::string(digits)));
    if (!table) return fail(quoted(value) + " is not a table tagwell knows (" + known + ")");
    return table;
}

namespace {

constexpr double kMmPerInch = 25.4;

// A decimal number that makes the whole of text (no sign).
std::optional<double> unsignedNumber(std::string_view text) {
    // Refusing signs here is what keeps lengths from going below 0; LengthKey::read tests only the
    // upper limit.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    return parseEntireNumber(text);
}

} // namespace

std::optional<double> readLength(std::string_view text) {
    text = trimBlanks(text);
    double scale = 1;
    // A bare "mm" keeps its letters and so fails as a number. "66.04 mm" loses its unit, then the
    // blank before it, and gives 66.04 / 25.4 = 2.6 inches.
    if (text.size() > 2) {
        std::string_view unit = text.substr(text.size() - 2);
        if (equalsIgnoreCase(unit, "mm")) scale = 1 / kMmPerInch;
        if (equalsIgnoreCase(unit, "mm") || equalsIgnoreCase(unit, "in"))
            text = trimBlanks(text.substr(0, text.size() - 2));
    }
    auto v = unsignedNumber(text);
    if (!v) return std::nullopt;
    return *v * scale;
}

Result<double> LengthKey::read(std::string_view value) const {
    auto inches = readLength(value);
    // The limit applies after conversion to inches: with a limit of 40, "1000 mm" is 39.37 and
    // passes, "1100 mm" is 43.31 and does not.
    if (!inches || !std::isfinite(*inches) || *inches > high)
        return fail(quoted(value) + " is not a length from 0 to " + std::string(highText) +
                    " in (inches, or a number and mm)");
    return *inches;
}

Result<std::string> TextKey::read(std::string_view value) const {
    if (only[0].empty()) return std::string(value);
    std::string words;
    for (std::size_t i = 0; i < only.size() && !only[i].empty(); ++i) {
        // Returns the word as the user typed it, so "YES" stays "YES" and callers must compare
        // without regard to case.
        if (equalsIgnoreCase(value, only[i])) return std::string(value);
        bool last = i + 1 == only.size() || only[i + 1].empty();
        words += (i == 0 ? "" : last ? " or " : ", ") + std::string(only[i]);
    }
    return fail(quoted(value) + " is not " + words);
}

std::optional<const CharTable*> TableKey::fallbackValue() const {
    // Defined here because the header only declares CharTable and cannot call its members.
    return &CharTable::dos();
}

std::span<const KeyInfo* const> profileKeys() {
    return profile_key::kTable;
}

} // namespace tagwell

#include "textio/char_table.h"

#include "textio/ascii.h"
#include "textio/charset.h"
#include "textio/cp437.h"
#include "textio/utf8.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>

namespace tagwell {

namespace {

constexpr std::array<int, 9> kNumbers = {437, 737, 850, 852, 858, 860, 863, 865, 866};
constexpr char32_t kNoForm = 0xFFFD;

// The national letters of code page 437 with both forms in it. Kept as a
// list: Unicode would pair Greek sigma and phi too, which DOS did not.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kDosCasePairs{{
    {0x87, 0x80}, // ç Ç
    {0x81, 0x9A}, // ü Ü
    {0x82, 0x90}, // é É
    {0x84, 0x8E}, // ä Ä
    {0x86, 0x8F}, // å Å
    {0x91, 0x92}, // æ Æ
    {0x94, 0x99}, // ö Ö
    {0xA4, 0xA5}, // ñ Ñ
}};

// Characters people type for a 437 glyph that has another code point: Greek
// beta for sharp s, Greek mu for micro, the ohm and n-ary sum signs.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 4> kDosAliases{
    {{0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2211, 0xE4}}};

// One code point from the front of s (which it shortens); U+FFFD and one
// byte for a byte that begins no valid sequence.
char32_t takeCodePoint(std::string_view& s) {
    auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) {
        s.remove_prefix(1);
        return b;
    }
    const std::optional<Utf8Lead> lead = utf8Lead(b);
    const int need = lead ? lead->need : 0;
    char32_t cp = lead ? lead->bits : 0;
    unsigned char low = lead ? lead->low : 0x80, high = lead ? lead->high : 0xBF;
    if (need == 0 || s.size() <= static_cast<std::size_t>(need)) {
        s.remove_prefix(1);
        // A sequence cut short at the end: one "?" for all of it.
        if (need > 0)
            while (!s.empty() && (static_cast<unsigned char>(s[0]) & 0xC0) == 0x80)
                s.remove_prefix(1);
        return kNoForm;
    }
    for (int i = 1; i <= need; ++i) {
        auto c = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        if (c < low || c > high) {
            s.remove_prefix(static_cast<std::size_t>(i));
            return kNoForm;
        }
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    s.remove_prefix(static_cast<std::size_t>(need) + 1);
    return cp;
}

char32_t onlyCodePoint(std::string_view utf8) {
    if (utf8.empty()) return kNoForm;
    char32_t cp = takeCodePoint(utf8);
    return utf8.empty() ? cp : kNoForm;
}

} // namespace

std::string utf8Of(char32_t ch) {
    std::string out;
    auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (ch < 0x80) {
        put(ch);
    } else if (ch < 0x800) {
        put(0xC0 | (ch >> 6));
        put(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        put(0xE0 | (ch >> 12));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    } else {
        put(0xF0 | (ch >> 18));
        put(0x80 | ((ch >> 12) & 0x3F));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    }
    return out;
}

CharTable::CharTable(int number) : number_(number), name_("CP" + std::to_string(number)) {
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        upper_[byte] = static_cast<std::uint8_t>(toUpperAscii(static_cast<char>(byte)));
        lower_[byte] = static_cast<std::uint8_t>(toLowerAscii(static_cast<char>(byte)));
        if (b < 128 || isDos()) {
            glyphs_[byte] = cp437ToUnicode(byte);
            ascii_[byte] = cp437ToAscii(byte);
            continue;
        }
        std::string utf8 = iconvToUtf8(name_.c_str(), std::string(1, static_cast<char>(byte)));
        glyphs_[byte] = utf8 == "?" ? kNoForm : onlyCodePoint(utf8);
        std::string plain = iconvFromUtf8("ASCII//TRANSLIT", utf8);
        ascii_[byte] = plain.size() == 1 && plain[0] >= 0x20 && plain[0] < 0x7F ? plain[0] : '?';
    }
    for (std::size_t b = 128; b < 256; ++b)
        if (glyphs_[b] != kNoForm) bytes_.try_emplace(glyphs_[b], static_cast<std::uint8_t>(b));
    if (isDos()) {
        for (auto [ch, byte] : kDosAliases)
            bytes_.try_emplace(ch, byte);
        for (auto [low, up] : kDosCasePairs) {
            upper_[low] = up;
            lower_[up] = low;
        }
        return;
    }
    // Letter case of the table's own letters: the case rules of C.UTF-8.
    locale_t loc = conversionLocale();
    if (!loc) return;
    for (std::size_t b = 128; b < 256; ++b) {
        auto wc = static_cast<wint_t>(glyphs_[b]);
        if (auto up = byteOf(static_cast<char32_t>(::towupper_l(wc, loc)));
            up && *up != b && ::iswlower_l(wc, loc))
            upper_[b] = *up;
        if (auto low = byteOf(static_cast<char32_t>(::towlower_l(wc, loc)));
            low && *low != b && ::iswupper_l(wc, loc))
            lower_[b] = *low;
    }
}

std::span<const int> CharTable::numbers() {
    return kNumbers;
}

const CharTable* CharTable::find(int number) {
    if (std::find(kNumbers.begin(), kNumbers.end(), number) == kNumbers.end()) return nullptr;
    // Built once each, on first use, and never changed after.
    static std::mutex lock;
    static std::map<int, std::unique_ptr<const CharTable>> built;
    std::lock_guard<std::mutex> held(lock);
    auto& table = built[number];
    if (!table) table = std::make_unique<const CharTable>(number);
    return table.get();
}

const CharTable& CharTable::dos() {
    static const CharTable* const table = find(437);
    return *table;
}

std::optional<std::uint8_t> CharTable::byteOf(char32_t ch) const {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
    if (ch < 0x80) return std::nullopt;
    auto it = bytes_.find(ch);
    if (it == bytes_.end()) return std::nullopt;
    return it->second;
}

bool CharTable::equalsNoCase(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string CharTable::toUtf8(std::string_view text) const {
    if (isPlainAscii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out += utf8Of(glyphs_[b]);
    }
    return out;
}

std::string describeReplacement(const Replacement& r, const CharTable& table) {
    std::string original =
        r.malformed ? "a byte that is no UTF-8" : "\"" + utf8Of(r.original) + "\"";
    return original + " printed as \"" + table.toUtf8(r.printed) + "\"";
}

Utf8ToTable::Utf8ToTable(const CharTable& table, bool exact) : table_(&table), exact_(exact) {}

const std::string& Utf8ToTable::nearest(char32_t ch) {
    auto it = nearest_.find(ch);
    if (it != nearest_.end()) return it->second;
    std::string form = "?";
    if (!exact_ && ch != kNoForm) {
        std::string t = iconvFromUtf8((table_->name() + "//TRANSLIT").c_str(), utf8Of(ch));
        // A form made of control bytes would reach the printer as a code.
        bool usable = !t.empty() && std::none_of(t.begin(), t.end(), [](char c) {
            auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7F;
        });
        if (usable) form = t;
    }
    return nearest_.emplace(ch, std::move(form)).first->second;
}

void swapStandIns(std::string& text, std::span<const Replacement> replaced) {
    // Letters that auto-capitals leave as they are, so the swap survives them.
    const std::string original = text;
    for (const Replacement& r : replaced)
        for (std::size_t i = r.at; i < std::min(text.size(), r.at + r.printed.size()); ++i)
            text[i] = original[i] == 'X' ? 'Y' : 'X';
}

std::string Utf8ToTable::convert(std::string_view utf8, std::vector<Replacement>* replaced) {
    // Plain ASCII is the same in every table; most lines of most files are.
    if (isPlainAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        // U+FFFD itself is a character of the text, not a byte in error.
        const bool written = utf8.starts_with("\xEF\xBF\xBD");
        char32_t ch = takeCodePoint(utf8);
        if (ch < 0x80) {
            out.push_back(static_cast<char>(ch));
            continue;
        }
        if (auto byte = table_->byteOf(ch)) {
            out.push_back(static_cast<char>(*byte));
            continue;
        }
        const std::string& form = nearest(ch);
        if (replaced)
            replaced->push_back(Replacement{ch, form, out.size(), ch == kNoForm && !written});
        out += form;
    }
    return out;
}

} // namespace tagwell

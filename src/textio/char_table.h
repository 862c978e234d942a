// The printer's character table: the code page its text bytes print in. Every
// byte string of the program is text in one table, 437 unless the profile
// names another; the screen, the files people bring and the printer meet in
// it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tagwell {

class CharTable {
  public:
    // The tables tagwell knows (437 first), by their code-page number.
    static std::span<const int> numbers();
    // The table of that number; null for one tagwell does not know.
    static const CharTable* find(int number);
    // Code page 437, the table of every DOS-era file and profile.
    static const CharTable& dos();

    int number() const { return number_; }
    bool isDos() const { return number_ == 437; }
    // "CP852", as iconv names it.
    const std::string& name() const { return name_; }

    // The character the byte prints (and shows) as. Bytes below 32 and 127
    // show the PC's symbols in every table, so that no byte reaches a
    // terminal as a control code; byte 0 shows as a blank.
    char32_t glyph(std::uint8_t byte) const { return glyphs_[byte]; }
    // The byte of a character above ASCII; nothing when the table lacks it.
    std::optional<std::uint8_t> byteOf(char32_t ch) const;
    // A plain ASCII stand-in for the byte's glyph, for terminals without
    // Unicode.
    char ascii(std::uint8_t byte) const { return ascii_[byte]; }

    // Letter case: ASCII and the letters that have both forms in the table.
    char upper(char c) const { return static_cast<char>(upper_[static_cast<std::uint8_t>(c)]); }
    char lower(char c) const { return static_cast<char>(lower_[static_cast<std::uint8_t>(c)]); }
    bool isLower(char c) const { return upper(c) != c; }
    bool equalsNoCase(std::string_view a, std::string_view b) const;

    // The text in UTF-8; every byte has a form, so nothing is lost. Bytes
    // below 128 stay as they are.
    std::string toUtf8(std::string_view text) const;

    explicit CharTable(int number);

  private:
    int number_;
    std::string name_;
    std::array<char32_t, 256> glyphs_{};
    std::array<char, 256> ascii_{};
    std::array<std::uint8_t, 256> upper_{};
    std::array<std::uint8_t, 256> lower_{};
    std::unordered_map<char32_t, std::uint8_t> bytes_;
};

// A character of a UTF-8 text that the table does not have, and what stands
// in its place.
struct Replacement {
    char32_t original = 0;  // U+FFFD for bytes that are no UTF-8
    std::string printed;    // table bytes: the nearest form, or "?"
    std::size_t at = 0;     // where printed starts in the converted text
    bool malformed = false; // bytes that are no UTF-8, not a U+FFFD written as such
};

// The bytes of text that stand in for the replaced characters (each
// replacement's printed bytes from its at) swapped for another letter of the
// same width: a second composition of such text differs from the real one
// just where a replaced character prints.
void swapStandIns(std::string& text, std::span<const Replacement> replaced);

// "Ł" printed as "L" (the printed text in UTF-8).
std::string describeReplacement(const Replacement& r, const CharTable& table);

// UTF-8 into a table, for a whole file. A character the table lacks takes
// the transliteration of C.UTF-8 ("€" gives "EUR", "ő" gives "o") or "?"; a
// byte that is no UTF-8 gives "?". Each of these is reported.
class Utf8ToTable {
  public:
    // exact: no transliteration, every character without a form is "?"
    // (file names, where a guessed letter would name another file).
    explicit Utf8ToTable(const CharTable& table, bool exact = false);

    std::string convert(std::string_view utf8, std::vector<Replacement>* replaced = nullptr);
    const CharTable& table() const { return *table_; }

  private:
    const std::string& nearest(char32_t ch);

    const CharTable* table_;
    bool exact_;
    std::unordered_map<char32_t, std::string> nearest_; // transliterations found so far
};

// The code point of a UTF-8 character.
std::string utf8Of(char32_t ch);

} // namespace tagwell

#include "textio/char_table.h"
#include "textio/charset.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <wctype.h>

namespace tagwell {
namespace {

const CharTable& table(int number) {
    const CharTable* t = CharTable::find(number);
    EXPECT_NE(t, nullptr) << number;
    return t ? *t : CharTable::dos();
}

TEST(CharTable, KnowsTheDosTablesAndNoOthers) {
    for (int n : CharTable::numbers())
        EXPECT_EQ(table(n).number(), n);
    EXPECT_EQ(CharTable::find(1252), nullptr);
    EXPECT_EQ(CharTable::find(0), nullptr);
    EXPECT_TRUE(CharTable::dos().isDos());
}

// Every byte of every table comes back from UTF-8 as it was: a label file
// saved in UTF-8 and read again is the same bytes.
TEST(CharTable, EveryByteRoundTripsThroughUtf8) {
    for (int n : CharTable::numbers()) {
        const CharTable& t = table(n);
        std::string all;
        for (int b = 1; b < 256; ++b)
            if (b != 26) all.push_back(static_cast<char>(b));
        std::vector<Replacement> replaced;
        EXPECT_EQ(Utf8ToTable(t, true).convert(t.toUtf8(all), &replaced), all) << n;
        EXPECT_TRUE(replaced.empty()) << n;
        // The screen shows the PC's symbols for control bytes in every table.
        EXPECT_EQ(t.glyph(1), U'\u263A') << n;
        EXPECT_EQ(t.glyph(0), U' ') << n;
    }
}

// Addresses people write, in the table their printer has, and in 437.
TEST(CharTable, AddressesInTheirTablesAndIn437) {
    struct Case {
        int table;
        std::string utf8;
        std::string bytes;
        std::vector<std::string> replaced; // original characters, in order
    } cases[] = {
        {852,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "\x9D\xA2"
         "d\xAB",
         {}}, // Łódź
        {852,
         "Br\xC3\xA1"
         "dlo",
         "Br\xA0"
         "dlo",
         {}}, // Brádlo
        {852,
         "\xC4\x8C"
         "esk\xC3\xA9",
         "\xAC"
         "esk\x82",
         {}}, // České
        {866, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\x8C\xAE\xE1\xAA\xA2\xA0", {}},
        {737, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\x80\x9F\xE3\xA4\x98", {}},
        {860, "S\xC3\xA3o Jo\xC3\xA3o", "S\x84o Jo\x84o", {}},
        {863,
         "Qu\xC3\xA9"
         "bec \xC3\x8E"
         "le",
         "Qu\x82"
         "bec \xA8le",
         {}},
        // 437 lacks them: the nearest form, or "?", each reported.
        {437,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xA2"
         "dz",
         {"\xC5\x81", "\xC5\xBA"}},
        {437, "\xD0\x9C\xD0\xBE", "??", {"\xD0\x9C", "\xD0\xBE"}},
        {852, "5 \xE2\x82\xAC", "5 EUR", {"\xE2\x82\xAC"}},
        {852,
         "a\xFF"
         "b",
         "a?b",
         {"\xEF\xBF\xBD"}}, // no UTF-8
    };
    for (const Case& c : cases) {
        std::vector<Replacement> replaced;
        EXPECT_EQ(Utf8ToTable(table(c.table)).convert(c.utf8, &replaced), c.bytes)
            << c.table << " " << c.utf8;
        std::vector<std::string> originals;
        for (const Replacement& r : replaced)
            originals.push_back(utf8Of(r.original));
        EXPECT_EQ(originals, c.replaced) << c.table << " " << c.utf8;
    }
}

TEST(CharTable, ReplacementsAreDescribedInUtf8) {
    const CharTable& t437 = CharTable::dos();
    EXPECT_EQ(describeReplacement({0x0141, "L"}, t437), "\"\xC5\x81\" printed as \"L\"");
    EXPECT_EQ(describeReplacement({0xFFFD, "?", 0, true}, t437),
              "a byte that is no UTF-8 printed as \"?\"");
    // U+FFFD written as such is a character of the text.
    EXPECT_EQ(describeReplacement({0xFFFD, "?"}, t437), "\"\xEF\xBF\xBD\" printed as \"?\"");
    Utf8ToTable convert(t437);
    std::vector<Replacement> replaced;
    convert.convert("a\xEF\xBF\xBD"
                    "b\xFF"
                    "c\xEF\xBF",
                    &replaced);
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_FALSE(replaced[0].malformed);
    EXPECT_TRUE(replaced[1].malformed);
    EXPECT_TRUE(replaced[2].malformed);
}

TEST(CharTable, LetterPairsOfEachTable) {
    struct Case {
        int table;
        char lower, upper;
    } pairs[] = {
        {852, '\x88', '\x9D'}, // ł Ł
        {852, '\xA2', '\xE0'}, // ó Ó
        {852, '\xAB', '\x8D'}, // ź Ź
        {866, '\xAE', '\x8E'}, // о О
        {866, '\xE1', '\x91'}, // с С
        {737, '\x98', '\x80'}, // α Α
        {860, '\x84', '\x8E'}, // ã Ã
        {437, '\x81', '\x9A'}, // ü Ü
        {437, 'q', 'Q'},
    };
    for (const Case& c : pairs) {
        const CharTable& t = table(c.table);
        EXPECT_EQ(t.upper(c.lower), c.upper) << c.table << " " << int(c.lower);
        EXPECT_EQ(t.lower(c.upper), c.lower) << c.table;
        EXPECT_TRUE(t.isLower(c.lower));
        EXPECT_FALSE(t.isLower(c.upper));
    }
    // 437 keeps the pairs DOS had: Greek sigma stays as typed.
    EXPECT_EQ(CharTable::dos().upper('\xE5'), '\xE5');
    // Letters without a capital in the table, and signs, stay.
    EXPECT_EQ(table(852).upper('\xE1'), '\xE1'); // ß
    EXPECT_EQ(table(866).upper('\xC4'), '\xC4'); // a box line
    EXPECT_TRUE(table(852).equalsNoCase("\x9D\xA2"
                                        "DZ",
                                        "\x88\xE0"
                                        "dz"));
}

// The letter pairs and look-alikes 437 keeps by hand, every one: a wrong byte
// in the lists makes a wrong capital or a lost letter.
TEST(CharTable, TheDosListsByteForByte) {
    const CharTable& dos = CharTable::dos();
    const std::pair<char, char> pairs[] = {
        {'\x87', '\x80'}, {'\x81', '\x9A'}, {'\x82', '\x90'}, {'\x84', '\x8E'},
        {'\x86', '\x8F'}, {'\x91', '\x92'}, {'\x94', '\x99'}, {'\xA4', '\xA5'},
    };
    for (auto [lower, upper] : pairs) {
        EXPECT_EQ(dos.upper(lower), upper) << int(lower);
        EXPECT_EQ(dos.lower(upper), lower) << int(upper);
    }
    // No other byte above 127 changes case, and every pair is one in Unicode.
    int changed = 0;
    for (int b = 128; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (dos.upper(c) == c) continue;
        ++changed;
        EXPECT_EQ(::towupper_l(static_cast<wint_t>(dos.glyph(static_cast<std::uint8_t>(b))),
                               conversionLocale()),
                  static_cast<wint_t>(dos.glyph(static_cast<std::uint8_t>(dos.upper(c)))))
            << b;
    }
    EXPECT_EQ(changed, 8);
    // Greek beta and mu, the ohm and n-ary sum signs: the 437 glyphs they look like.
    const std::pair<char32_t, std::uint8_t> aliases[] = {
        {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2211, 0xE4}};
    for (auto [ch, byte] : aliases) {
        EXPECT_EQ(dos.byteOf(ch), byte) << static_cast<unsigned>(ch);
        EXPECT_EQ(Utf8ToTable(dos).convert(utf8Of(ch)), std::string(1, static_cast<char>(byte)));
    }
}

TEST(CharTable, AsciiStandInsForTerminalsWithoutUnicode) {
    EXPECT_EQ(table(852).ascii(0x9D), 'L');
    EXPECT_EQ(table(866).ascii(0x8C), '?'); // Cyrillic has no Latin form
    EXPECT_EQ(CharTable::dos().ascii(0x81), 'u');
}

} // namespace
} // namespace tagwell

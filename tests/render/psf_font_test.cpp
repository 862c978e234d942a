#include "render/psf_font.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {
namespace {

void le32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PSF2 font of two glyphs, 10 wide and 16 tall: glyph 0 is 'A' (a frame),
// glyph 1 is the full block and, in a sequence after 0xFE, 'B' plus a
// combining mark, which must not make it 'B'.
std::string psf2() {
    std::string s = "\x72\xb5\x4a\x86";
    le32(s, 0);      // version
    le32(s, 32);     // header size
    le32(s, 1);      // flags: Unicode table
    le32(s, 2);      // glyphs
    le32(s, 2 * 16); // bytes per glyph
    le32(s, 16);     // height
    le32(s, 10);     // width
    for (int y = 0; y < 16; ++y) {
        bool edge = y == 0 || y == 15;
        s += edge ? std::string("\xff\xc0", 2) : std::string("\x80\x40", 2);
    }
    for (int y = 0; y < 16; ++y)
        s += std::string("\xff\xc0", 2);
    s += "A\xff";
    s += "\xe2\x96\x88\xfe"
         "B\xcc\x81\xff"; // U+2588, then the sequence B + U+0301
    return s;
}

TEST(PsfFont, ReadsPsf2AndItsUnicodeTable) {
    auto font = parsePsf(psf2());
    ASSERT_TRUE(font) << font.reason();
    EXPECT_EQ(font->width, 10);
    EXPECT_EQ(font->height, 16);
    EXPECT_EQ(font->glyphOf.at(U'A'), 0);
    EXPECT_EQ(font->glyphOf.at(U'\u2588'), 1);
    EXPECT_FALSE(font->glyphOf.count(U'B'));
    EXPECT_TRUE(font->pixel(0, 9, 0));
    EXPECT_FALSE(font->pixel(0, 5, 5));
    EXPECT_TRUE(font->pixel(0, 9, 5));
}

TEST(PsfFont, GlyphSetTakesCodePage437FromTheFonts) {
    auto tall = parsePsf(psf2());
    ASSERT_TRUE(tall);
    // An 8-line PSF1 font with 'A' alone: the block (219) comes from the tall
    // font, folded to 8 rows.
    std::string psf1 = "\x36\x04\x02\x08";
    for (int g = 0; g < 256; ++g)
        psf1 += g == 0 ? std::string("\x18\x24\x42\x7e\x42\x42\x42\x00", 8) : std::string(8, '\0');
    psf1 += std::string("\x41\x00\xff\xff", 4);
    for (int g = 1; g < 256; ++g)
        psf1 += std::string("\xff\xff", 2);
    auto small = parsePsf(psf1);
    ASSERT_TRUE(small) << small.reason();
    GlyphSet set = tableGlyphs({&*small, &*tall});
    EXPECT_EQ(set.width, 8);
    EXPECT_EQ(set.height, 8);
    EXPECT_TRUE(set.found['A']);
    EXPECT_EQ(set.rows['A'][0], 0x18u);
    EXPECT_TRUE(set.found[219]);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(set.rows[219][static_cast<std::size_t>(y)], 0xFFu) << y;
    EXPECT_FALSE(set.found['B']);
}

TEST(PsfFont, RefusesWhatIsNoWholeFont) {
    std::string whole = psf2();
    for (std::string bad : {std::string("hello"), whole.substr(0, 40), whole.substr(0, 20),
                            std::string("\x36\x04\x00\x08", 4) + std::string(2048, '\0')})
        EXPECT_FALSE(parsePsf(bad)) << bad.size();
    EXPECT_FALSE(loadPsf("/no/such/font.psf.gz"));
}

TEST(HexFont, ReadsTheCharactersWantedAndFoldsWideGlyphs) {
    const std::string text = "0041:0000000018242442427E424242420000\n"
                             "0042:00000000000000000000000000000000\r\n"
                             "00AD:" +
                             std::string(4, '0') + "C003" + std::string(56, '0') + "\n" +
                             "no line of a font\n0043:12\n";
    auto font = parseHexFont(text, {U'A', U'\u00AD', U'C', U'D'});
    ASSERT_TRUE(font) << font.reason();
    EXPECT_EQ(font->glyphCount, 2); // B is not wanted, C is cut short, D is missing
    ASSERT_TRUE(font->glyphOf.count(U'A'));
    EXPECT_TRUE(font->pixel(font->glyphOf.at(U'A'), 3, 4));
    EXPECT_FALSE(font->pixel(font->glyphOf.at(U'A'), 0, 4));
    // 16 columns to 8: 1100 0000 0000 0011 on row 1 gives 1000 0001.
    const int wide = font->glyphOf.at(U'\u00AD');
    EXPECT_TRUE(font->pixel(wide, 0, 1));
    EXPECT_TRUE(font->pixel(wide, 7, 1));
    EXPECT_FALSE(font->pixel(wide, 3, 1));
    EXPECT_FALSE(parseHexFont("0042:00000000000000000000000000000000\n", {U'A'}));
}

// The 16 rows of each 8-column character of the font file, read here on
// their own.
std::map<char32_t, std::array<std::uint32_t, 16>> fontRows(std::istream& in) {
    std::map<char32_t, std::array<std::uint32_t, 16>> out;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.size() != colon + 33) continue;
        std::array<std::uint32_t, 16> rows{};
        for (std::size_t y = 0; y < 16; ++y)
            rows[y] = static_cast<std::uint32_t>(
                std::stoul(line.substr(colon + 1 + 2 * y, 2), nullptr, 16));
        out[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = rows;
    }
    return out;
}

// For every table: each byte a printer prints is drawn with the font's own
// glyph of its character, a capital unlike its small letter, and no two
// characters alike but the lookalikes of two scripts (Latin A and Cyrillic
// A), the blanks and the hyphens (a soft one prints as a hyphen).
TEST(DrawingFont, EveryTableDrawsEachCharacterWithItsOwnGlyph) {
    std::ifstream in(kUnifontPath);
    ASSERT_TRUE(in) << kUnifontPath << " (Debian package unifont)";
    const auto font = fontRows(in);
    for (int number : CharTable::numbers()) {
        const CharTable& table = *CharTable::find(number);
        auto set = loadDefaultGlyphs(table);
        ASSERT_TRUE(set) << set.reason();
        ASSERT_EQ(set->height, 16);
        std::map<std::array<std::uint32_t, 16>, std::vector<int>> alike;
        for (int b = 32; b < 256; ++b) {
            if (b == 127) continue;
            const auto byte = static_cast<std::uint8_t>(b);
            const char32_t cp = table.glyph(byte);
            // A soft hyphen prints as a hyphen.
            auto want = font.find(cp == U'\u00AD' ? U'-' : cp);
            ASSERT_NE(want, font.end()) << number << ": byte " << b;
            EXPECT_TRUE(set->found[byte]) << number << ": byte " << b;
            EXPECT_EQ(set->rows[byte], want->second) << number << ": byte " << b;
            alike[set->rows[byte]].push_back(b);
            const char upper = table.upper(static_cast<char>(byte));
            if (upper != static_cast<char>(byte)) {
                EXPECT_NE(set->rows[byte], set->rows[static_cast<std::uint8_t>(upper)])
                    << number << ": byte " << b << " and its capital";
            }
        }
        for (const auto& [rows, bytes] : alike) {
            if (bytes.size() < 2) continue;
            const char32_t second = table.glyph(static_cast<std::uint8_t>(bytes[1]));
            const bool blanks = bytes.size() == 2 && ((bytes[0] == ' ' && second == U'\u00A0') ||
                                                      (bytes[0] == '-' && second == U'\u00AD'));
            const bool lookalikes =
                bytes.size() == 2 && bytes[0] < 128 && bytes[1] >= 128 && std::isalpha(bytes[0]);
            EXPECT_TRUE(blanks || lookalikes)
                << number << ": bytes " << bytes[0] << " and " << bytes[1] << " look alike";
        }
    }
}

} // namespace
} // namespace tagwell

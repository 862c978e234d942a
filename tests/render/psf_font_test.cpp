#include "render/psf_font.h"

#include <gtest/gtest.h>

#include <string>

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

// Every byte a printer prints (32 to 255) has its own glyph.
TEST(PsfFont, TheConsoleFontCoversCodePage437) {
    auto set = loadDefaultGlyphs();
    ASSERT_TRUE(set) << set.reason();
    for (int b = 32; b < 256; ++b)
        EXPECT_TRUE(set->found[static_cast<std::size_t>(b)]) << b;
}

} // namespace
} // namespace tagwell

#include "textio/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace tagwell {
namespace {

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
    for (int b = 1; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), byte) << "byte " << b;
    }
    // Byte 0 is a blank on screen; typing a blank gives 32.
    EXPECT_EQ(cp437ToUnicode(0), U' ');
}

TEST(Cp437, GlyphsSitWhereThePcShowsThem) {
    // One anchor per stretch of the table, so a shifted row shows.
    const std::pair<int, char32_t> cases[] = {
        {1, 0x263A},   {13, 0x266A},  {27, 0x2190},  {31, 0x25BC},  {'A', U'A'},   {127, 0x2302},
        {128, 0x00C7}, {130, 0x00E9}, {156, 0x00A3}, {159, 0x0192}, {168, 0x00BF}, {176, 0x2591},
        {178, 0x2593}, {179, 0x2502}, {196, 0x2500}, {205, 0x2550}, {219, 0x2588}, {223, 0x2580},
        {224, 0x03B1}, {225, 0x00DF}, {239, 0x2229}, {248, 0x00B0}, {254, 0x25A0}, {255, 0x00A0},
    };
    for (auto [byte, glyph] : cases)
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(byte)), glyph) << "byte " << byte;
}

TEST(Cp437, NoGlyphIsAControlCodeOrWiderThanACell) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int b = 0; b < 256; ++b) {
        char32_t g = cp437ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "byte " << b;
        EXPECT_EQ(::wcwidth(static_cast<wchar_t>(g)), 1) << "byte " << b;
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, TypedCharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_EQ(unicodeToCp437(0x07), std::nullopt);   // a control character
    EXPECT_EQ(unicodeToCp437(0x85), std::nullopt);   // a C1 control
    EXPECT_EQ(unicodeToCp437(0x20AC), std::nullopt); // euro sign
    EXPECT_EQ(unicodeToCp437(0x00C0), std::nullopt); // A grave
    // Look-alikes people type for glyphs of the table.
    EXPECT_EQ(unicodeToCp437(0x03B2), 225); // beta for sharp s
    EXPECT_EQ(unicodeToCp437(0x03BC), 230); // mu for micro
}

TEST(Cp437, AsciiStandInsArePrintable) {
    for (int b = 0; b < 256; ++b) {
        char c = cp437ToAscii(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(c, b);
        }
    }
    EXPECT_EQ(cp437ToAscii(130), 'e');
    EXPECT_EQ(cp437ToAscii(165), 'N');
    EXPECT_EQ(cp437ToAscii(196), '-');
    EXPECT_EQ(cp437ToAscii(219), '#');
}

} // namespace
} // namespace tagwell

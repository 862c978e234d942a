#include "textio/cp437.h"

#include <array>
#include <string_view>

namespace tagwell {

namespace {

// Glyphs of the bytes 0..31; byte 0 is blank on a PC screen.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18
};

// Glyphs of the bytes 128..255.
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Characters people type for a glyph that has another code point here:
// Greek beta for sharp s, Greek mu for micro, the ohm and n-ary sum signs.
struct Alias {
    char32_t ch;
    std::uint8_t byte;
};
// Consulted only after the exact glyphs, and one way only: 0x03B2 gives byte 0xE1, which turns
// back into 0x00DF.
constexpr Alias kAliases[] = {{0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2211, 0xE4}};

constexpr std::string_view kAsciiLow = " oo****..oomfdd*><|!PS_|^v><L-^v";
// Position n stands for byte 128 + n, so the first character, C, is for byte 0x80.
constexpr std::string_view kAsciiHigh = "CueaaaaceeeiiiAA"
                                        "EaAooouuyOUcLYPf"
                                        "aiounNao?--?"
                                        "?!<>" // split: no trigraph
                                        "###|++++++|+++++"
                                        "++++-++++++++=++"
                                        "+++++++++++#####"
                                        "aBGpSsutFOOd8fen"
                                        "=+><()/~o..vn2# ";
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

} // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
    if (byte < 32) return kLow[byte];
    if (byte == 127) return 0x2302;
    if (byte > 127) return kHigh[byte - 128u];
    return byte;
}

std::optional<std::uint8_t> unicodeToCp437(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
    // Control codes and 0x7F are refused although their bytes have glyphs: 0x7F gives nothing, but
    // 0x2302 finds byte 127 below.
    if (ch < 0x80) return std::nullopt;
    // Byte 0 can be left out, since its glyph is the space, already answered with byte 32.
    for (int b = 1; b < 256; ++b) {
        if (b >= 0x20 && b < 0x7F) continue;
        if (cp437ToUnicode(static_cast<std::uint8_t>(b)) == ch) return static_cast<std::uint8_t>(b);
    }
    for (const Alias& a : kAliases)
        if (a.ch == ch) return a.byte;
    return std::nullopt;
}

// The result is printable ASCII, 0x20 to 0x7E, for every byte, control bytes included.
char cp437ToAscii(std::uint8_t byte) {
    if (byte < 32) return kAsciiLow[byte];
    if (byte == 127) return '^';
    if (byte > 127) return kAsciiHigh[byte - 128u];
    return static_cast<char>(byte);
}

} // namespace tagwell

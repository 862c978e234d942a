// The one rule of a UTF-8 lead byte, for the encoding sniffer and the
// converter alike.
#pragma once

#include <optional>

namespace tagwell {

// What a lead byte asks for: its continuation bytes, the range of the first
// of them (which keeps out overlong forms, surrogates and values above
// U+10FFFF; every later one is 0x80..0xBF), and the bits the lead carries.
struct Utf8Lead {
    int need;
    unsigned char low, high;
    char32_t bits;
};

// None for a byte that begins no sequence: ASCII, a continuation byte, C0,
// C1 and F5..FF.
constexpr std::optional<Utf8Lead> utf8Lead(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return Utf8Lead{1, 0x80, 0xBF, b & 0x1Fu};
    if (b >= 0xE0 && b <= 0xEF)
        return Utf8Lead{2, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                        static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF), b & 0x0Fu};
    if (b >= 0xF0 && b <= 0xF4)
        return Utf8Lead{3, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                        static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF), b & 0x07u};
    return std::nullopt;
}

} // namespace tagwell

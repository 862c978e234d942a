#include "console/keys.h"

#include "textio/ascii.h"

#include <array>

namespace tagwell {

namespace {

// Scan codes of the letter keys, a..z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, // n..z
};

} // namespace

std::uint8_t altLetterScan(char letter) {
    letter = toLowerAscii(letter);
    // Zero means no scan code, which parseName() tests before it builds a key.
    if (letter < 'a' || letter > 'z') return 0;
    return kLetterScan[static_cast<std::size_t>(letter - 'a')];
}

} // namespace tagwell

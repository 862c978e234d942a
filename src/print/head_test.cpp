#include "print/head_test.h"

#include "print/code_bands.h"
#include "profile/printer_profile.h"

namespace tagwell {

Result<std::string> headTestStream(const PrinterProfile& profile) {
    auto g = codeGraphicsFor(profile);
    if (!g) return fail(g.reason());
    const int needles = g->bytesPerColumn * 8;
    // Steps of 1/3 inch for 8 needles, 1/5 for 24, so that the staircase
    // stays well inside a label and a missing step is plain to see; the
    // blank quarter of each step keeps neighbouring lines apart.
    const int step = static_cast<int>(g->columnsPerInch / (needles == 24 ? 5 : 3));
    const int line = step * 3 / 4;
    std::string data(static_cast<std::size_t>(step * needles * g->bytesPerColumn), '\0');
    for (int k = 0; k < needles; ++k)
        for (int c = k * step; c < k * step + line; ++c) {
            char& byte = data[static_cast<std::size_t>(c * g->bytesPerColumn + k / 8)];
            byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80u >> (k % 8)));
        }
    // The band is 24 feed steps tall on every head (8 dots of 1/72 inch, or
    // 24 of 1/180); fed past once, the text that follows prints clear of it.
    std::string s = profile.resetSequence() + g->unidirectional + "\r";
    s += bandImage(*g, data) + "\r\x1bJ" + std::string(1, '\x18');
    return s + g->bidirectional + "\r\n" + profile.resetSequence();
}

} // namespace tagwell

#include "terminal/terminal_backend.h"

#include <climits>
#include <cstddef>
#include <cwchar>
#include <vector>

namespace tagwell {

namespace {

// The line-drawing character standing in for a byte where the locale cannot
// show its glyph; null where there is none. The stand-ins are listed by the
// bytes of 437 and go to whichever byte of the table has the same glyph.
std::array<const cchar_t*, 256> lineDrawing(const CharTable& table) {
    struct StandIn {
        const cchar_t* glyph;
        std::vector<std::uint8_t> bytes;
    };
    const StandIn standIns[] = {
        {WACS_BLOCK, {219, 220, 221, 222, 223}},
        {WACS_CKBOARD, {177, 178}},
        {WACS_BOARD, {176}},
        {WACS_VLINE, {179, 186}},
        {WACS_HLINE, {196, 205}},
        {WACS_ULCORNER, {218, 201, 213, 214}},
        {WACS_URCORNER, {191, 187, 184, 183}},
        {WACS_LLCORNER, {192, 200, 212, 211}},
        {WACS_LRCORNER, {217, 188, 190, 189}},
        {WACS_LTEE, {195, 204, 198, 199}},
        {WACS_RTEE, {180, 185, 181, 182}},
        {WACS_BTEE, {193, 202, 207, 208}},
        {WACS_TTEE, {194, 203, 209, 210}},
        {WACS_PLUS, {197, 206, 215, 216}},
        {WACS_DEGREE, {248}},
        {WACS_PLMINUS, {241}},
        {WACS_LEQUAL, {243}},
        {WACS_GEQUAL, {242}},
        {WACS_PI, {227}},
        {WACS_STERLING, {156}},
        {WACS_BULLET, {249, 250}},
    };
    std::array<const cchar_t*, 256> drawing{};
    for (const StandIn& s : standIns)
        for (std::uint8_t b : s.bytes)
            for (int t = 128; t < 256; ++t)
                if (table.glyph(static_cast<std::uint8_t>(t)) == CharTable::dos().glyph(b))
                    drawing[static_cast<std::size_t>(t)] = s.glyph;
    return drawing;
}

} // namespace

std::array<Glyph, 256> glyphTable(const CharTable& table) {
    const std::array<const cchar_t*, 256> drawing = lineDrawing(table);
    std::array<Glyph, 256> glyphs{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        auto wc = static_cast<wchar_t>(table.glyph(byte));
        char buf[MB_LEN_MAX];
        std::mbstate_t state{};
        // A byte fills exactly one screen cell, so the glyph must be one column wide as well as
        // encodable in the locale.
        if (::wcwidth(wc) == 1 && std::wcrtomb(buf, wc, &state) != static_cast<std::size_t>(-1)) {
            glyphs[byte].ch = wc;
            continue;
        }
        if (const cchar_t* acs = drawing[byte]) {
            wchar_t chars[CCHARW_MAX + 1] = {};
            attr_t attrs = A_NORMAL;
            short pair = 0;
            // The attributes are kept because they can carry A_ALTCHARSET, without which chars[0]
            // would show as a plain letter. The colour pair is dropped: drawCell picks its own.
            if (getcchar(acs, chars, &attrs, &pair, nullptr) != ERR && chars[0] != 0) {
                glyphs[byte] = {chars[0], attrs};
                continue;
            }
        }
        glyphs[byte].ch = static_cast<wchar_t>(table.ascii(byte));
    }
    return glyphs;
}

} // namespace tagwell

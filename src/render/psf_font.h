// Bitmap fonts (PSF1 and PSF2 console fonts, plain or gzip-compressed, and
// GNU Unifont's .hex) and the glyph set of a character table the renderer
// draws with.
#pragma once

#include "base/result.h"
#include "textio/char_table.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tagwell {

// One PSF font: glyph bitmaps and the Unicode table that names them.
struct PsfFont {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<std::uint8_t> bitmaps; // glyph after glyph, rows top down
    std::unordered_map<char32_t, int> glyphOf;
    int glyphCount = 0;

    bool pixel(int glyph, int x, int y) const;
};

// Reads a font from its bytes (decompressed). Fails on anything that is not a
// whole PSF1 or PSF2 font with a Unicode table.
Result<PsfFont> parsePsf(std::string_view bytes);
// Reads a font file, gzip-compressed or not.
Result<PsfFont> loadPsf(const std::filesystem::path& path);

// The 256 glyphs of a character table in one cell size, at most 16 rows tall and
// 32 columns wide; each row is a bit mask, bit (width - 1 - x) for column x.
struct GlyphSet {
    int width = 8;
    int height = 8;
    std::array<std::array<std::uint32_t, 16>, 256> rows{};
    std::array<bool, 256> found{}; // false: drawn as the font's replacement

    bool pixel(std::uint8_t byte, int x, int y) const {
        return (rows[byte][static_cast<std::size_t>(y)] >> (width - 1 - x)) & 1u;
    }
};

// Reads the glyphs of the characters wanted from a font in GNU Unifont's .hex
// form (a line "XXXX:" and 32 or 64 hex digits for each character, 16 rows of
// 8 or 16 columns); a glyph 16 columns wide is folded into 8. Fails when no
// character wanted is there.
Result<PsfFont> parseHexFont(std::string_view text, const std::vector<char32_t>& wanted);

// Glyphs for every byte from the first font that has them; a font of another
// height lends its glyph scaled to the first font's rows.
GlyphSet tableGlyphs(const std::vector<const PsfFont*>& fonts,
                     const CharTable& table = CharTable::dos());

// Where the drawing font lies: GNU Unifont of Debian's unifont package, which
// has a glyph of its own for every character of every table (the console
// fonts share one glyph among lookalikes: ║ and │, П and ╨).
inline constexpr const char* kUnifontPath = "/usr/share/unifont/unifont.hex";

// The glyphs of the table, from kUnifontPath.
Result<GlyphSet> loadDefaultGlyphs(const CharTable& table = CharTable::dos());

} // namespace tagwell

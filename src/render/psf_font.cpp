/*
 * Turns font files into the fixed-cell bit masks that characters are drawn from. Bytes are first
 * parsed into a PsfFont, which pairs packed glyph bitmaps with a map from code point to glyph
 * number; tableGlyphs then looks up each of a character table's 256 bytes there and rescales the
 * glyph to one cell size. PSF fonts and the hex font meet in that same PsfFont form, so the
 * scaling step doesn't care where a glyph came from. Parsers check sizes before they copy or
 * index, and report failure through Result. The finished GlyphSet holds its own copy of the bits
 * and needs no font afterwards.
 */
#include "render/psf_font.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace tagwell {

namespace {

// Caps what is held of a font, counted after decompression. A longer file is cut near this size
// rather than refused here, so the parser sees only its beginning.
constexpr std::size_t kMaxFontBytes = 16u << 20;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The number the hex digits of s spell; nullopt if one is not a digit.
std::optional<std::uint32_t> hexNumber(std::string_view s) {
    // Eight digits fill 32 bits exactly, so the multiplication below cannot overflow.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// The caller must have checked that four bytes exist at this offset. Going through uint8_t keeps
// bytes of 0x80 and above from being sign-extended over the higher bits.
std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
    return v;
}

// One UTF-8 sequence from s at i; advances i. Malformed bytes give nothing.
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& i) {
    auto lead = static_cast<std::uint8_t>(s[i++]);
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return std::nullopt;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 94
    // 82 starts with 2, becomes 0x94 after the second byte and 0x2502 after the third.
    char32_t cp = more == 0 ? lead : lead & (0x3Fu >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= s.size()) return std::nullopt;
        auto c = static_cast<std::uint8_t>(s[i]);
        // The offending byte is not consumed, so a sequence cut short cannot swallow the 0xFF that
        // ends a glyph's entry in a PSF2 table.
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3Fu);
        ++i;
    }
    return cp;
}

Result<PsfFont> parsePsf1(std::string_view b) {
    if (b.size() < 4) return fail("truncated PSF1 header");
    auto mode = static_cast<std::uint8_t>(b[2]);
    PsfFont f;
    f.width = 8;
    f.height = static_cast<std::uint8_t>(b[3]);
    f.bytesPerRow = 1;
    f.glyphCount = (mode & 1) ? 512 : 256;
    if (f.height == 0) return fail("PSF1 font of height 0");
    std::size_t size = static_cast<std::size_t>(f.height) * static_cast<std::size_t>(f.glyphCount);
    if (b.size() < 4 + size) return fail("truncated PSF1 glyphs");
    f.bitmaps.assign(b.begin() + 4, b.begin() + static_cast<std::ptrdiff_t>(4 + size));
    if (!(mode & 2)) return fail("PSF1 font without a Unicode table");
    int glyph = 0;
    // The table lists 16-bit little-endian code points glyph by glyph, with 0xFFFF moving on to
    // the next glyph. With 256 glyphs of 16 rows it starts at byte 4 + 4096 = 4100. If a code
    // point is listed twice, emplace keeps the earlier glyph.
    for (std::size_t i = 4 + size; i + 1 < b.size() && glyph < f.glyphCount; i += 2) {
        auto u = static_cast<char32_t>(static_cast<std::uint8_t>(b[i]) |
                                       (static_cast<std::uint8_t>(b[i + 1]) << 8));
        if (u == 0xFFFF)
            ++glyph;
        else if (u != 0xFFFE)
            f.glyphOf.emplace(u, glyph);
    }
    return f;
}

Result<PsfFont> parsePsf2(std::string_view b) {
    if (b.size() < 32) return fail("truncated PSF2 header");
    std::uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16),
                  charSize = le32(b, 20), height = le32(b, 24), width = le32(b, 28);
    // These limits also bound the arithmetic below: a glyph takes at most 8 x 64 = 512 bytes and
    // all of them at most 32 MB.
    if (width == 0 || width > 64 || height == 0 || height > 64 || count == 0 || count > 65536)
        return fail("PSF2 font of an unusable size");
    PsfFont f;
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.bytesPerRow = static_cast<int>((width + 7) / 8);
    f.glyphCount = static_cast<int>(count);
    // pixel() computes offsets from width and height alone, so a different glyph size would make
    // it read the wrong rows. A 12 x 24 glyph has 2 bytes per row and must be 48 bytes.
    if (charSize != static_cast<std::uint32_t>(f.bytesPerRow) * height)
        return fail("PSF2 glyph size does not match its width and height");
    std::size_t size = static_cast<std::size_t>(charSize) * count;
    // The header is compared with the file's size first, since otherwise the unsigned subtraction
    // could wrap and let a short file through.
    if (header < 32 || header > b.size() || b.size() - header < size)
        return fail("truncated PSF2 glyphs");
    f.bitmaps.assign(b.begin() + header, b.begin() + static_cast<std::ptrdiff_t>(header + size));
    if (!(flags & 1)) return fail("PSF2 font without a Unicode table");
    int glyph = 0;
    bool sequence = false; // after 0xFE: combining sequences, not single characters
    // 0xFF and 0xFE are tested before decoding because nextUtf8 would take them for lead bytes.
    // Inside a sequence nextUtf8 still runs, as it is what advances i; its result is just dropped.
    for (std::size_t i = header + size; i < b.size() && glyph < f.glyphCount;) {
        auto c = static_cast<std::uint8_t>(b[i]);
        if (c == 0xFF) {
            ++glyph, ++i, sequence = false;
        } else if (c == 0xFE) {
            ++i, sequence = true;
        } else if (auto cp = nextUtf8(b, i); cp && !sequence) {
            f.glyphOf.emplace(*cp, glyph);
        }
    }
    return f;
}

} // namespace

// No range is checked here; callers keep glyph, x and y within the font. The leftmost column is
// the high bit: in a 12 x 24 font, glyph 2, row 3, column 9 is byte (48 + 3) x 2 + 1 = 103, bit 6.
bool PsfFont::pixel(int glyph, int x, int y) const {
    std::size_t at = (static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height) +
                      static_cast<std::size_t>(y)) *
                         static_cast<std::size_t>(bytesPerRow) +
                     static_cast<std::size_t>(x / 8);
    return (bitmaps[at] >> (7 - x % 8)) & 1;
}

Result<PsfFont> parsePsf(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\x36' && bytes[1] == '\x04') return parsePsf1(bytes);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "\x72\xb5\x4a\x86") return parsePsf2(bytes);
    return fail("not a PSF console font");
}

Result<PsfFont> loadPsf(const std::filesystem::path& path) {
    gzFile in = gzopen(path.c_str(), "rb"); // reads plain files as they are
    if (!in) return fail(path.string() + ": " + std::strerror(errno));
    std::string bytes;
    char buf[65536];
    int n = 0;
    while ((n = gzread(in, buf, sizeof buf)) > 0 && bytes.size() < kMaxFontBytes)
        bytes.append(buf, static_cast<std::size_t>(n));
    // A negative count means a read error; reaching the size cap leaves n positive and is not
    // treated as one.
    bool failed = n < 0;
    gzclose(in);
    if (failed) return fail(path.string() + ": cannot be decompressed");
    auto font = parsePsf(bytes);
    if (!font) return fail(path.string() + ": " + font.reason());
    return font;
}

GlyphSet tableGlyphs(const std::vector<const PsfFont*>& fonts, const CharTable& table) {
    GlyphSet set;
    if (fonts.empty()) return set;
    const PsfFont& first = *fonts.front();
    // A row is a 32-bit mask and a glyph has 16 rows of storage, hence the two limits.
    set.width = std::min(first.width, 32);
    set.height = std::min(first.height, 16);
    auto take = [&](int byte, const PsfFont& font, int glyph) {
        auto& rows = set.rows[static_cast<std::size_t>(byte)];
        for (int y = 0; y < set.height; ++y) {
            // A taller font's rows fold into ours; any ink in them counts.
            int from = y * font.height / set.height;
            // At least one source row is taken, so a shorter font repeats rows instead of leaving
            // gaps. From 24 rows to 16, row 1 covers source rows 1 and 2; from 8 to 16, rows 0 and
            // 1 both read source row 0.
            int to = std::max(from + 1, (y + 1) * font.height / set.height);
            for (int x = 0; x < set.width; ++x) {
                // Columns are sampled, not folded: from 16 columns to 8, only the even ones are
                // read.
                int fx = x * font.width / set.width;
                for (int fy = from; fy < to; ++fy)
                    if (font.pixel(glyph, fx, fy))
                        rows[static_cast<std::size_t>(y)] |= 1u << (set.width - 1 - x);
            }
        }
    };
    // A code point mapped to a glyph number past the bitmaps counts as absent, which keeps pixel()
    // within its data.
    auto glyphFor = [](const PsfFont& font, char32_t cp) {
        auto it = font.glyphOf.find(cp);
        return it == font.glyphOf.end() || it->second >= font.glyphCount ? -1 : it->second;
    };
    const int replacement = glyphFor(first, U'\uFFFD');
    for (int byte = 0; byte < 256; ++byte) {
        char32_t cp = table.glyph(static_cast<std::uint8_t>(byte));
        bool& found = set.found[static_cast<std::size_t>(byte)];
        for (const PsfFont* font : fonts) {
            int glyph = glyphFor(*font, cp);
            if (glyph < 0) continue;
            take(byte, *font, glyph);
            found = true;
            break;
        }
        // No font has it: the first font's replacement character, if it has one.
        if (!found && replacement >= 0) take(byte, first, replacement);
    }
    return set;
}

// The 16 rows of a glyph of 8 or 16 columns (32 or 64 hex digits), 16
// columns folded into 8: any ink in either of two.
std::optional<std::array<std::uint8_t, 16>> hexGlyph(std::string_view bits) {
    if (bits.size() != 32 && bits.size() != 64) return std::nullopt;
    const std::size_t digits = bits.size() / 16; // a row: 2 or 4
    std::array<std::uint8_t, 16> rows{};
    for (std::size_t y = 0; y < 16; ++y) {
        auto row = hexNumber(bits.substr(y * digits, digits));
        if (!row) return std::nullopt;
        std::uint32_t v = *row;
        if (digits == 4) {
            std::uint32_t folded = 0;
            // Each x tests one pair of bits, from the left. 0x0180 has ink in the pairs for x = 3
            // and x = 4, giving 0x10 | 0x08 = 0x18.
            for (int x = 0; x < 8; ++x)
                if ((v >> (14 - 2 * x)) & 3u) folded |= 0x80u >> x;
            v = folded;
        }
        rows[y] = static_cast<std::uint8_t>(v);
    }
    return rows;
}

Result<PsfFont> parseHexFont(std::string_view text, const std::vector<char32_t>& wanted) {
    PsfFont f;
    f.width = 8;
    f.height = 16;
    f.bytesPerRow = 1;
    std::unordered_map<char32_t, bool> want;
    for (char32_t c : wanted)
        want.emplace(c, true);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        auto cp = hexNumber(line.substr(0, colon));
        std::string_view bits = line.substr(colon + 1);
        // The cheap tests come before the bitmap is decoded, so unwanted lines cost little. For a
        // repeated character the first valid line wins.
        if (!cp || !want.count(*cp) || f.glyphOf.count(*cp)) continue;
        auto rows = hexGlyph(bits);
        if (!rows) continue;
        // A number is handed out only once the rows are known to be good, and the 16 bytes follow
        // at once, so glyph n always starts at byte 16 x n.
        f.glyphOf.emplace(static_cast<char32_t>(*cp), f.glyphCount++);
        f.bitmaps.insert(f.bitmaps.end(), rows->begin(), rows->end());
    }
    if (f.glyphCount == 0) return fail("no glyph of the characters wanted");
    return f;
}

Result<GlyphSet> loadDefaultGlyphs(const CharTable& table) {
    const std::string path = kUnifontPath;
    const std::string why = " (the font comes with the Debian package unifont)";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return fail(path + ": " + std::strerror(errno) + why);
    // Read at once: the file is some megabytes.
    std::string text;
    if (std::fseek(in, 0, SEEK_END) == 0) {
        const long size = std::ftell(in);
        if (size > 0) text.resize(std::min(static_cast<std::size_t>(size), kMaxFontBytes));
        std::rewind(in);
    }
    // Shrinks the text to what was really read. If the size could not be found the text is empty,
    // and parsing then fails for want of glyphs.
    text.resize(std::fread(text.data(), 1, text.size(), in));
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return fail(path + ": cannot be read" + why);
    std::vector<char32_t> wanted{U'\uFFFD'};
    for (int byte = 0; byte < 256; ++byte) {
        char32_t cp = table.glyph(static_cast<std::uint8_t>(byte));
        // A soft hyphen prints as a hyphen; the font draws it as a box.
        wanted.push_back(cp == U'\u00AD' ? U'-' : cp);
    }
    auto font = parseHexFont(text, wanted);
    if (!font) return fail(path + ": " + font.reason() + why);
    // tableGlyphs looks up the table's own code point, so the soft hyphen needs an entry too; it
    // shares the hyphen's glyph number.
    if (auto soft = font->glyphOf.find(U'-'); soft != font->glyphOf.end())
        font->glyphOf.emplace(U'\u00AD', soft->second);
    return tableGlyphs({&*font}, table);
}

} // namespace tagwell

#include "render/psf_font.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace tagwell {

namespace {

constexpr std::string_view kFontDir = "/usr/share/consolefonts/";
constexpr std::size_t kMaxFontBytes = 16u << 20;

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
    char32_t cp = more == 0 ? lead : lead & (0x3Fu >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= s.size()) return std::nullopt;
        auto c = static_cast<std::uint8_t>(s[i]);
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
    if (width == 0 || width > 64 || height == 0 || height > 64 || count == 0 || count > 65536)
        return fail("PSF2 font of an unusable size");
    PsfFont f;
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.bytesPerRow = static_cast<int>((width + 7) / 8);
    f.glyphCount = static_cast<int>(count);
    if (charSize != static_cast<std::uint32_t>(f.bytesPerRow) * height)
        return fail("PSF2 glyph size does not match its width and height");
    std::size_t size = static_cast<std::size_t>(charSize) * count;
    if (header < 32 || header > b.size() || b.size() - header < size)
        return fail("truncated PSF2 glyphs");
    f.bitmaps.assign(b.begin() + header, b.begin() + static_cast<std::ptrdiff_t>(header + size));
    if (!(flags & 1)) return fail("PSF2 font without a Unicode table");
    int glyph = 0;
    bool sequence = false; // after 0xFE: combining sequences, not single characters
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
    set.width = std::min(first.width, 32);
    set.height = std::min(first.height, 16);
    auto take = [&](int byte, const PsfFont& font, int glyph) {
        auto& rows = set.rows[static_cast<std::size_t>(byte)];
        for (int y = 0; y < set.height; ++y) {
            // A taller font's rows fold into ours; any ink in them counts.
            int from = y * font.height / set.height;
            int to = std::max(from + 1, (y + 1) * font.height / set.height);
            for (int x = 0; x < set.width; ++x) {
                int fx = x * font.width / set.width;
                for (int fy = from; fy < to; ++fy)
                    if (font.pixel(glyph, fx, fy))
                        rows[static_cast<std::size_t>(y)] |= 1u << (set.width - 1 - x);
            }
        }
    };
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

Result<GlyphSet> loadDefaultGlyphs(const CharTable& table) {
    auto main = loadPsf(std::string(kFontDir) + "Uni2-VGA8.psf.gz");
    if (!main) return fail(main.reason() + " (the font comes with console-setup-linux)");
    auto extra = loadPsf(std::string(kFontDir) + "Uni2-VGA16.psf.gz");
    std::vector<const PsfFont*> fonts{&*main};
    if (extra) fonts.push_back(&*extra);
    return tableGlyphs(fonts, table);
}

} // namespace tagwell

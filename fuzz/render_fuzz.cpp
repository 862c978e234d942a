// The renderer over arbitrary streams fed in arbitrary pieces, with ESC/P and
// Proprinter profiles, and the console-font reader over arbitrary fonts.
#include "profile/printer_profile.h"
#include "render/psf_font.h"
#include "render/renderer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Only the lowest bit of kind counts: odd takes the Proprinter reset and six-line codes, even the
// ESC/P ones. The pitch and style codes are the same for both.
tagwell::PrinterProfile profileFor(std::uint8_t kind) {
    using namespace tagwell;
    PrinterProfile p;
    p.printerName = "fuzz";
    const bool ibm = kind & 1;
    // The s suffix keeps the NUL inside the reset code; as a plain literal it would end there,
    // with 3 bytes instead of 5.
    p.resetCode = ibm ? "\x12\x1bW\x00\x14"s : "\x1b@";
    // The literals are split because a hex escape takes in every hex digit after it: an A or 2
    // right behind \x1b would become part of the same escape.
    p.sixLpiCode = ibm ? "\x1b"
                         "A\x0c\x1b"
                         "2"
                       : "\x1b"
                         "2";
    p.eightLpiCode = "\x1b"
                     "0";
    const float cpis[] = {10, 12, 17.16f, 20, 5, 6, 8.58f, 10};
    const char* codes[] = {
        "\x1bP",          "\x1bM",          "\x1bP\x0f",          "\x1bM\x0f",
        "\x1bP\x1bW\x01", "\x1bM\x1bW\x01", "\x1bP\x0f\x1bW\x01", "\x1bM\x0f\x1bW\x01"};
    for (int k = 0; k < kPitchCount; ++k)
        p.pitches[static_cast<std::size_t>(k)] = {cpis[k], codes[k]};
    const char* styles[] = {"\x1b"
                            "E",
                            "\x1bG",
                            "\x1b"
                            "4",
                            "\x1b-\x01",
                            "\x1bw\x01",
                            "\x1bS0",
                            "\x1bS1",
                            "\x0e",
                            "\x1bp\x01",
                            "\x1b~"};
    for (std::size_t j = 0; j < 10; ++j)
        p.styleCodes[j] = styles[j];
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    if (size < 3) return 0;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto mode = static_cast<std::uint8_t>(in[0]);
    // Pieces are 1 to 256 bytes long; the + 1 keeps the feeding loop below moving forward.
    const auto piece = static_cast<std::size_t>(static_cast<std::uint8_t>(in[1])) + 1;
    in.remove_prefix(2);

    GlyphSet glyphs;
    // With the high bit set, the input is used up as a font, and a short fixed stream printing AB
    // is rendered with it instead.
    if (mode & 0x80) {
        // The bytes are a font: whatever it holds, the glyph set stays in bounds.
        auto font = parsePsf(in);
        if (!font) return 0;
        glyphs = tableGlyphs({&*font});
        check(glyphs.width >= 1 && glyphs.width <= 32 && glyphs.height >= 1 && glyphs.height <= 16);
        in = "\x1b@\x1b"
             "2\x1bP\x1b"
             "EAB\r\n\r\n";
    } else {
        // Every glyph gets the same pattern except A, which is solid.
        for (auto& rows : glyphs.rows)
            rows.fill(0x81);
        glyphs.rows['A'].fill(0xFF);
    }

    const PrinterProfile profile = profileFor(mode);
    RenderOptions options;
    options.dpi = 30;
    // The mode byte serves several choices at once: 5 gives the Proprinter profile, 3 rows and an
    // across of 0.
    options.rows = 1 + (mode >> 1) % 3;
    options.across = (mode >> 3) % 3;
    // Rows of 1 to 3 and across of 0 to 2 must be accepted at this dpi, whatever the mode.
    check(static_cast<bool>(checkRenderOptions(options)));
    LabelRenderer renderer(profile, glyphs, options);
    // A cut may fall inside a control sequence, so the renderer has to carry its state from one
    // piece to the next. The last piece may be shorter, and feeding stops early once the renderer
    // wants no more.
    for (std::size_t i = 0; i < in.size() && renderer.wantsMore(); i += piece)
        renderer.feed(in.substr(i, piece));
    RenderedPicture pic = renderer.finish();
    check(pic.image.width > 0 && pic.image.height > 0);
    // Three bytes for each pixel; the casts come first so that the product is worked out in
    // size_t, not int.
    check(pic.image.pixels.size() == static_cast<std::size_t>(pic.image.width) *
                                         static_cast<std::size_t>(pic.image.height) * 3);
    // A run may hold more rows than were asked for, but the picture shows no more than either
    // number.
    check(pic.summary.rowsShown <= options.rows && pic.summary.rowsShown <= pic.summary.rowsInRun);
    check(pic.summary.outside >= 0);
    return 0;
}

#include "render/symbol_reading.h"

#include <algorithm>
#include <cctype>

namespace tagwell {

namespace {

// White around a symbol's ink that goes with it to the decoder: more than
// the quiet zone of a QR code at 2 x 2 dots (4 modules, 1/9 inch), less than
// the room to the text beside a 1D code's band.
constexpr double kPatchMarginInches = 0.12;

} // namespace

GrayImage grayPatch(const RenderedPicture& picture, const PixelBox& box) {
    GrayImage g;
    g.width = std::max(0, box.x1 - box.x0);
    g.height = std::max(0, box.y1 - box.y0);
    g.pixels.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 255);
    const auto w = static_cast<std::size_t>(picture.image.width);
    std::size_t i = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            std::size_t k = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
            g.pixels[i++] =
                static_cast<std::uint8_t>(k < picture.ink.size() ? 255 - picture.ink[k] : 255);
        }
    return g;
}

Result<std::vector<ReadSymbol>> decodeSymbols(const RenderedPicture& picture, Decoders use) {
    std::vector<ReadSymbol> all;
    for (const SymbolArea& area : picture.symbols) {
        auto found =
            decodeGray(grayPatch(picture, pixelBox(picture, area.inches, kPatchMarginInches)), use);
        if (!found) return fail(found.reason());
        if (found->empty()) all.push_back({area, {}});
        for (DecodedSymbol& d : *found)
            all.push_back({area, std::move(d)});
    }
    return all;
}

LegendLine readLine(const ReadSymbol& read, int across, std::string_view expectedKind) {
    const DecodedSymbol& s = read.symbol;
    std::string name =
        symbolName(read.area, across, s.decoded ? std::string_view(s.kind) : expectedKind);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (!s.decoded)
        return {name + (expectedKind.empty() ? " read as no code." : " does not decode."), true};
    return {name + " reads \"" + s.data + "\".", false};
}

} // namespace tagwell

#include "render/symbol_reading.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace tagwell {

namespace {

// White around a symbol's ink that goes with it to the decoder: more than
// the quiet zone of a QR code at 2 x 2 dots (4 modules, 1/9 inch), less than
// the room to the text beside a 1D code's band.
constexpr double kPatchMarginInches = 0.12;
// What the decoders are shown, whatever the picture's own dpi.
constexpr int kScanDpi = 300;
// The largest patch drawn for the decoders: a label of 9.9 x 10 in at 300 dpi.
constexpr double kMaxPatchPixels = 9e6;
// Room around a label that a code printed a little off it may take.
constexpr double kLabelSlackInches = 0.25;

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

bool labelCouldHold(const StockLayout& layout, const InkArea& area) {
    return area.right - area.left <= layout.labelWidth + kLabelSlackInches &&
           area.bottom - area.top <= layout.labelHeight + kLabelSlackInches;
}

GrayImage symbolPatch(const RenderedPicture& picture, const InkArea& area, int dpi) {
    GrayImage g;
    const double w = std::max(1.0, std::round((area.right - area.left) * dpi));
    const double h = std::max(1.0, std::round((area.bottom - area.top) * dpi));
    // A patch of no label's size (a stream's graphics hundreds of inches
    // long) is nothing to scan: an empty picture.
    if (!(w * h <= kMaxPatchPixels)) return g;
    g.width = static_cast<int>(w);
    g.height = static_cast<int>(h);
    std::vector<std::uint8_t> ink(
        static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
    std::vector<InkDot> dots;
    for (const BitImage& image : picture.images) {
        const double r = image.mode.dotDiameter / 2;
        // Most images of a long run lie elsewhere on the stock.
        const double top = image.y + bandLanding(image.y);
        const double right =
            image.x + static_cast<double>(image.columns()) / image.mode.columnsPerInch;
        const double bottom = top + image.mode.dots * image.mode.rowPitch;
        if (right + r < area.left || image.x - r > area.right || bottom + r < area.top ||
            top - r > area.bottom)
            continue;
        imageDots(image, dots);
        for (const InkDot& d : dots)
            if (d.x + r >= area.left && d.x - r <= area.right && d.y + r >= area.top &&
                d.y - r <= area.bottom)
                stampDot(ink.data(), g.width, g.height, (d.x - area.left) * dpi,
                         (d.y - area.top) * dpi, r * d.size * dpi);
    }
    g.pixels.resize(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        g.pixels[i] = static_cast<std::uint8_t>(255 - ink[i]);
    return g;
}

Result<std::vector<ReadSymbol>> decodeSymbols(const RenderedPicture& picture, Decoders use,
                                              const DecodeBudget& budget) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::vector<ReadSymbol> all;
    const std::size_t n = std::min(budget.count, picture.symbols.size());
    for (std::size_t k = 0; k < n; ++k) {
        const SymbolArea& area = picture.symbols[k];
        const InkArea& a = area.inches;
        int dmtxMs = kDmtxSearchMs;
        if (budget.seconds > 0) {
            const double left =
                budget.seconds - std::chrono::duration<double>(Clock::now() - start).count();
            if (left <= 0) {
                all.push_back({area, {}, ReadSymbol::Skipped::outOfTime});
                continue;
            }
            dmtxMs = std::min(dmtxMs, static_cast<int>(left * 1000));
        }
        if (!labelCouldHold(picture.layout, a)) {
            all.push_back({area, {}, ReadSymbol::Skipped::tooLarge});
            continue;
        }
        const double m = kPatchMarginInches;
        auto found = decodeGray(
            symbolPatch(picture, {a.left - m, a.top - m, a.right + m, a.bottom + m}, kScanDpi), use,
            dmtxMs);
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
    if (read.skipped == ReadSymbol::Skipped::tooLarge)
        return {name + " is not decoded: no label could hold it.", true};
    if (read.skipped == ReadSymbol::Skipped::outOfTime)
        return {name + " is not decoded: the time for decoding ran out.", true};
    if (!s.decoded)
        return {name + (expectedKind.empty() ? " read as no code." : " does not decode."), true};
    return {name + " reads \"" + s.data + "\".", false};
}

} // namespace tagwell

// The symbols a picture of the stock shows, decoded in their own patches of
// it: what the preview's legend and the round-trip tests read.
#pragma once

#include "decode/symbol_decoder.h"
#include "render/renderer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tagwell {

struct ReadSymbol {
    SymbolArea area;
    DecodedSymbol symbol; // not decoded: nothing read in the patch
    // Why the patch was not given to the decoders: it is larger than any
    // label could hold, or the time for decoding ran out before it.
    enum class Skipped { no, tooLarge, outOfTime } skipped = Skipped::no;
};

// What decoding may spend: symbols past the first count, or once the time
// (seconds, 0 none) has run out, are not decoded.
struct DecodeBudget {
    std::size_t count = SIZE_MAX;
    double seconds = 0;
};

// Whether a label of the picture's stock could hold the area: a bigger patch
// is no code a scanner would read on a label.
bool labelCouldHold(const StockLayout& layout, const InkArea& area);

// One patch of the picture's ink, as a scanner sees it (liner, outlines and
// holes left out), in gray.
GrayImage grayPatch(const RenderedPicture& picture, const PixelBox& box);

// The bit images' dots over a patch of the stock, drawn afresh at dpi as
// the picture draws them (a scanner reads finer than the picture's dpi).
GrayImage symbolPatch(const RenderedPicture& picture, const InkArea& area, int dpi);

// The symbols of the picture, one result or more each, from its patch at
// 300 dpi; the first budget.count of them.
Result<std::vector<ReadSymbol>> decodeSymbols(const RenderedPicture& picture,
                                              Decoders use = Decoders::both,
                                              const DecodeBudget& budget = {});

// The legend's line: "The QR code on row 2 reads "..."." or that it does not
// decode (named expectedKind when the caller knows what it was meant to be).
LegendLine readLine(const ReadSymbol& read, int across, std::string_view expectedKind = {});

} // namespace tagwell

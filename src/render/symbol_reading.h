// The symbols a picture of the stock shows, decoded in their own patches of
// it: what the preview's legend and the round-trip tests read.
#pragma once

#include "decode/symbol_decoder.h"
#include "render/renderer.h"

#include <string_view>
#include <vector>

namespace tagwell {

struct ReadSymbol {
    SymbolArea area;
    DecodedSymbol symbol; // not decoded: nothing read in the patch
};

// One patch of the picture's ink, as a scanner sees it (liner, outlines and
// holes left out), in gray.
GrayImage grayPatch(const RenderedPicture& picture, const PixelBox& box);

// The bit images' dots over a patch of the stock, drawn afresh at dpi as
// the picture draws them (a scanner reads finer than the picture's dpi).
GrayImage symbolPatch(const RenderedPicture& picture, const InkArea& area, int dpi);

// Every symbol of the picture, one result or more each, from its patch at
// 300 dpi.
Result<std::vector<ReadSymbol>> decodeSymbols(const RenderedPicture& picture,
                                              Decoders use = Decoders::both);

// The legend's line: "The QR code on row 2 reads "..."." or that it does not
// decode (named expectedKind when the caller knows what it was meant to be).
LegendLine readLine(const ReadSymbol& read, int across, std::string_view expectedKind = {});

} // namespace tagwell

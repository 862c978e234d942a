// Reads the barcodes and 2D codes in a gray picture as a scanner would: zbar
// for barcodes and QR codes, libdmtx for Data Matrix. Both are loaded only
// when a picture is decoded, so printing needs neither.
#pragma once

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagwell {

// 8-bit gray, 0 black, a row after another.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct DecodedSymbol {
    bool decoded = false;
    std::string kind; // "QR code", "Data Matrix", "Code 128", "EAN-13", ...
    std::string data; // in UTF-8
};

enum class Decoders : unsigned { zbar = 1, dmtx = 2, both = 3 };

// How long libdmtx searches a patch that holds no Data Matrix.
inline constexpr int kDmtxSearchMs = 1500;

// Every symbol the image shows (libdmtx only where zbar finds none, searching
// for at most dmtxMs; zbar looks again at half the size, blurred, unless told
// not to). Fails, naming the package, when a decoder asked for cannot be
// loaded.
Result<std::vector<DecodedSymbol>> decodeGray(const GrayImage& image, Decoders use,
                                              int dmtxMs = kDmtxSearchMs, bool secondLook = true);

} // namespace tagwell

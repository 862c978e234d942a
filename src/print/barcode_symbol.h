// A barcode's modules, encoded by libzint: check digits, code sets and the
// EAN/UPC rules are the library's; what tagwell refuses first is checked
// here, so that a message names the character and where it is.
#pragma once

#include "base/result.h"
#include "label/barcode_kind.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zint_symbol;

namespace tagwell {

// One bar: where it starts and how wide it is, in modules.
struct BarRun {
    int start = 0;
    int width = 0;
    friend bool operator==(const BarRun&, const BarRun&) = default;
};

struct BarcodeModules {
    int width = 0;            // modules from the first bar to the end of the last
    std::vector<BarRun> bars; // left to right
    std::string text;         // as printed under the bars (check digits added)
    // The modules as bits, the first the lowest: the next symbol encoded
    // into these modules is read again only from where it differs.
    std::array<std::uint64_t, 18> bits{};
};

// The white a symbology asks beside its bars, in modules (X).
struct QuietZone {
    int left = 10;
    int right = 10;
};
QuietZone quietZone(Symbology symbology);

// Code 39 and Interleaved 2 of 5 are built of narrow and wide elements;
// their modules make each wide element 3 modules (X) wide.
bool hasWideElements(Symbology symbology);

// Keeps one libzint symbol, so that a run encodes without allocating.
class BarcodeEncoder {
  public:
    BarcodeEncoder();
    ~BarcodeEncoder();
    BarcodeEncoder(BarcodeEncoder&&) noexcept;
    BarcodeEncoder& operator=(BarcodeEncoder&&) noexcept;
    BarcodeEncoder(const BarcodeEncoder&) = delete;
    BarcodeEncoder& operator=(const BarcodeEncoder&) = delete;

    // The modules of data in the symbology, into out (whose memory it
    // keeps); a failure names what the symbology cannot carry.
    Status encode(Symbology symbology, std::string_view data, BarcodeModules& out);

  private:
    struct Deleter {
        void operator()(zint_symbol* s) const;
    };
    std::unique_ptr<zint_symbol, Deleter> symbol_;
};

// libzint's number of the symbology (BARCODE_EANX for EAN-13 and EAN-8).
int zintSymbology(Symbology symbology);

// What a symbology refuses before encoding: a character it cannot carry
// (named, with its place from 1), a length it does not take, an odd digit
// count for Interleaved 2 of 5. Empty data is refused by every symbology.
Status checkBarcodeData(Symbology symbology, std::string_view data);

} // namespace tagwell

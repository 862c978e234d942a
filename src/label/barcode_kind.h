// The barcodes a label line can be (line_kind.h reads which from its style
// field).
#pragma once

#include <string_view>

namespace tagwell {

enum class Symbology { Code128, Code39, Ean13, Ean8, UpcA, Interleaved2of5 };

struct BarcodeKind {
    Symbology symbology = Symbology::Code128;
    bool textUnder = false; // the data printed in the printer's font under the bars
    friend bool operator==(const BarcodeKind&, const BarcodeKind&) = default;
};

std::string_view symbologyName(Symbology symbology);

} // namespace tagwell

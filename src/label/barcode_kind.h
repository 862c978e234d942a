// Which barcode a label line is, read from the kind characters of its style
// field (the table in line_kind.cpp).
#pragma once

#include "base/result.h"

#include <optional>
#include <string_view>

namespace tagwell {

enum class Symbology { Code128, Code39, Ean13, Ean8, UpcA, Interleaved2of5 };

struct BarcodeKind {
    Symbology symbology = Symbology::Code128;
    bool textUnder = false; // the data printed in the printer's font under the bars
    friend bool operator==(const BarcodeKind&, const BarcodeKind&) = default;
};

// The barcode a style field asks for; empty when it names none (the text
// mark alone names none). Two different symbologies are a failure.
Result<std::optional<BarcodeKind>> readBarcodeKind(std::string_view styles);

std::string_view symbologyName(Symbology symbology);

} // namespace tagwell

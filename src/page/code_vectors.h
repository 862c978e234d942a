// A barcode's or 2D code's shapes as libzint draws them in vectors (its
// vector output, not a raster scaled up), in modules, with the quiet zones
// the symbology asks for: what a page printer prints at any module size.
#pragma once

#include "base/result.h"
#include "label/barcode_kind.h"
#include "print/code_matrix.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tagwell {

// What to draw: a barcode of a symbology, or a 2D code of a kind and level.
struct SymbolSpec {
    std::optional<Symbology> symbology; // a barcode; else a 2D code
    CodeKind matrix = CodeKind::qr;
    char level = 'M';
    double barModules = 0; // barcodes: the bars' height in modules
};

// A rectangle in modules from the top-left corner of the quiet zone.
struct ModuleRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct CodeVectors {
    double width = 0;  // modules, quiet zones included
    double height = 0; // modules (a barcode: its bars, the EAN/UPC guards' descent included)
    double quiet = 0;  // modules of quiet zone left of the first bar or module
    std::vector<ModuleRect> rects;
};

// data as the dot-matrix encoder is given it (the layout's); a failure with
// zint's reason.
Result<CodeVectors> codeVectors(const SymbolSpec& spec, std::string_view data);

// The symbologies' nominal module for a page printer, in inches: EAN/UPC
// at magnification 1.0 (0.33 mm), the other barcodes 10 mil, 2D codes
// 0.5 mm; with a resolution, whole dots of it (at least one).
double nominalModule(const SymbolSpec& spec, std::optional<int> dpi);

// A length in whole dots of the printer (the nearest), or unchanged when
// its resolution is not known.
double snapToDots(double inches, std::optional<int> dpi);

} // namespace tagwell

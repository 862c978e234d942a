#include "page/code_vectors.h"

#include "print/barcode_symbol.h"

#include <zint.h>

#include <cmath>
#include <memory>
#include <string>

namespace tagwell {

namespace {

bool isEanUpc(const SymbolSpec& spec) {
    return spec.symbology &&
           (*spec.symbology == Symbology::Ean13 || *spec.symbology == Symbology::Ean8 ||
            *spec.symbology == Symbology::UpcA);
}

// The symbologies' quiet zones in modules, left and right.
std::pair<int, int> quietZones(const SymbolSpec& spec) {
    if (!spec.symbology) return spec.matrix == CodeKind::qr ? std::pair{4, 4} : std::pair{1, 1};
    switch (*spec.symbology) {
    case Symbology::Ean13: return {11, 7};
    case Symbology::Ean8: return {7, 7};
    case Symbology::UpcA: return {9, 9};
    default: return {10, 10};
    }
}

constexpr double kMmPerInch = 25.4;

// Code 39's bars as the dot-matrix encoder makes them, wide elements 3 times
// the narrow (zint draws 2, under the 2.2 ISO/IEC 16388 asks at an X
// under 0.508 mm).
void widenCode39(std::string_view data, CodeVectors& out) {
    BarcodeEncoder encoder;
    BarcodeModules modules;
    if (out.rects.empty() || !encoder.encode(Symbology::Code39, data, modules)) return;
    const double height = out.rects.front().height;
    out.rects.clear();
    for (const BarRun& bar : modules.bars)
        out.rects.push_back({out.quiet + bar.start, 0, static_cast<double>(bar.width), height});
    out.width = 2 * out.quiet + modules.width;
}

// The data as the dot-matrix encoder carries it: an EAN-8 without the check
// digit zint would take for an EAN-13 start, 2D text in 8859-1 or under ECI
// 26 (set on sym).
std::string carriedData(const SymbolSpec& spec, std::string_view data, zint_symbol& sym) {
    std::string bytes(data);
    if (spec.symbology == Symbology::Ean8 && bytes.size() == 8) bytes.pop_back();
    if (spec.symbology) return bytes;
    MatrixData carried = matrixData(data);
    sym.eci = carried.eci;
    return std::move(carried.bytes);
}

} // namespace

double snapToDots(double inches, std::optional<int> dpi) {
    if (!dpi) return inches;
    return std::round(inches * *dpi) / *dpi;
}

double nominalModule(const SymbolSpec& spec, std::optional<int> dpi) {
    double x = 0.5 / kMmPerInch;
    if (spec.symbology) x = isEanUpc(spec) ? 0.33 / kMmPerInch : 0.010;
    if (!dpi) return x;
    return std::max(1.0, std::round(x * *dpi)) / *dpi;
}

Result<CodeVectors> codeVectors(const SymbolSpec& spec, std::string_view data) {
    if (data.empty()) return fail("no data to encode");
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return fail("out of memory");
    sym->input_mode = DATA_MODE;
    sym->show_hrt = 0;
    // The quiet zones are ours (added below), so the rectangles start at
    // the first bar.
    sym->output_options = BARCODE_NO_QUIET_ZONES;
    const std::string bytes = carriedData(spec, data, *sym);
    if (spec.symbology) {
        sym->symbology = zintSymbology(*spec.symbology);
        sym->option_1 = -1;
        // The guards' descent, in modules, is part of the height asked for.
        const double descent = isEanUpc(spec) ? 5 : 0;
        sym->guard_descent = static_cast<float>(descent);
        sym->height = static_cast<float>(std::max(1.0, spec.barModules - descent));
    } else if (spec.matrix == CodeKind::qr) {
        sym->symbology = BARCODE_QRCODE;
        const std::string_view levels = "LMQH";
        std::size_t at = levels.find(spec.level);
        if (at == std::string_view::npos) return fail("QR level must be L, M, Q or H");
        sym->option_1 = static_cast<int>(at) + 1;
    } else {
        sym->symbology = BARCODE_DATAMATRIX;
        sym->option_3 = DM_SQUARE;
    }
    int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(),
                                               reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), 0);
    if (rc >= ZINT_ERROR) return fail(sym->errtxt);
    // zint draws a module 2 units wide at scale 1.
    const double unit = 2.0 * static_cast<double>(sym->scale);
    auto [left, right] = quietZones(spec);
    CodeVectors out;
    out.quiet = left;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue; // white or a colour: nothing to print
        out.rects.push_back({left + r->x / unit, (spec.symbology ? 0 : left) + r->y / unit,
                             r->width / unit, r->height / unit});
    }
    out.width = left + sym->vector->width / unit + right;
    out.height = sym->vector->height / unit + (spec.symbology ? 0 : left + right);
    if (spec.symbology == Symbology::Code39) widenCode39(data, out);
    return out;
}

} // namespace tagwell

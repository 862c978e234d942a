#include "print/code_matrix.h"

#include <zint.h>

#include <memory>
#include <optional>

namespace tagwell {

namespace {

// The text as ISO 8859-1, where every character of the UTF-8 has a place
// there; none otherwise (or for bytes that are no UTF-8).
std::optional<std::string> latin1Of(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        // Two bytes C2 or C3 and a continuation: U+0080 to U+00FF.
        if ((b != 0xC2 && b != 0xC3) || i + 1 == utf8.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        out += static_cast<char>(((b & 0x03) << 6) | (next & 0x3F));
    }
    return out;
}

} // namespace

MatrixData matrixData(std::string_view utf8) {
    if (std::optional<std::string> latin1 = latin1Of(utf8)) return {std::move(*latin1), 0};
    return {std::string(utf8), 26};
}

std::string_view kindName(CodeKind kind) {
    return kind == CodeKind::qr ? "QR code" : "Data Matrix";
}

Result<ModuleMatrix> encodeMatrix(CodeKind kind, std::string_view data, char level) {
    if (data.empty()) return fail("no data to encode");
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return fail("out of memory");
    // Byte data is read as ISO 8859-1 unless an ECI says otherwise: what
    // 8859-1 holds goes in as such, anything else as UTF-8 under ECI 26.
    sym->input_mode = DATA_MODE;
    const MatrixData carried = matrixData(data);
    data = carried.bytes;
    sym->eci = carried.eci;
    if (kind == CodeKind::qr) {
        sym->symbology = BARCODE_QRCODE;
        const std::string_view levels = "LMQH";
        std::size_t at = levels.find(level);
        if (at == std::string_view::npos) return fail("QR level must be L, M, Q or H");
        sym->option_1 = static_cast<int>(at) + 1;
    } else {
        sym->symbology = BARCODE_DATAMATRIX;
        sym->option_3 = DM_SQUARE;
    }
    int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.data()),
                             static_cast<int>(data.size()));
    if (rc >= ZINT_ERROR) return fail(sym->errtxt);
    ModuleMatrix m;
    m.kind = kind;
    m.size = sym->width;
    if (sym->rows != sym->width) return fail("zint made a symbol that is not square");
    m.dark.resize(static_cast<std::size_t>(m.size) * static_cast<std::size_t>(m.size));
    for (int r = 0; r < m.size; ++r)
        for (int c = 0; c < m.size; ++c)
            m.dark[static_cast<std::size_t>(r * m.size + c)] =
                (sym->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return m;
}

} // namespace tagwell

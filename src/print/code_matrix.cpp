#include "print/code_matrix.h"

#include <zint.h>

#include <memory>

namespace tagwell {

std::string_view kindName(CodeKind kind) {
    return kind == CodeKind::qr ? "QR code" : "Data Matrix";
}

Result<ModuleMatrix> encodeMatrix(CodeKind kind, std::string_view data, char level) {
    if (data.empty()) return fail("no data to encode");
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return fail("out of memory");
    sym->input_mode = DATA_MODE;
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

// A QR code or Data Matrix symbol as its square of modules, encoded by zint:
// the smallest symbol that holds the data.
#pragma once

#include "base/result.h"
#include "label/line_kind.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct ModuleMatrix {
    CodeKind kind = CodeKind::qr;
    int size = 0;                   // modules each way
    std::vector<std::uint8_t> dark; // size x size, a row after another
    bool at(int row, int col) const {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                    static_cast<std::size_t>(col)] != 0;
    }
    // Modules of white the symbol needs on every side.
    int quietZone() const { return kind == CodeKind::qr ? 4 : 1; }
    int withQuiet() const { return size + 2 * quietZone(); }
};

// UTF-8 text as a 2D code carries it: the ISO 8859-1 bytes where 8859-1
// holds every character (no ECI), else the UTF-8 under ECI 26.
struct MatrixData {
    std::string bytes;
    int eci = 0;
};
MatrixData matrixData(std::string_view utf8);

// "QR code" or "Data Matrix", as the legend and messages say it.
std::string_view kindName(CodeKind kind);

// level: L, M, Q or H (QR codes; Data Matrix has one). data: the bytes the
// symbol carries, in UTF-8: as ISO 8859-1 where that holds them all, else
// as UTF-8 behind ECI 26, so a reader shows the text typed. Fails with
// zint's reason.
Result<ModuleMatrix> encodeMatrix(CodeKind kind, std::string_view data, char level = 'M');

} // namespace tagwell

#include "label/line_kind.h"

#include <vector>

namespace tagwell {

std::span<const KindCharacter> kindCharacters() {
    static const std::vector<KindCharacter> table = {
        // Barcodes.
        {'#', "barcode: Code 128 (code sets chosen by themselves)"},
        {'*', "barcode: Code 39"},
        {'3', "barcode: EAN-13 (12 digits, or 13 with the check digit)"},
        {'8', "barcode: EAN-8 (7 digits, or 8 with the check digit)"},
        {'U', "barcode: UPC-A (11 digits, or 12 with the check digit)"},
        {'2', "barcode: Interleaved 2 of 5 (an even number of digits)"},
        {'_', "barcode: its text printed under the bars, on the last line it takes"},
        // 2D codes.
        {'Y', "2D code: a QR code at the label's left edge, the other lines beside it"},
        {'Z', "2D code: a Data Matrix symbol at the label's left edge"},
        {'>', "2D code: at the label's right edge"},
        {'+', "2D code: QR error correction one level above M (Q; ++ H)"},
        {'-', "2D code: QR error correction one level below M (L)"},
    };
    return table;
}

std::string kindPart(std::string_view styles) {
    std::string out;
    for (char c : styles)
        if (!isStyleLetter(c) && c != ' ') out += c;
    return out;
}

} // namespace tagwell

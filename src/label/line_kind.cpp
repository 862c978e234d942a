#include "label/line_kind.h"

#include <vector>

namespace tagwell {

std::span<const KindCharacter> kindCharacters() {
    static const std::vector<KindCharacter> table = {
        // Barcodes.
        // 2D codes.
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

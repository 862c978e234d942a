#include "label/barcode_kind.h"

#include "label/line_kind.h"

#include <string>

namespace tagwell {

namespace {

std::optional<Symbology> symbologyOf(char c) {
    switch (c) {
    case '#': return Symbology::Code128;
    case '*': return Symbology::Code39;
    case '3': return Symbology::Ean13;
    case '8': return Symbology::Ean8;
    case 'U': return Symbology::UpcA;
    case '2': return Symbology::Interleaved2of5;
    default: return std::nullopt;
    }
}

constexpr char kTextUnder = '_';

} // namespace

std::string_view symbologyName(Symbology symbology) {
    switch (symbology) {
    case Symbology::Code128: return "Code 128";
    case Symbology::Code39: return "Code 39";
    case Symbology::Ean13: return "EAN-13";
    case Symbology::Ean8: return "EAN-8";
    case Symbology::UpcA: return "UPC-A";
    case Symbology::Interleaved2of5: return "Interleaved 2 of 5";
    }
    return "barcode";
}

Result<std::optional<BarcodeKind>> readBarcodeKind(std::string_view styles) {
    std::optional<BarcodeKind> kind;
    char named = 0;
    bool textUnder = false;
    for (char c : kindPart(styles)) {
        if (c == kTextUnder) textUnder = true;
        auto symbology = symbologyOf(c);
        if (!symbology) continue;
        if (kind && kind->symbology != *symbology)
            return fail(std::string("two barcode kinds, \"") + named + "\" and \"" + c + "\"");
        kind = BarcodeKind{*symbology, false};
        named = c;
    }
    if (kind) kind->textUnder = textUnder;
    return kind;
}

} // namespace tagwell

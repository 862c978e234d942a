/*
 * Gives each barcode symbology the fixed name shown to people, and plain "barcode" for a value
 * that matches none of them.
 */
#include "label/barcode_kind.h"

namespace tagwell {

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

} // namespace tagwell

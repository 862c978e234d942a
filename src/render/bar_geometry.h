// What a scanner forgives and a printed barcode still must hold, measured on
// the picture: every bar ink from its top to its bottom, a quiet zone of
// white beside every band, and the rows exactly their pitch.
#pragma once

#include "render/renderer.h"

#include <string>
#include <vector>

namespace tagwell {

struct BarCheck {
    std::vector<std::string> faults; // empty when the symbol holds
    bool ok() const { return faults.empty(); }
};

// Checks one barcode of the picture: x is the narrowest bar in inches; the
// quiet zone asked for is quietModules x wide on each side.
BarCheck checkBars(const RenderedPicture& picture, const SymbolArea& symbol, double x,
                   double quietModules = 10);

// Every row's symbols at the same place on their labels as the first row's:
// faults name the row that drifted.
BarCheck checkRowPitch(const RenderedPicture& picture);

} // namespace tagwell

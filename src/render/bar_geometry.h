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
// quiet zones asked for are leftModules and rightModules x wide, white and
// on the label.
BarCheck checkBars(const RenderedPicture& picture, const SymbolArea& symbol, double x,
                   double leftModules = 10, double rightModules = 10);

// Code 39 and Interleaved 2 of 5: the wide elements' mean width over the
// narrow ones', bars and spaces apart, measured along the middle of the
// symbol as the dots print them; a fault when either is under minRatio.
BarCheck checkWideToNarrow(const RenderedPicture& picture, const SymbolArea& symbol,
                           double minRatio);

// A 2D code's place on its label, in inches: white for its quiet zone all
// round (across and down, modules differing), at least margin of label
// beyond the quiet zone on the side of the nearer edge, the quiet zone
// inside the label above and below, and the symbol centred in the label's
// height.
BarCheck checkCodeMargins(const RenderedPicture& picture, const SymbolArea& symbol, double across,
                          double down, double margin);

// Every row's symbols at the same place on their labels as the first row's:
// faults name the row that drifted.
BarCheck checkRowPitch(const RenderedPicture& picture);

} // namespace tagwell

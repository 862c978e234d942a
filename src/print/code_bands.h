// A 2D code's modules as the bit-image bands of a dot-matrix head.
#pragma once

#include "base/result.h"
#include "print/code_matrix.h"

#include <string>
#include <vector>

namespace tagwell {

struct PrinterProfile;

// How a head prints modules: whole dots on a grid.
struct CodeGraphics {
    int pins = 9;
    std::string imageCommand = "\x1b*\x05"; // up to the two length bytes
    int bytesPerColumn = 1;                 // 8 dots a column, or 24
    double columnsPerInch = 72;
    int moduleColumns = 2;  // columns of dots a module
    int moduleRows = 2;     // dot rows a module
    int feedsPerInch = 216; // the unit of ESC J
    int bandRows = 8;       // dot rows from one band to the next
    int bandFeed = 24;      // the same in ESC J units
    // 9-pin: every band struck again 1/216 inch lower, so that the dot rows
    // overlap and no white seam runs through the modules.
    bool strikeTwice = true;
    std::string unidirectional = "\x1bU\x01";
    std::string bidirectional = std::string("\x1bU\0", 3);

    double moduleWidth() const { return moduleColumns / columnsPerInch; } // inches
    double moduleHeight() const {
        return static_cast<double>(moduleRows) * bandFeed / bandRows / feedsPerInch;
    }
};

// The graphics of the profile's printer: 2 x 2 dots at 72 dpi (ESC * 5) on a
// 9-pin ESC/P head, 5 x 5 dots at 180 dpi (ESC * 39) on a 24-pin one, 3
// columns at 120 dpi (ESC L) by 2 dots on the Proprinter. Fails, saying
// why, for a profile whose printer cannot be told (no codes).
Result<CodeGraphics> codeGraphicsFor(const PrinterProfile& profile);

// The image data of each band, top band first: the symbol's quiet zone on
// the left and right as blank columns, none above or below (the paper there
// stays white). Each band holds columns() columns.
struct CodeBands {
    long columns = 0;
    std::vector<std::string> bands;
    double width = 0;  // inches, quiet zones included
    double height = 0; // inches of the dark modules
};
CodeBands codeBands(const ModuleMatrix& matrix, const CodeGraphics& g);

// One band as the head prints it from where it stands: the image command
// and its data.
std::string bandImage(const CodeGraphics& g, const std::string& data);

} // namespace tagwell

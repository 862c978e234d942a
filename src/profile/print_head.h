// The print head, resolved once from the profile: the command set its codes
// speak, its needles and the bit-image mode its barcodes print with. The
// barcodes, the 2D codes, the head test and the reading of a stream back
// all take it from here.
#pragma once

#include "profile/command_family.h"

#include <optional>
#include <string>

namespace tagwell {

struct BitImageMode {
    std::string command; // sent before the two bytes of the column count
    int dpi = 120;       // columns per inch
    int dots = 8;        // dot rows of one band: 8 or 24
    int head = 9;        // needles: 9 or 24

    // Paper moves (ESC J) per inch: 216 on a 9-pin head, 180 on a 24-pin.
    int feedsPerInch() const { return head == 24 ? 180 : 216; }
    // One dot row in feed steps: 8-dot bands are 8 dots of 1/72 inch (9-pin)
    // or 1/60 (24-pin, every third needle); 24-dot bands 1/180.
    int dotFeeds() const { return dots == 24 ? 1 : 3; }
    // A band's height in feed steps; 24 in every mode.
    int bandFeeds() const { return dots * dotFeeds(); }
    int bytesPerColumn() const { return dots / 8; }
};

struct PrintHead {
    CommandFamily family = CommandFamily::none;
    int pins = 9; // 9 or 24: "Head:", or what the family implies
    // The barcodes' bit images ("Bit image:", or the family's own); none
    // when the profile gives and implies none, noMode then saying why.
    std::optional<BitImageMode> mode;
    std::string noMode;
};

} // namespace tagwell

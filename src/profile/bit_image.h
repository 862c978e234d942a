// How the printer prints bit images (barcodes, 2D codes): the profile's
// "Bit image" and "Head" lines, or what its command family implies.
#pragma once

#include "base/result.h"
#include "profile/printer_profile.h"

#include <string>
#include <string_view>

namespace tagwell {

inline constexpr std::string_view kBitImageKey = "Bit image";
inline constexpr std::string_view kHeadKey = "Head";

struct BitImageMode {
    ControlCode command; // sent before the two bytes of the column count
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

// The mode the profile gives, or that its command family implies (ESC * 1 on
// a 9-pin ESC/P head, ESC * 39 on a 24-pin one, ESC L on the Proprinter). A
// profile that gives and implies nothing is a failure naming the lines to add.
Result<BitImageMode> bitImageMode(const PrinterProfile& profile);

} // namespace tagwell

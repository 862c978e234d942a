// How the printer prints bit images (barcodes, 2D codes): the profile's
// "Bit image" and "Head" lines, or what its command family implies.
#pragma once

#include "base/result.h"
#include "profile/print_head.h"
#include "profile/printer_profile.h"

#include <string>
#include <string_view>

namespace tagwell {

// The head of the profile's printer: its command family, "Head:" (9 or 24;
// without it, 24 for a 24-pin ESC/P family and 9 otherwise) and
// "Bit image:" (or the mode its family implies). A value that does not read,
// a head of other needles, or a 24-dot mode on a 9-pin head is a
// ProfileError naming the line: the profile reader resolves the head as it
// reads the profile, so these fail at start-up.
PrintHead resolvePrintHead(const PrinterProfile& profile);

// The profile's head: the one its reader resolved, or (for a profile made
// in memory) resolved now, a value that does not read then leaving no mode.
PrintHead printHead(const PrinterProfile& profile);

// The mode the profile gives, or that its command family implies (ESC * 1 on
// a 9-pin ESC/P head, ESC * 39 on a 24-pin one, ESC L on the Proprinter). A
// profile that gives and implies nothing is a failure naming the lines to add.
Result<BitImageMode> bitImageMode(const PrinterProfile& profile);

} // namespace tagwell

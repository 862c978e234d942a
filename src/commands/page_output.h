// Where a page printer's PDF may go: a file or a CUPS queue (whose driver
// makes the printer's language of it); the printer ports and raw sockets
// take a character printer's own bytes only.
#pragma once

#include "base/result.h"

#include <string>

namespace tagwell {

struct PrinterProfile;

// A failure naming the device when the profile is a page printer's and the
// device a printer port or a socket; nothing otherwise (also for a name
// that does not resolve: the device's own check tells that).
Status refusePageDevice(const PrinterProfile& profile, const std::string& device);

} // namespace tagwell

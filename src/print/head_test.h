// The print-head test: a pattern in which every needle of a band draws its
// own line, so that a dead or weak needle shows before a run of 2D codes
// (one missing row of dots spoils a QR code where a barcode still scans).
#pragma once

#include "base/result.h"

#include <string>

namespace tagwell {

struct PrinterProfile;

// The stream of the test: one band of bit image printed in one direction,
// in which needle k (top first) draws a short line of its own, each to the
// right of and one dot row below the one before, a staircase of 8 steps on
// a 9-pin head or the Proprinter and 24 on a 24-pin head; then the paper fed
// past the band. Fails, saying why, for a printer that prints no bit images.
Result<std::string> headTestStream(const PrinterProfile& profile);

} // namespace tagwell

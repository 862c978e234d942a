// The print-head test: a pattern in which every needle of a band draws its
// own line, so that a dead or weak needle shows before a run of 2D codes
// (one missing row of dots spoils a QR code where a barcode still scans).
#pragma once

#include "base/result.h"

#include <string>

namespace tagwell {

struct PrinterProfile;
struct CodeGraphics;

// The test's shape, in columns of the head's 2D-code graphics.
struct HeadTestPlan {
    int needles = 8; // 8 or 24, each its own step
    int step = 24;   // columns a step
    int block = 18;  // columns of the block of every needle
    int perBand = 8; // steps a band holds within the label's width
    int bands = 1;   // bands of steps, one under another
};
HeadTestPlan headTestPlan(const PrinterProfile& profile, const CodeGraphics& g);

// The stream of the test, printed in one direction: bands of bit image in
// which needle k (top first) draws a short line of its own, each to the
// right of the one before, a staircase of 8 steps on a 9-pin head or the
// Proprinter and 24 on a 24-pin head, in two bands one under the other
// where one does not fit the label's width; beside the first band's steps
// a block of every needle at once. Then the paper fed to the next row, so
// that the stock stays aligned. Fails, saying why, for a printer that
// prints no bit images.
Result<std::string> headTestStream(const PrinterProfile& profile);

} // namespace tagwell

// Printing a label file without screens: `tagwell print`, loaded
// (run_inputs), sent (run_sending) and told (run_report) in turn.
#pragma once

#include "commands/run_inputs.h"

#include <iosfwd>

namespace tagwell {

// Runs the print and returns the exit status: 0, or 1 after a bad input or a
// printer error, each told in one line on err.
int runBatchPrint(const BatchOptions& options, std::ostream& err);

} // namespace tagwell

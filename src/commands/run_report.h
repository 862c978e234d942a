// Telling how a run of `tagwell print` went: the summary of a run that
// printed everything, or the failure, what was sent and the command that
// sends the rest.
#pragma once

#include "commands/run_inputs.h"
#include "commands/run_sending.h"
#include "commands/serial_file.h"
#include "print/run_rows.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {

// The command that sends the rest of a failed run: the same words, with
// --from-row moved on; a --serial-file becomes --serial with the number the
// run started from, so that the rest keeps its numbers.
std::string resumeCommand(const std::vector<std::string>& words, long fromRow,
                          const std::optional<WideInt>& serialStart = std::nullopt);

// The exit status of the run, told on err; a run that printed everything
// settles the serial file at the number after its last one.
int reportRun(const RunInputs& in, const BatchOptions& options, const RunRows& rows,
              SendOutcome& sent, SerialReservation* serials, std::ostream& err);

} // namespace tagwell

// The file that carries serial numbers from run to run: one whole number,
// the next serial to print.
#pragma once

#include "base/result.h"
#include "base/unique_fd.h"
#include "textio/numbers.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tagwell {

// The number on the first line; a failure names the file and the line.
Result<WideInt> readSerialFile(const std::string& path);

// Replaces the file atomically with the number: the old one stays whole on
// any failure.
Status writeSerialFile(const std::string& path, const WideInt& next);

// Holds the file against every other run that asks for it (an advisory
// lock, which the file system's own locking extends over NFS as far as it
// can) until the descriptor is closed. A file held elsewhere is waited for,
// `waiting` called once first, unless wait is false: then it fails at once.
// A file replaced while waiting is held anew under its name. A signal ends
// the wait with TerminationRequested.
Result<UniqueFd> holdSerialFile(const std::string& path, bool wait,
                                const std::function<void()>& waiting);

// Whether the number can be written back: fails, with the reason, where
// writeSerialFile would (a read-only file or folder, a full disk).
Status checkSerialFileWritable(const std::string& path);

} // namespace tagwell

// The file that carries serial numbers from run to run: one whole number,
// the next serial to print.
#pragma once

#include "base/result.h"
#include "base/unique_fd.h"
#include "textio/numbers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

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

// The numbers a run may print, kept from every other run that shares the
// file: the file is moved past them before the first of them is sent, so
// that a run that fails or is killed leaves a gap, never a number that the
// next run prints again.
class SerialReservation {
  public:
    // start: the number the file held when the run read it.
    SerialReservation(std::string path, WideInt start)
        : path_(std::move(path)), start_(start), next_(start) {}
    // Numbers up to last are about to be sent: the file is moved past them
    // first (where it is not already). The failure names the file.
    Status cover(const WideInt& last);
    // The run is over: the file holds following, the number after the last
    // one printed.
    Status settle(const WideInt& following);
    const std::string& path() const { return path_; }
    const WideInt& start() const { return start_; }
    // The number the file holds now.
    const WideInt& next() const { return next_; }

  private:
    std::string path_;
    WideInt start_;
    WideInt next_;
};

} // namespace tagwell

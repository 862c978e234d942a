// A request to end the program by signal, noted by the handler and acted on
// by whichever wait or long loop sees it first.
#pragma once

#include <csignal>
#include <stdexcept>

namespace tagwell {

// Thrown out of a wait or a long loop when SIGINT, SIGTERM, SIGHUP or SIGQUIT
// asks the program to end.
struct TerminationRequested : std::runtime_error {
    explicit TerminationRequested(int sig)
        : std::runtime_error("terminated by signal"), signal(sig) {}
    int signal;
};

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT that only note the
// signal (without SA_RESTART, so that a blocked call returns), and ignores
// SIGPIPE so that a reader gone away is a write error.
void installTerminationHandlers();
// The signals those handlers note.
sigset_t terminationSignals();
// The signal noted, or 0.
int pendingTermination();
// Notes a termination as if the signal had come (a terminal that is gone).
void noteTermination(int sig);
// Throws TerminationRequested when a signal has been noted.
void checkTermination();

// Holds the termination signals (and `extra`, 0 for none) while it lives; a
// wait lets them in with others(), so that one that comes between the last
// check and the wait cannot be missed by a long sleep.
class HeldSignals {
  public:
    explicit HeldSignals(int extra = 0);
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    HeldSignals(HeldSignals&&) = delete;
    HeldSignals& operator=(HeldSignals&&) = delete;
    // The mask as it was before.
    const sigset_t& others() const { return others_; }

  private:
    sigset_t others_{};
};

} // namespace tagwell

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

} // namespace tagwell

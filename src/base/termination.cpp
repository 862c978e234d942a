#include "base/termination.h"

#include <csignal>

namespace tagwell {

namespace {
// Written by the signal handler, so it cannot be anything but a global.
volatile std::sig_atomic_t gTermination = 0;

void onSignal(int sig) {
    gTermination = sig;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
} // namespace

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals)
        sigaddset(&set, sig);
    return set;
}

void installTerminationHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a pending wait or write must wake up
    for (int sig : kSignals)
        sigaction(sig, &sa, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int pendingTermination() {
    return gTermination;
}

void noteTermination(int sig) {
    gTermination = sig;
}

void checkTermination() {
    if (int sig = gTermination) throw TerminationRequested(sig);
}

HeldSignals::HeldSignals(int extra) {
    sigset_t held = terminationSignals();
    if (extra) sigaddset(&held, extra);
    sigprocmask(SIG_BLOCK, &held, &others_);
}

HeldSignals::~HeldSignals() {
    sigprocmask(SIG_SETMASK, &others_, nullptr);
}

} // namespace tagwell

#include "device/output_device.h"

#include "base/termination.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tagwell {

namespace {
// After a device claims to be ready and still takes nothing (a printer port
// without poll support), wait this long before asking again.
constexpr int kBusyPauseMs = 20;

Failure writeError(bool socket, int err) {
    if (socket && (err == EPIPE || err == ECONNRESET))
        return fail(ErrorKind::ConnectionBroke,
                    std::string("the connection broke (") + std::strerror(err) + ")");
    if (err == EPIPE)
        return fail(ErrorKind::ConnectionBroke, "no program is reading any more (broken pipe)");
    return fail(std::strerror(err));
}
} // namespace

Result<std::size_t> FdSink::write(std::string_view bytes) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + stallLimit_;
    bool claimedReady = false;
    // Held from the first wait on, and let in by the waits: a signal that
    // comes between the check and a wait cannot be missed for the stall limit.
    std::optional<HeldSignals> held;
    for (;;) {
        checkTermination();
        stalled_ = false;
        ssize_t n = socket_ ? ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL)
                            : ::write(fd_.get(), bytes.data(), bytes.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error_ = errno;
            return writeError(socket_, errno);
        }
        if (!held) {
            held.emplace();
            continue; // checked again with the signals held
        }
        // Rounded up: a wait cut short by rounding would declare the stall early.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            stalled_ = true;
            return fail(ErrorKind::NotResponding, "printer not responding");
        }
        int wait = static_cast<int>(left.count());
        if (claimedReady) wait = std::min(wait, kBusyPauseMs);
        timespec limit{wait / 1000, (wait % 1000) * 1000000L};
        pollfd p{fd_.get(), POLLOUT, 0};
        if (claimedReady) {
            ::ppoll(nullptr, 0, &limit, &held->others());
            claimedReady = false;
            continue;
        }
        int rc = ::ppoll(&p, 1, &limit, &held->others());
        // Not ready for the whole limit: a write now that takes a few bytes
        // would only start the wait again (a peer that never reads opens
        // its window a crack now and then).
        if (rc == 0 && Clock::now() >= deadline) {
            stalled_ = true;
            return fail(ErrorKind::NotResponding, "printer not responding");
        }
        claimedReady = rc > 0;
    }
}

OutputDevice::OutputDevice(std::unique_ptr<ByteSink> sink, std::string name,
                           std::size_t bufferLimit)
    : sink_(std::move(sink)), name_(std::move(name)), bufferLimit_(bufferLimit) {}

// NOLINTNEXTLINE(bugprone-exception-escape): only out of memory escapes.
OutputDevice::~OutputDevice() {
    // At exit a failed write can no longer be retried, and after a
    // termination signal nothing more is waited for.
    handler_ = nullptr;
    if (pendingTermination()) return;
    try {
        (void)close();
    } catch (const TerminationRequested&) {
        // The signal came while the last bytes went out: they are dropped.
    }
}

bool OutputDevice::send(std::string_view bytes) {
    // A large piece with nothing queued goes out as it is, without a copy.
    if (pending() == 0 && bytes.size() >= bufferLimit_) {
        std::size_t done = 0;
        if (writeOut(bytes, done)) return true;
        lost_ += bytes.size() - done;
        abandon();
        return false;
    }
    buffer_.append(bytes);
    if (pending() >= bufferLimit_) return flush();
    return true;
}

bool OutputDevice::retry(const std::string& reason) {
    // A signal that cut the write short ends the program, not the write.
    checkTermination();
    return handler_ && handler_(reason);
}

void OutputDevice::abandon() {
    lost_ += pending() + sink_->discardJob();
    buffer_.clear();
    written_ = 0;
}

bool OutputDevice::writeOut(std::string_view bytes, std::size_t& done) {
    while (done < bytes.size()) {
        Result<std::size_t> n = sink_->write(bytes.substr(done));
        if (n && *n > 0) {
            done += *n;
            delivered_ += *n;
            continue;
        }
        if (retry(n ? "the device accepts no more data" : n.reason()))
            continue; // from where it stopped
        return false;
    }
    return true;
}

bool OutputDevice::flush() {
    if (!writeOut(buffer_, written_)) {
        abandon();
        return false;
    }
    buffer_.clear();
    written_ = 0;
    return true;
}

bool OutputDevice::endJob() {
    if (!flush()) return false;
    for (;;) {
        Status done = sink_->finish();
        if (done) return true;
        if (!retry(done.reason())) {
            abandon();
            return false;
        }
    }
}

Status OutputDevice::close() {
    if (closed_) return {};
    closed_ = true;
    if (flush()) {
        if (Status done = sink_->finish(); !done) lost_ += sink_->discardJob();
    }
    if (lost_ == 0) return {};
    return fail(std::to_string(lost_) + (lost_ == 1 ? " byte" : " bytes") + " sent to " + name_ +
                " could not be delivered");
}

} // namespace tagwell

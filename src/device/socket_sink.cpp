#include "device/socket_sink.h"

#include "base/termination.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace tagwell {

namespace {

// Waits are cut into ticks so that a termination signal is noticed soon.
constexpr int kTickMs = 250;
constexpr int kSendBuffer = 16 * 1024;

std::string place(const std::string& host, const std::string& port) {
    return host + " port " + port;
}

// One address tried: the connected socket, or errno's reason.
Result<UniqueFd> connectOne(const addrinfo& a, std::chrono::milliseconds limit) {
    UniqueFd fd(::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol));
    if (!fd) return fail(std::strerror(errno));
    // Little waits in the kernel where a connection that breaks loses it
    // unseen; a printer takes a few kilobytes a second anyway.
    int buffer = kSendBuffer;
    (void)::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (::connect(fd.get(), a.ai_addr, a.ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) return fail(std::strerror(errno));
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        checkTermination();
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return fail("no answer within " + std::to_string(limit.count() / 1000) + " seconds");
        pollfd p{fd.get(), POLLOUT, 0};
        int rc = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), kTickMs)));
        if (rc < 0 && errno != EINTR) return fail(std::strerror(errno));
        if (rc <= 0) continue;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) return fail(std::strerror(err));
        return fd;
    }
}

// The host is looked up as a name or an address, never handed to a shell.
Result<UniqueFd> connectTo(const std::string& host, const std::string& port,
                           std::chrono::milliseconds limit) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return fail(ErrorKind::CannotConnect,
                    "cannot connect to " + place(host, port) + ": " + ::gai_strerror(rc));
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> owned(found, ::freeaddrinfo);
    std::string why = "no address";
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Result<UniqueFd> fd = connectOne(*a, limit);
        if (fd) return fd;
        why = fd.reason();
    }
    return fail(ErrorKind::CannotConnect, "cannot connect to " + place(host, port) + ": " + why);
}

// What the peer's TCP has not acknowledged of the bytes sent on fd; all of
// them when the kernel cannot tell.
std::uint64_t unacknowledged(int fd, std::uint64_t sent) {
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0 || queued < 0) return sent;
    return std::min<std::uint64_t>(sent, static_cast<std::uint64_t>(queued));
}

tcp_info tcpInfo(int fd) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) info.tcpi_state = 0;
    // A kernel that does not report the peer's window: the largest one a
    // peer offers without window scaling.
    if (len < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
        info.tcpi_snd_wnd = 65535;
    return info;
}

// The connection is over (reset, or closed on both sides and done): nothing
// more will be acknowledged.
bool gone(int fd) {
    constexpr int kClosed = 7; // TCP_CLOSE among the kernel's states
    return tcpInfo(fd).tcpi_state == kClosed;
}

class SocketSink : public ByteSink {
  public:
    SocketSink(std::string host, std::string port, std::chrono::milliseconds stallLimit,
               std::chrono::milliseconds connectLimit)
        : host_(std::move(host)), port_(std::move(port)), stallLimit_(stallLimit),
          connectLimit_(connectLimit) {}

    Result<std::size_t> write(std::string_view bytes) override {
        if (!conn_) {
            if (Status connected = reconnect(); !connected) return connected.failure();
        }
        Result<std::size_t> n = conn_->write(bytes);
        if (!n) return lose(n.failure(), conn_->error());
        sent_ += *n;
        taken_ += *n;
        if (!oneJob_) kept_.append(bytes.substr(0, *n));
        trim();
        return n;
    }

    // The end of a job: the sending side shut, and the peer given the stall
    // limit to acknowledge the rest and close, as a raw-port printer does
    // once it has read everything.
    Status finish() override {
        if (!conn_ && !kept_.empty()) {
            if (Status connected = reconnect(); !connected) return connected;
        }
        if (!conn_ && std::max(confirmed_, givenUp_) < taken_)
            return fail(ErrorKind::ConnectionBroke,
                        "the connection to " + place(host_, port_) +
                            " broke before the printer took everything");
        if (!conn_) return {};
        if (Status ended = awaitEnd(); !ended) return ended;
        confirmed_ = taken_;
        conn_.reset();
        forget();
        return {};
    }

    std::size_t discardJob() override {
        // A printer that stopped reading is still there and holds what it
        // acknowledged.
        if (conn_) confirmed_ = std::max(confirmed_, acknowledged());
        conn_.reset();
        const std::uint64_t settled = std::max(confirmed_, givenUp_);
        const auto lost = static_cast<std::size_t>(taken_ - std::min(settled, taken_));
        givenUp_ = taken_;
        forget();
        return lost;
    }

    void setOneJob() override { oneJob_ = true; }

    void markRow(std::uint64_t at) override {
        if (oneJob_) return;
        marks_.push_back(at);
        trim();
    }

    std::optional<std::uint64_t> confirmed() const override { return confirmed_; }

  private:
    // A new connection, and on it again what the last one may not have
    // delivered: from the start of the row it broke in.
    Status reconnect() {
        Result<UniqueFd> fd = connectTo(host_, port_, connectLimit_);
        if (!fd) return lose(fd.failure(), 0);
        conn_.emplace(std::move(*fd), stallLimit_, true);
        from_ = taken_ - kept_.size();
        sent_ = 0;
        window_ = 0;
        peerClosed_ = false;
        while (sent_ < kept_.size()) {
            Result<std::size_t> n = conn_->write(std::string_view(kept_).substr(sent_));
            if (!n) return lose(n.failure(), conn_->error());
            sent_ += *n;
        }
        return {};
    }

    // The stream offset the peer's TCP has acknowledged.
    std::uint64_t acknowledged() const {
        return from_ + sent_ - unacknowledged(conn_->fd(), sent_);
    }

    // What the printer surely holds while the connection lasts. A peer that
    // resets the connection drops what it acknowledged but had not read,
    // at most what its receive buffer holds. Its windows tell that buffer
    // only roughly (a receiver offers a share of it, growing, and holds more
    // once it packs its queue): four times the largest window offered, and
    // never under kLeastHeld.
    void settle() {
        constexpr std::uint64_t kLeastHeld = 64 * 1024;
        window_ = std::max<std::uint64_t>(window_, tcpInfo(conn_->fd()).tcpi_snd_wnd);
        const std::uint64_t upTo = acknowledged();
        const std::uint64_t held = std::max(kLeastHeld, 4 * window_);
        confirmed_ = std::max(confirmed_, upTo - std::min(upTo, held));
    }

    // The connection broke (err: the errno seen, if any). A peer that closed
    // its side first had read everything it acknowledged (its reset is for
    // what came after); a reset out of the blue may have dropped the rest.
    void settleBreak(int err) {
        int pending = 0;
        socklen_t len = sizeof pending;
        (void)::getsockopt(conn_->fd(), SOL_SOCKET, SO_ERROR, &pending, &len);
        // The kernel's word for a reset that came after the peer's FIN.
        if (err == EPIPE || pending == EPIPE) peerClosed_ = true;
        if (peerClosed_)
            confirmed_ = std::max(confirmed_, acknowledged());
        else
            settle();
    }

    // The printer's side after ours is shut, waited for up to waitMs: its
    // FIN (true) or nothing yet (false); a failure when the line broke.
    Result<bool> peerEnd(int fd, int waitMs) {
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, waitMs);
        if (rc < 0 && errno != EINTR) return fail(ErrorKind::ConnectionBroke, std::strerror(errno));
        if (rc <= 0) return false;
        char back[512]; // what a printer reports on its way back: not needed
        ssize_t n = ::recv(fd, back, sizeof back, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return fail(ErrorKind::ConnectionBroke,
                        std::string("the connection broke (") + std::strerror(errno) + ")");
        return false;
    }

    Status awaitEnd() {
        const int fd = conn_->fd();
        if (::shutdown(fd, SHUT_WR) != 0)
            return lose(fail(ErrorKind::ConnectionBroke, std::strerror(errno)), errno);
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + stallLimit_;
        std::uint64_t seen = acknowledged();
        for (;;) {
            checkTermination();
            // Once the printer has closed its side nothing more comes back:
            // only the acknowledgements are waited for. A connection gone
            // is told apart at once: a FIN first, or a reset.
            if (peerClosed_) {
                ::poll(nullptr, 0, kTickMs / 5);
            } else {
                Result<bool> closed = peerEnd(fd, gone(fd) ? 0 : kTickMs);
                if (!closed) return lose(closed.failure(), 0);
                peerClosed_ = *closed;
            }
            const bool all = unacknowledged(fd, sent_) == 0;
            if (all && peerClosed_) return {};
            if (gone(fd))
                return lose(fail(ErrorKind::ConnectionBroke,
                                 "the connection broke before the printer took everything"),
                            0);
            if (std::uint64_t now = acknowledged(); now != seen) {
                seen = now;
                deadline = Clock::now() + stallLimit_;
            }
            if (Clock::now() < deadline) continue;
            // Everything acknowledged but the connection never closed:
            // the printer holds it all, and some never close their side.
            if (all) return {};
            if (peerClosed_)
                return lose(fail(ErrorKind::ConnectionBroke,
                                 "the printer closed the connection before it took everything"),
                            0);
            return lose(fail(ErrorKind::NotResponding, "printer not responding"), 0);
        }
    }

    // A stall leaves the connection as it is; anything else ends it, and the
    // next write connects anew.
    Failure lose(const Failure& why, int err) {
        if (why.kind == ErrorKind::NotResponding && conn_ && conn_->stalled())
            return Failure{why.reason + " (" + place(host_, port_) + ")", why.kind};
        if (conn_) settleBreak(err);
        conn_.reset();
        trim();
        std::string text =
            why.kind == ErrorKind::CannotConnect
                ? why.reason
                : "the connection to " + place(host_, port_) + " failed: " + why.reason;
        if (oneJob_) return Failure{text, why.kind};
        return Failure{text + "; Retry connects again and sends the row from its start, so part of "
                              "it may print twice",
                       why.kind};
    }

    // Keeps only what the printer may not hold of the row being sent: from
    // the start of the row of the first byte not surely held.
    void trim() {
        if (conn_) settle();
        if (oneJob_) return;
        while (!marks_.empty() && marks_.front() <= confirmed_) {
            std::uint64_t at = marks_.front();
            marks_.pop_front();
            const std::uint64_t keptFrom = taken_ - kept_.size();
            if (at < keptFrom) continue;
            kept_.erase(0, static_cast<std::size_t>(at - keptFrom));
        }
    }

    void forget() {
        kept_.clear();
        marks_.clear();
    }

    std::string host_;
    std::string port_;
    std::chrono::milliseconds stallLimit_;
    std::chrono::milliseconds connectLimit_;
    std::optional<FdSink> conn_;
    std::uint64_t taken_ = 0;         // bytes of the stream the connections took
    std::uint64_t from_ = 0;          // the stream offset the connection began at
    std::uint64_t sent_ = 0;          // bytes sent on the connection
    std::uint64_t confirmed_ = 0;     // the stream offset the printer surely holds
    std::uint64_t givenUp_ = 0;       // the bytes before it dropped by discardJob
    std::uint64_t window_ = 0;        // the largest window the peer offered
    bool peerClosed_ = false;         // the peer's FIN came on this connection
    std::string kept_;                // the stream's last bytes, up to taken_
    std::deque<std::uint64_t> marks_; // row starts not yet surely held
    bool oneJob_ = false;
};

} // namespace

std::unique_ptr<ByteSink> openSocketSink(const std::string& host, const std::string& port,
                                         std::chrono::milliseconds stallLimit,
                                         std::chrono::milliseconds connectLimit) {
    Result<UniqueFd> probe = connectTo(host, port, connectLimit);
    if (!probe)
        throw DeviceError("output device SOCKET:" + host + ":" + port + ": " + probe.reason());
    return std::make_unique<SocketSink>(host, port, stallLimit, connectLimit);
}

} // namespace tagwell

#include "device/socket_sink.h"

#include "base/termination.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <netdb.h>
#include <optional>
#include <poll.h>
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
        return fail("cannot connect to " + place(host, port) + ": " + ::gai_strerror(rc));
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> owned(found, ::freeaddrinfo);
    std::string why = "no address";
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Result<UniqueFd> fd = connectOne(*a, limit);
        if (fd) return fd;
        why = fd.reason();
    }
    return fail("cannot connect to " + place(host, port) + ": " + why);
}

class SocketSink : public ByteSink {
  public:
    SocketSink(std::string host, std::string port, std::chrono::milliseconds stallLimit,
               std::chrono::milliseconds connectLimit)
        : host_(std::move(host)), port_(std::move(port)), stallLimit_(stallLimit),
          connectLimit_(connectLimit) {}

    Result<std::size_t> write(std::string_view bytes) override {
        if (!conn_) {
            Result<UniqueFd> fd = connectTo(host_, port_, connectLimit_);
            if (!fd) return fail(fd.reason());
            conn_.emplace(std::move(*fd), stallLimit_, true);
            // A raw port prints what it took: the row it broke in goes again
            // from its start, not the whole job.
            for (std::size_t done = 0; done < kept_.size();) {
                Result<std::size_t> n = conn_->write(std::string_view(kept_).substr(done));
                if (!n) return lose(n.reason());
                done += *n;
            }
        }
        Result<std::size_t> n = conn_->write(bytes);
        if (!n) return lose(n.reason());
        taken_ += *n;
        if (!oneJob_) {
            kept_.append(bytes.substr(0, *n));
            trim();
        }
        return n;
    }

    Status finish() override {
        conn_.reset();
        forget();
        return {};
    }

    std::size_t discardJob() override {
        conn_.reset();
        forget();
        return 0;
    }

    void setOneJob() override { oneJob_ = true; }

    void markRow(std::uint64_t at) override {
        if (oneJob_) return;
        marks_.push_back(at);
        trim();
    }

  private:
    // A stall leaves the connection as it is; anything else ends it, and the
    // next write connects anew.
    Result<std::size_t> lose(const std::string& why) {
        if (conn_ && conn_->stalled()) return fail(why + " (" + place(host_, port_) + ")");
        conn_.reset();
        std::string text = why.rfind("cannot connect", 0) == 0
                               ? why
                               : "the connection to " + place(host_, port_) + " failed: " + why;
        if (oneJob_) return fail(text);
        return fail(text + "; Retry connects again and sends the row from its start, so part of "
                           "it may print twice");
    }

    // Keeps only what the row being sent has taken.
    void trim() {
        while (!marks_.empty() && marks_.front() <= taken_) {
            std::uint64_t at = marks_.front();
            marks_.pop_front();
            if (at < keptFrom_) continue;
            kept_.erase(0, static_cast<std::size_t>(at - keptFrom_));
            keptFrom_ = at;
        }
    }

    void forget() {
        kept_.clear();
        marks_.clear();
        keptFrom_ = taken_;
    }

    std::string host_;
    std::string port_;
    std::chrono::milliseconds stallLimit_;
    std::chrono::milliseconds connectLimit_;
    std::optional<FdSink> conn_;
    std::uint64_t taken_ = 0;    // bytes of the stream the connections took
    std::uint64_t keptFrom_ = 0; // the stream offset where kept_ begins
    std::string kept_;
    std::deque<std::uint64_t> marks_; // row starts not yet taken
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

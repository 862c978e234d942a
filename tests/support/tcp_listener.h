// A TCP listener on 127.0.0.1 that the test holds, in a thread of its own:
// what each connection sent, with a plan per connection in the order they
// come (read to the end, break off after some bytes, or never read). A
// connection broken off is closed as a program that stops reading closes
// it: what its side acknowledged but the program did not read is lost (the
// close resets the line).
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tagwell::test {

class TcpListener {
  public:
    static constexpr long kReadAll = -1;
    static constexpr long kNeverRead = -2;

    // plan[i]: kReadAll, kNeverRead, or the bytes after which connection i
    // is closed; connections beyond the plan are read to the end.
    // receiveBuffer: the connections' receive buffer, 0 for the system's
    // own (which grows while a connection lasts).
    explicit TcpListener(std::vector<long> plan = {}, int receiveBuffer = 16 * 1024)
        : plan_(std::move(plan)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TcpListener() {
        stop_ = true;
        thread_.join();
        for (int held : held_)
            ::close(held);
        ::close(fd_);
    }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    int port() const { return port_; }
    // The connections that ended so far, each with what it sent.
    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    // The same once n have ended, or after 5 seconds.
    std::vector<std::string> received(std::size_t n) {
        for (int i = 0; i < 500 && received().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return received();
    }

  private:
    bool ready(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 20) > 0;
    }
    void serve() {
        for (std::size_t i = 0; !stop_;) {
            if (!ready(fd_)) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            long plan = i < plan_.size() ? plan_[i] : kReadAll;
            ++i;
            if (plan == kNeverRead) {
                held_.push_back(c);
                continue;
            }
            std::string got;
            char buf[4096];
            while (!stop_ && (plan < 0 || static_cast<long>(got.size()) < plan)) {
                if (!ready(c)) continue;
                std::size_t want = sizeof buf;
                if (plan >= 0) want = std::min(want, static_cast<std::size_t>(plan) - got.size());
                ssize_t n = ::read(c, buf, want);
                if (n <= 0) break;
                got.append(buf, static_cast<std::size_t>(n));
            }
            ::close(c);
            std::lock_guard<std::mutex> lock(mutex_);
            done_.push_back(std::move(got));
        }
    }

    std::vector<long> plan_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> held_;
    std::mutex mutex_;
    std::vector<std::string> done_;
};

} // namespace tagwell::test

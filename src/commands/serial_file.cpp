#include "commands/serial_file.h"

#include "base/termination.h"
#include "label/save_label.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace fs = std::filesystem;

namespace {

// The digits of the longest number of int64, a line end after: a wider one
// still fits the file system's block.
constexpr std::string_view kLongestNumber = "-9223372036854775808\n";

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Result<WideInt> readSerialFile(const std::string& path) {
    auto notNumber = [&] {
        return fail(ErrorKind::BadInput,
                    path + ": line 1: not a whole number (the next serial number)");
    };
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(path + ": " + std::strerror(errno) + " (it holds the next serial number)");
    // The first line, read as it is: a byte a text reader would drop (a
    // NUL) must not join two numbers into one.
    std::string line;
    char buf[512];
    for (;;) {
        checkTermination();
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(path + ": " + std::strerror(errno));
        std::string_view got(buf, static_cast<std::size_t>(n));
        std::size_t end = got.find_first_of("\r\n\x1a");
        line.append(got.substr(0, end));
        if (n == 0 || end != std::string_view::npos) break;
        if (line.size() > kLongestNumber.size() + 256) return notNumber();
    }
    std::string_view text = line;
    auto first = text.find_first_not_of(" \t");
    auto last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos) return notNumber();
    const std::size_t from = first + (text[first] == '+' ? 1 : 0);
    if (auto value = WideInt::parse(text.substr(from, last + 1 - from))) return *value;
    return notNumber();
}

Result<UniqueFd> holdSerialFile(const std::string& path, bool wait,
                                const std::function<void()>& waiting) {
    bool told = false;
    for (;;) {
        checkTermination();
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
            return fail(path + ": not a plain file (it holds the next serial number)");
        // Open for writing where it may be: over NFS only a file open for
        // writing takes an exclusive lock.
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        if (!fd) fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd)
            return fail(path + ": " + std::strerror(errno) + " (it holds the next serial number)");
        // Tried without blocking, then again every 50 ms: a signal is seen at
        // once, and no wake-up can be lost between a check and the wait.
        while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return fail(path + ": cannot be locked: " + std::strerror(errno));
            if (!wait) return fail(path + " is in use by another run (--no-wait)");
            if (!told && waiting) waiting();
            told = true;
            checkTermination();
            timespec pause{0, 50'000'000};
            ::nanosleep(&pause, nullptr);
            checkTermination();
        }
        // The run before may have put a new file in its place.
        struct stat held {};
        if (::fstat(fd.get(), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            sameFile(held, named))
            return fd;
    }
}

Status checkSerialFileWritable(const std::string& path) {
    return checkReplaceable(path, kLongestNumber);
}

namespace {

// A temporary file a replacement left behind when its process was killed
// (".tagwell-PID-N.tmp"): removed once that process is gone here and the
// file has not changed for a while (one being written over NFS by a process
// of another machine is young).
void removeStaleTemps(const std::string& path) {
    constexpr std::time_t kStaleSeconds = 10;
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return;
    fs::path dir = real.parent_path();
    const std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view kHead = ".tagwell-", kTail = ".tmp";
        if (!name.starts_with(kHead) || !name.ends_with(kTail)) continue;
        std::string_view middle(name);
        middle = middle.substr(kHead.size(), middle.size() - kHead.size() - kTail.size());
        std::size_t dash = middle.find('-');
        long pid = 0;
        auto [end1, err1] = std::from_chars(middle.data(), middle.data() + dash, pid);
        if (dash == std::string_view::npos || err1 != std::errc() || end1 != middle.data() + dash ||
            pid <= 0 || middle.find_first_not_of("0123456789", dash + 1) != std::string_view::npos)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < kStaleSeconds) continue;
        ::unlink(it->path().c_str());
    }
}

} // namespace

Status writeSerialFile(const std::string& path, const WideInt& next) {
    removeStaleTemps(path);
    Status replaced = replaceFile(path, next.text() + "\n");
    if (!replaced) return fail(path + " keeps its old number: " + replaced.reason());
    return {};
}

} // namespace tagwell

namespace tagwell {

Status SerialReservation::cover(const WideInt& last) {
    const WideInt following = last + 1;
    if (following <= next_) return {};
    if (Status written = writeSerialFile(path_, following); !written) return written;
    next_ = following;
    return {};
}

Status SerialReservation::settle(const WideInt& following) {
    if (following == next_) return {};
    if (Status written = writeSerialFile(path_, following); !written) return written;
    next_ = following;
    return {};
}

} // namespace tagwell

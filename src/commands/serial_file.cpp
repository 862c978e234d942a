#include "commands/serial_file.h"

#include "base/termination.h"
#include "label/save_label.h"
#include "textio/text_reader.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace tagwell {

Result<WideInt> readSerialFile(const std::string& path) {
    auto reader = TextReader::open(path);
    if (!reader) return fail(path + ": " + reader.reason() + " (it holds the next serial number)");
    auto line = reader->readLine();
    std::string_view text = line ? std::string_view(*line) : std::string_view();
    auto first = text.find_first_not_of(" \t");
    auto last = text.find_last_not_of(" \t");
    if (first != std::string_view::npos) {
        const std::size_t from = first + (text[first] == '+' ? 1 : 0);
        if (auto value = WideInt::parse(text.substr(from, last + 1 - from))) return *value;
    }
    return fail(path + ": line 1: not a whole number (the next serial number)");
}

namespace {

// The digits of the longest number of int64, a line end after: a wider one
// still fits the file system's block.
constexpr std::string_view kLongestNumber = "-9223372036854775808\n";

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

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

Status writeSerialFile(const std::string& path, const WideInt& next) {
    Status replaced = replaceFile(path, next.text() + "\n");
    if (!replaced) return fail(path + " keeps its old number: " + replaced.reason());
    return {};
}

} // namespace tagwell

#include "device/output_device.h"

#include "device/cups_sink.h"
#include "textio/file_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace {
constexpr std::size_t kBufferLimit = 8192;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
} // namespace

FdSink::~FdSink() {
    if (fd_ >= 0) ::close(fd_);
}

long FdSink::write(const char* data, std::size_t size, std::string& error) {
    for (;;) {
        ssize_t n = ::write(fd_, data, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        return -1;
    }
}

OutputDevice::OutputDevice(std::unique_ptr<ByteSink> sink, std::string name)
    : sink_(std::move(sink)), name_(std::move(name)) {}

OutputDevice::~OutputDevice() {
    // At exit a failed write can no longer be retried: drop it.
    handler_ = nullptr;
    close();
}

bool OutputDevice::send(std::string_view bytes) {
    buffer_.append(bytes);
    if (pending() >= kBufferLimit) return flush();
    return true;
}

bool OutputDevice::flush() {
    while (written_ < buffer_.size()) {
        std::string error;
        long n = sink_->write(buffer_.data() + written_, buffer_.size() - written_, error);
        if (n > 0) {
            written_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) error = "the device accepts no more data";
        if (handler_ && handler_(error)) continue; // retry from where it stopped
        buffer_.clear();
        written_ = 0;
        return false;
    }
    buffer_.clear();
    written_ = 0;
    return true;
}

void OutputDevice::close() {
    if (closed_) return;
    flush();
    std::string error;
    sink_->finish(error);
    closed_ = true;
}

DeviceTarget resolveDevice(const std::string& name) {
    std::string u = upper(name);
    if (u.compare(0, 5, "CUPS:") == 0) return {name.substr(5), false, false, true};
    if (!u.empty() && u.back() == ':') u.pop_back();
    if (u == "PRN") u = "LPT1";
    if (u.size() == 4 && u.compare(0, 3, "LPT") == 0 && u[3] >= '1' && u[3] <= '3') {
        std::string n(1, static_cast<char>(u[3] - 1));
        std::string tried;
        for (std::string path : {"/dev/usb/lp" + n, "/dev/lp" + n}) {
            if (exists(path)) return {path, true, false};
            tried += (tried.empty() ? "" : ", ") + path;
        }
        throw DeviceError("no printer device for " + name + " (tried " + tried +
                          "); to print to a file, start tagwell with /OUT=FILENAME");
    }
    if (u.size() == 4 && u.compare(0, 3, "COM") == 0 && u[3] >= '1' && u[3] <= '4')
        return {"/dev/ttyS" + std::string(1, static_cast<char>(u[3] - 1)), false, false};
    if (u == "NUL") return {"/dev/null", false, false};
    if (name.empty()) throw DeviceError("output device: no name given after /OUT=");
    return {name, false, true};
}

std::unique_ptr<OutputDevice> openOutputDevice(const std::string& name) {
    DeviceTarget target = resolveDevice(name);
    if (target.cups) return std::make_unique<OutputDevice>(openCupsSink(target.path), name);
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    if (target.file) flags |= O_CREAT | O_TRUNC;
    int fd = ::open(target.path.c_str(), flags, 0666);
    if (fd < 0) {
        std::string reason = std::strerror(errno);
        std::string shown = target.path == name ? name : name + " (" + target.path + ")";
        throw DeviceError("output device " + shown + ": " + reason);
    }
    if (target.printerPort) {
        // A printer off line or out of paper then fails the write instead of
        // blocking the program for ever.
        (void)::ioctl(fd, LPABORT, 1);
    }
    return std::make_unique<OutputDevice>(std::make_unique<FdSink>(fd), name);
}

} // namespace tagwell

// From a device name to an open output device. Apart from the rest of the
// device, so that only a program that opens devices by name links the CUPS
// sink and libcups.
#include "device/output_device.h"

#include "device/cups_sink.h"
#include "device/socket_sink.h"
#include "textio/ascii.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace {
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A name, or the file a link names, ending in .LBL (any case).
bool isLabelFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(path, ec);
    return endsWithIgnoreCase(path, ".LBL") ||
           (!ec && endsWithIgnoreCase(real.filename().string(), ".LBL"));
}

std::string errnoText() {
    return std::strerror(errno);
}
// HOST, HOST:PORT, [ADDRESS] or [ADDRESS]:PORT (an IPv6 address).
DeviceTarget socketTarget(const std::string& name, const std::string& rest) {
    auto refuse = [&](const std::string& reason) {
        return DeviceError("output device " + name + ": " + reason);
    };
    std::string host = rest;
    std::string port = "9100";
    std::size_t colon = std::string::npos;
    if (!rest.empty() && rest[0] == '[') {
        std::size_t close = rest.find(']');
        if (close == std::string::npos) throw refuse("no ] after the address");
        host = rest.substr(1, close - 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') throw refuse("a : and the port go after the ]");
            colon = close + 1;
        }
    } else if (rest.find(':') != rest.rfind(':')) {
        throw refuse("write an IPv6 address in brackets, as [ADDRESS]:PORT");
    } else if ((colon = rest.find(':')) != std::string::npos) {
        host = rest.substr(0, colon);
    }
    if (colon != std::string::npos) {
        port = rest.substr(colon + 1);
        bool digits = !port.empty() && port.size() <= 5 &&
                      port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stol(port) < 1 || std::stol(port) > 65535)
            throw refuse("the port is to be a number from 1 to 65535");
        port = std::to_string(std::stol(port));
    }
    if (host.empty()) throw refuse("no host given, as in SOCKET:HOST or SOCKET:HOST:PORT");
    DeviceTarget t;
    t.path = host;
    t.socket = true;
    t.port = port;
    return t;
}
} // namespace

DeviceTarget resolveDevice(const std::string& name) {
    std::string u = upperAscii(name);
    if (u.compare(0, 5, "CUPS:") == 0) return {name.substr(5), false, false, true};
    if (u.compare(0, 7, "SOCKET:") == 0) return socketTarget(name, name.substr(7));
    if (!u.empty() && u.back() == ':') u.pop_back();
    if (u == "PRN") u = "LPT1";
    if (u.size() == 4 && u.compare(0, 3, "LPT") == 0 && u[3] >= '1' && u[3] <= '3') {
        std::string n(1, static_cast<char>(u[3] - 1));
        std::string tried;
        for (const std::string& path : {"/dev/usb/lp" + n, "/dev/lp" + n}) {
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

DeviceCheck::DeviceCheck() = default;
DeviceCheck::DeviceCheck(DeviceCheck&&) noexcept = default;
DeviceCheck& DeviceCheck::operator=(DeviceCheck&&) noexcept = default;
DeviceCheck::~DeviceCheck() = default;

DeviceCheck checkOutputDevice(const std::string& name, const std::string& keep) {
    DeviceCheck c;
    c.name_ = name;
    c.target_ = resolveDevice(name);
    const DeviceTarget& t = c.target_;
    if (t.cups) {
        c.sink_ = openCupsSink(t.path);
        return c;
    }
    if (t.socket) {
        c.sink_ = openSocketSink(t.path, t.port);
        return c;
    }
    std::string shown = t.path == name ? name : name + " (" + t.path + ")";
    auto refuse = [&](const std::string& reason) {
        return DeviceError("output device " + shown + ": " + reason);
    };
    struct stat st {};
    bool present = ::stat(t.path.c_str(), &st) == 0;
    if (present && !keep.empty()) {
        struct stat kept {};
        if (::stat(keep.c_str(), &kept) == 0 && kept.st_dev == st.st_dev &&
            kept.st_ino == st.st_ino)
            throw refuse("that is the printer profile, which printing would destroy");
    }
    if (present && t.file && S_ISREG(st.st_mode) && isLabelFile(t.path))
        throw refuse("that is a label file, which printing would destroy; name another file");
    if (!present && t.file) {
        // Created only once every other start-up check has passed.
        std::filesystem::path dir = std::filesystem::path(t.path).parent_path();
        if (dir.empty()) dir = ".";
        if (::access(dir.c_str(), W_OK | X_OK) != 0) throw refuse(errnoText());
        return c;
    }
    // Opening an existing file or device truncates nothing; non-blocking so
    // that a FIFO without a reader fails here instead of hanging.
    int fd = ::open(t.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO && present && S_ISFIFO(st.st_mode))
            throw refuse("it is a FIFO that no program is reading");
        throw refuse(errnoText());
    }
    c.fd_.reset(fd);
    return c;
}

std::unique_ptr<OutputDevice> openOutputDevice(DeviceCheck c) {
    if (c.sink_) return std::make_unique<OutputDevice>(std::move(c.sink_), c.name_);
    const DeviceTarget& t = c.target_;
    if (!c.fd_) {
        int fd =
            ::open(t.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_CREAT, 0666);
        if (fd < 0) throw DeviceError("output device " + c.name_ + ": " + errnoText());
        c.fd_.reset(fd);
    }
    struct stat st {};
    const bool regular = ::fstat(c.fd_.get(), &st) == 0 && S_ISREG(st.st_mode);
    // A file is created anew: an existing one loses its contents now. An
    // empty one is left alone: on ext4 a truncation makes the closing start
    // writing the whole file out.
    if (regular && t.file && st.st_size > 0) {
        if (::ftruncate(c.fd_.get(), 0) != 0)
            throw DeviceError("output device " + c.name_ + ": " + errnoText());
    }
    if (t.printerPort) {
        // A printer off line or out of paper then fails the write instead of
        // blocking the program for ever.
        (void)::ioctl(c.fd_.get(), LPABORT, 1);
    }
    return std::make_unique<OutputDevice>(std::make_unique<FdSink>(std::move(c.fd_)), c.name_,
                                          regular ? kFileBuffer : kDeviceBuffer);
}

std::unique_ptr<OutputDevice> openOutputDevice(const std::string& name) {
    return openOutputDevice(checkOutputDevice(name));
}

} // namespace tagwell

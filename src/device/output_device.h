// The printer channel: every printed byte goes through it, buffered, with
// write errors reported so that the user can retry or abandon.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tagwell {

// Where the bytes finally go; a fault-injecting sink stands in for it in tests.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes some of the bytes; returns how many, or -1 with error set.
    virtual long write(const char* data, std::size_t size, std::string& error) = 0;
    // Ends the stream (closing a job, say); false with error set on failure.
    virtual bool finish(std::string&) { return true; }
};

// A file descriptor: short writes and EINTR handled, closed on destruction.
class FdSink : public ByteSink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    ~FdSink() override;
    long write(const char* data, std::size_t size, std::string& error) override;

  private:
    int fd_;
};

// Start-up failure to open the device; what() names it and the reason.
struct DeviceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class OutputDevice {
  public:
    // Asked on a write error with its reason: true to retry, false to abandon.
    using ErrorHandler = std::function<bool(const std::string& reason)>;

    OutputDevice(std::unique_ptr<ByteSink> sink, std::string name);
    ~OutputDevice();

    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }

    // Queues bytes, writing them out when the buffer is full. False when a
    // write error was abandoned: the bytes not yet written are dropped.
    bool send(std::string_view bytes);
    // Writes out everything queued; false when abandoned.
    bool flush();
    // Flushes and ends the stream; errors here are only reported.
    void close();

    const std::string& name() const { return name_; }
    std::size_t pending() const { return buffer_.size() - written_; }

  private:
    std::unique_ptr<ByteSink> sink_;
    std::string name_;
    ErrorHandler handler_;
    std::string buffer_;
    std::size_t written_ = 0;
    bool closed_ = false;
};

// The path a device name stands for: LPT1:..LPT3: and PRN are the first
// printer device node that exists, COM1:..COM4: the serial ports, NUL
// /dev/null, CUPS:NAME a CUPS queue (CUPS: alone the default one); any
// other name is a file. Throws DeviceError.
struct DeviceTarget {
    std::string path;
    bool printerPort = false;
    bool file = false;
    bool cups = false; // path is the queue name; empty for the default destination
};
DeviceTarget resolveDevice(const std::string& name);

// Opens the device named on the command line. Throws DeviceError.
std::unique_ptr<OutputDevice> openOutputDevice(const std::string& name);

} // namespace tagwell

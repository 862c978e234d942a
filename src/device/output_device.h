// The printer channel: every printed byte goes through it, buffered, with
// write errors reported so that the user can retry or abandon.
#pragma once

#include "base/result.h"
#include "base/unique_fd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tagwell {

// Where the bytes finally go; a fault-injecting sink stands in for it in tests.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes some of the bytes: how many were taken, or the reason none were.
    virtual Result<std::size_t> write(std::string_view bytes) = 0;
    // Completes what was written so far as one job (a print job, say); the
    // next write starts a new one. The failure leaves the job to be retried
    // by the next write or finish.
    virtual Status finish() { return {}; }
    // Drops a job that failed and is not to be retried; the bytes lost.
    virtual std::size_t discardJob() { return 0; }
    // The name the jobs from now on carry where the device has jobs.
    virtual void setJobTitle(const std::string&) {}
    // Whether the device keeps jobs with titles (a print server).
    virtual bool hasJobs() const { return false; }
    // For a run that is never retried: one job to the end, neither cut at a
    // size nor kept for a retry.
    virtual void setOneJob() {}
    // The jobs from now on carry a document of this MIME type
    // ("application/pdf") for the server's filters, instead of raw bytes
    // for the printer; such a document is never cut into several jobs.
    virtual void setDocumentFormat(const std::string&) {}
    // A row begins at this offset of the stream (bytes taken so far plus
    // those still queued): where a device that cannot keep a whole job goes
    // on from after it lost its connection.
    virtual void markRow(std::uint64_t) {}
    // The offset of the stream up to which the device is known to hold the
    // bytes (a network printer's acknowledgements); empty where what was
    // taken has arrived.
    virtual std::optional<std::uint64_t> confirmed() const { return std::nullopt; }
};

// How long a write may make no progress before it counts as an error.
inline constexpr std::chrono::milliseconds kStallLimit{10000};

// A file descriptor opened non-blocking: short writes resume, a write that
// makes no progress for the stall limit fails with "printer not responding",
// and a termination signal ends the wait at once (TerminationRequested).
// On a socket a peer gone away is "the connection broke", never SIGPIPE.
class FdSink : public ByteSink {
  public:
    explicit FdSink(UniqueFd fd, std::chrono::milliseconds stallLimit = kStallLimit,
                    bool socket = false)
        : fd_(std::move(fd)), stallLimit_(stallLimit), socket_(socket) {}
    Result<std::size_t> write(std::string_view bytes) override;
    // The last write failed for a stall: the descriptor itself is still whole.
    bool stalled() const { return stalled_; }
    // errno of the last write that failed.
    int error() const { return error_; }
    int fd() const { return fd_.get(); }

  private:
    UniqueFd fd_;
    std::chrono::milliseconds stallLimit_;
    bool socket_;
    bool stalled_ = false;
    int error_ = 0;
};

// Start-up failure to open the device; what() names it and the reason.
struct DeviceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes queued before they are written out. A printer takes a little at a
// time, so that a slow one holds the program up only briefly before the next
// look at the keyboard; a regular file takes large writes as fast as small
// ones, and fewer of them cost less.
inline constexpr std::size_t kDeviceBuffer = 8 * 1024;
inline constexpr std::size_t kFileBuffer = 64 * 1024;

class OutputDevice {
  public:
    // Asked on a write error with its reason: true to retry, false to abandon.
    using ErrorHandler = std::function<bool(const std::string& reason)>;

    OutputDevice(std::unique_ptr<ByteSink> sink, std::string name,
                 std::size_t bufferLimit = kDeviceBuffer);
    // NOLINTNEXTLINE(bugprone-exception-escape): only out of memory escapes.
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }

    // Queues bytes, writing them out when the buffer is full. False when a
    // write error was abandoned: the bytes not yet written are dropped.
    bool send(std::string_view bytes);
    // The same for the bytes make(queue) appends to the queue: made in
    // place, not copied in.
    template <class Make> bool sendMade(Make make) {
        make(buffer_);
        return pending() < bufferLimit_ || flush();
    }
    // Writes out everything queued; false when abandoned.
    bool flush();
    // Before the user is asked anything: flushes and completes the job, so
    // that what the question is about has been printed; the next bytes start
    // a new job. False when abandoned.
    bool endJob();
    // The title of the jobs that follow ("NAME.LBL, 10 labels").
    void setJobTitle(const std::string& title) { sink_->setJobTitle(title); }
    // A title is worth working out: the device shows it in a queue.
    bool hasJobs() const { return sink_->hasJobs(); }
    // Everything up to close() is one job; for callers that never retry.
    void setOneJob() { sink_->setOneJob(); }
    // Jobs of a document format other than raw (a print server's filters
    // make the printer's language of it).
    void setDocumentFormat(const std::string& mime) { sink_->setDocumentFormat(mime); }
    // The bytes sent from now on begin a row.
    void markRow() { sink_->markRow(delivered_ + pending()); }
    // Ends the stream; the failure names what was sent and never delivered,
    // during the session or now.
    Status close();

    const std::string& name() const { return name_; }
    std::size_t pending() const { return buffer_.size() - written_; }
    // Bytes queued at which send writes them out.
    std::size_t bufferLimit() const { return bufferLimit_; }
    // Bytes sent but dropped after a write error was abandoned.
    std::size_t lost() const { return lost_; }
    // Bytes the sink has taken since the device was opened.
    std::uint64_t delivered() const { return delivered_; }
    // Bytes known to have reached the printer: those taken, or fewer where
    // the device tells what arrived.
    std::uint64_t confirmed() const { return sink_->confirmed().value_or(delivered_); }

  private:
    bool retry(const std::string& reason);
    void abandon();
    // Writes bytes from done on, retrying as the handler says; false when
    // abandoned, done then where it stopped.
    bool writeOut(std::string_view bytes, std::size_t& done);

    std::unique_ptr<ByteSink> sink_;
    std::string name_;
    ErrorHandler handler_;
    std::size_t bufferLimit_;
    std::string buffer_;
    std::size_t written_ = 0;
    std::size_t lost_ = 0;
    std::uint64_t delivered_ = 0;
    bool closed_ = false;
};

// The path a device name stands for: LPT1:..LPT3: and PRN are the first
// printer device node that exists, COM1:..COM4: the serial ports, NUL
// /dev/null, CUPS:NAME a CUPS queue (CUPS: alone the default one),
// SOCKET:HOST[:PORT] a raw TCP port (9100 by default); any other name is a
// file. Throws DeviceError.
struct DeviceTarget {
    std::string path;
    bool printerPort = false;
    bool file = false;
    bool cups = false;   // path is the queue name; empty for the default destination
    bool socket = false; // path is the host
    std::string port = "9100";
};
DeviceTarget resolveDevice(const std::string& name);

// Everything about the named device that can fail, checked without creating
// or truncating anything: a name that resolves, a folder that exists, a FIFO
// that some program reads, a device node that opens, a CUPS queue that the
// server knows, and not the file `keep` (the profile). Throws DeviceError.
// What it opened is handed to openOutputDevice.
class DeviceCheck {
  public:
    DeviceCheck(DeviceCheck&&) noexcept;
    DeviceCheck& operator=(DeviceCheck&&) noexcept;
    DeviceCheck(const DeviceCheck&) = delete;
    DeviceCheck& operator=(const DeviceCheck&) = delete;
    ~DeviceCheck();

  private:
    friend DeviceCheck checkOutputDevice(const std::string&, const std::string&);
    friend std::unique_ptr<OutputDevice> openOutputDevice(DeviceCheck);
    DeviceCheck();
    std::string name_;
    DeviceTarget target_;
    UniqueFd fd_;
    std::unique_ptr<ByteSink> sink_;
};
DeviceCheck checkOutputDevice(const std::string& name, const std::string& keep = {});

// Opens the checked device; only now is a file created or truncated.
// Throws DeviceError.
std::unique_ptr<OutputDevice> openOutputDevice(DeviceCheck checked);
// Both steps at once.
std::unique_ptr<OutputDevice> openOutputDevice(const std::string& name);

} // namespace tagwell

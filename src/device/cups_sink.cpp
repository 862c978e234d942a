#include "device/cups_sink.h"

#include "base/termination.h"

#include <cups/cups.h>

namespace tagwell {

namespace {

// A job grows no larger than this before it is completed and the next one
// begun, so that what is kept for a retry stays small (unless nothing is kept).
constexpr std::size_t kJobLimit = 1 << 20;
// Waits are cut into ticks so that a signal is noticed soon; this many ticks
// without progress and the server counts as not responding (10 seconds).
constexpr double kTickSeconds = 0.25;
constexpr int kStallTicks = 40;

// The server in use, as a person would type it.
std::string serverName() {
    std::string host = cupsServer();
    if (!host.empty() && host[0] == '/') return host; // a local socket
    return host + ":" + std::to_string(ippPort());
}

std::string noAnswer() {
    return "the print server " + serverName() + " does not answer";
}

// One connection of our own per job: nothing stays open while the user is
// asked something, and a server restarted in between is simply met anew.
class Connection {
  public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }

    Status open() {
        close();
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000,
                             nullptr);
        if (!http_) return fail(noAnswer());
        // libcups asks onTimeout at every tick whether to go on waiting.
        httpSetTimeout(http_, kTickSeconds, onTimeout, this);
        // Its own question for a password would be written over the screens.
        passwordAsked_ = false;
        cupsSetPasswordCB2(refusePassword, this);
        return {};
    }
    void close() {
        if (http_) httpClose(http_);
        http_ = nullptr;
    }
    http_t* get() {
        stalled_ = 0;
        return http_;
    }
    // The reason of the last failure on this connection.
    std::string reason(const char* fallback) const {
        if (stalled_ >= kStallTicks)
            return "printer not responding (print server " + serverName() + ")";
        const char* why = cupsLastErrorString();
        std::string text = why && *why ? why : fallback;
        if (passwordAsked_)
            return "the queue needs a password, and tagwell gives none; use a queue that takes "
                   "jobs without one (" +
                   text + ")";
        return text;
    }
    // The same before any job: a server that stays silent does not answer.
    std::string startReason() const {
        std::string silent = noAnswer();
        return stalled_ >= kStallTicks ? silent : reason(silent.c_str());
    }

  private:
    static int onTimeout(http_t*, void* self) {
        auto* c = static_cast<Connection*>(self);
        if (pendingTermination()) return 0;
        return ++c->stalled_ < kStallTicks ? 1 : 0;
    }

    static const char* refusePassword(const char*, http_t*, const char*, const char*, void* self) {
        static_cast<Connection*>(self)->passwordAsked_ = true;
        return nullptr;
    }

    http_t* http_ = nullptr;
    int stalled_ = 0;
    bool passwordAsked_ = false;
};

class CupsSink : public ByteSink {
  public:
    explicit CupsSink(std::string dest) : dest_(std::move(dest)) {}
    CupsSink(const CupsSink&) = delete;
    CupsSink& operator=(const CupsSink&) = delete;
    ~CupsSink() override {
        // A job cut short by a signal is not completed: the server drops it.
        if (jobId_ && !pendingTermination()) (void)finish();
    }

    Result<std::size_t> write(std::string_view bytes) override {
        if (!oneJob_ && format_ == CUPS_FORMAT_RAW && job_.size() >= kJobLimit) {
            if (Status done = finish(); !done) return fail(done.reason());
        }
        if (!jobId_) {
            if (Status started = start(); !started) return fail(started.reason());
        }
        if (cupsWriteRequestData(http_.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
            return fail(drop("the print server stopped taking data"));
        if (!oneJob_) job_.append(bytes);
        jobBytes_ += bytes.size();
        return bytes.size();
    }

    Status finish() override {
        if (!jobId_ && job_.empty()) return {};
        if (!jobId_) {
            if (Status started = start(); !started) return started;
        }
        if (cupsFinishDocument(http_.get(), dest_.c_str()) != IPP_STATUS_OK)
            return fail(drop("the print job could not be completed"));
        jobId_ = 0;
        job_.clear();
        jobBytes_ = 0;
        http_.close();
        return {};
    }

    std::size_t discardJob() override {
        std::size_t n = jobBytes_;
        if (jobId_) (void)drop("");
        job_.clear();
        jobBytes_ = 0;
        return n;
    }

    void setJobTitle(const std::string& title) override { title_ = title; }
    bool hasJobs() const override { return true; }
    void setOneJob() override { oneJob_ = true; }
    void setDocumentFormat(const std::string& mime) override { format_ = mime; }

  private:
    // Opens a new job and feeds it what an earlier attempt of the job had
    // taken: the paper gets a job whole or not at all.
    Status start() {
        if (Status opened = http_.open(); !opened) return opened;
        std::string title = title_.empty() ? "tagwell" : "tagwell: " + title_;
        int id = cupsCreateJob(http_.get(), dest_.c_str(), title.c_str(), 0, nullptr);
        if (id <= 0) {
            std::string why = http_.reason("the print job could not be created");
            http_.close();
            return fail(why);
        }
        jobId_ = id;
        if (cupsStartDocument(http_.get(), dest_.c_str(), jobId_, "labels", format_.c_str(), 1) !=
            HTTP_STATUS_CONTINUE)
            return fail(drop("the print job could not be started"));
        if (!job_.empty() &&
            cupsWriteRequestData(http_.get(), job_.data(), job_.size()) != HTTP_STATUS_CONTINUE)
            return fail(drop("the print server stopped taking data"));
        return {};
    }

    // Gives up the open job on the server (what it took is kept here for a
    // retry); returns the reason of the failure that led here.
    std::string drop(const char* fallback) {
        std::string why = http_.reason(fallback);
        int id = jobId_;
        jobId_ = 0;
        // The broken request cannot carry the cancel: a fresh connection does.
        if (id > 0 && !pendingTermination() && http_.open())
            cupsCancelJob2(http_.get(), dest_.c_str(), id, 0);
        http_.close();
        return why;
    }

    std::string dest_;
    std::string title_;
    Connection http_;
    int jobId_ = 0;
    std::string job_; // what the open job has taken so far, for a retry
    std::size_t jobBytes_ = 0;
    bool oneJob_ = false;
    std::string format_ = CUPS_FORMAT_RAW;
};

// The queue's name as the server spells it, asked over our own connection
// (cupsGetNamedDest would fall back to others without our time limit).
// Empty when the server has no such queue.
Result<std::string> queueName(Connection& c, std::string queue) {
    if (queue.empty()) {
        const char* def = cupsGetDefault2(c.get());
        checkTermination();
        if (!def) {
            ipp_status_t why = cupsLastError();
            if (why == IPP_STATUS_OK || why == IPP_STATUS_ERROR_NOT_FOUND) return std::string();
            return fail(c.startReason());
        }
        queue = def;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(c.get(), request, "/");
    checkTermination();
    std::string name;
    if (response) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME))
            name = ippGetString(a, 0, nullptr);
        ippDelete(response);
    }
    if (name.empty() && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) return fail(c.startReason());
    return name;
}

} // namespace

std::unique_ptr<ByteSink> openCupsSink(const std::string& queue) {
    auto refuse = [&](const std::string& reason) {
        std::string shown = queue.empty() ? "the default CUPS destination" : "CUPS queue " + queue;
        return DeviceError("output device " + shown + ": " + reason);
    };
    Connection probe;
    // Without this check an unreachable server reads as a missing queue.
    if (Status opened = probe.open(); !opened) throw refuse(opened.reason());
    Result<std::string> name = queueName(probe, queue);
    if (!name) throw refuse(name.reason());
    if (name->empty()) throw refuse(queue.empty() ? "none is set" : "no such queue");
    return std::make_unique<CupsSink>(*name);
}

} // namespace tagwell

#include "device/cups_sink.h"

#include <cups/cups.h>

namespace tagwell {

namespace {

class CupsSink : public ByteSink {
  public:
    explicit CupsSink(std::string dest) : dest_(std::move(dest)) {}
    ~CupsSink() override {
        std::string ignored;
        finish(ignored);
    }

    long write(const char* data, std::size_t size, std::string& error) override {
        if (!job_ && !startJob(error)) return -1;
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size) != HTTP_STATUS_CONTINUE) {
            error = lastError("the print server stopped taking data");
            // The broken request cannot go on: a retry starts a new job with
            // the bytes not yet taken.
            cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_.c_str());
            job_ = 0;
            return -1;
        }
        sent_ = true;
        return static_cast<long>(size);
    }

    bool finish(std::string& error) override {
        if (!job_) return true;
        int job = job_;
        job_ = 0;
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_.c_str()) != IPP_STATUS_OK) {
            error = lastError("the print job could not be completed");
            cupsCancelJob2(CUPS_HTTP_DEFAULT, dest_.c_str(), job, 0);
            return false;
        }
        return true;
    }

  private:
    static std::string lastError(const char* fallback) {
        const char* why = cupsLastErrorString();
        return why && *why ? why : fallback;
    }

    bool startJob(std::string& error) {
        int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest_.c_str(), "tagwell labels", 0, nullptr);
        if (job <= 0) {
            error = lastError("the print job could not be created");
            return false;
        }
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest_.c_str(), job, "labels", CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE) {
            error = lastError("the print job could not be started");
            cupsCancelJob2(CUPS_HTTP_DEFAULT, dest_.c_str(), job, 0);
            return false;
        }
        job_ = job;
        return true;
    }

    std::string dest_;
    int job_ = 0;
    bool sent_ = false;
};

} // namespace

std::unique_ptr<ByteSink> openCupsSink(const std::string& queue) {
    // Without this check an unreachable server reads as a missing queue.
    http_t* probe = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 5000, nullptr);
    if (!probe)
        throw DeviceError(std::string("output device CUPS:") + queue + ": the print server " +
                          cupsServer() + " does not answer");
    httpClose(probe);
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
    if (!dest) {
        const char* why = cupsLastErrorString();
        std::string shown = queue.empty() ? "the default CUPS destination" : "CUPS queue " + queue;
        std::string reason = why && *why && cupsLastError() != IPP_STATUS_OK
                                 ? why
                                 : (queue.empty() ? "none is set" : "no such queue");
        throw DeviceError("output device " + shown + ": " + reason);
    }
    std::string name = dest->name;
    cupsFreeDests(1, dest);
    return std::make_unique<CupsSink>(name);
}

} // namespace tagwell

#include "commands/run_sending.h"

#include "base/termination.h"
#include "commands/progress.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <unistd.h>

namespace tagwell {

void Tally::sent(std::uint64_t end, long runRow, int rowLabels, std::optional<WideInt> serial) {
    pending_.push_back({end, runRow, rowLabels, serial});
}

void Tally::confirmed(std::uint64_t bytes) {
    std::size_t k = 0;
    for (; k < pending_.size() && pending_[k].end <= bytes; ++k) {
        labels += pending_[k].labels;
        if (const auto& serial = pending_[k].serial) {
            lastSerial = serial;
            if (!highestSerial || *serial > *highestSerial) highestSerial = serial;
        }
    }
    if (k == 0) return;
    rows += static_cast<long>(k);
    lastRow = pending_[k - 1].runRow;
    lastLabels = pending_[k - 1].labels;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(k));
}

namespace {

// Bytes handed to the device at once; more to a file, which takes large
// writes as fast as small ones, and fewer of them cost less.
constexpr std::size_t kRowBatch = 64 * 1024;
constexpr std::size_t kFileBatch = 256 * 1024;
// Numbers of a merge run (whose length is not known) the serial file is
// moved past at least at once; then as many as the run has used.
constexpr std::int64_t kReserveAhead = 64;

// The share of the run sent so far, when it can be told: from the bytes of
// the merge file read, or from the rows of a run without one.
std::optional<double> shareDone(const RunInputs& in, const RunRows& rows) {
    if (in.mergeFile && in.mergeSize && *in.mergeSize > 0)
        return static_cast<double>(in.mergeFile->consumed()) / static_cast<double>(*in.mergeSize);
    if (!in.run.merge.directiveLine && in.run.rows > 0)
        return static_cast<double>(rows.runRow()) / static_cast<double>(in.run.rows);
    return std::nullopt;
}

class RunSender {
  public:
    RunSender(const RunInputs& in, const BatchOptions& options, DeviceCheck checked,
              SerialReservation* serials, std::ostream& err)
        : in_(in), options_(options), checked_(std::move(checked)), serials_(serials), err_(err) {}

    SendOutcome send(RunRows& rows) {
        Progress progress(!options_.quiet && ::isatty(STDERR_FILENO), err_);
        try {
            out_.end = compose(rows, [&](const RunRows& r) {
                checkTermination();
                if (!ready() || !reserve(r)) return false;
                out_.tally.sent(queued_ + batch_.size(), r.runRow(), r.labels(), r.lastSerial());
                if (progress.enabled())
                    progress.update(out_.tally.rows, out_.tally.labels, shareDone(in_, r));
                return batch_.size() < batchSize_ || hand();
            });
            // One past the last row is the final reset alone, what resumes a
            // run whose last bytes failed; further is a mistake.
            out_.pastTheEnd = out_.end == RunEnd::Done && !device_ && rows.status() &&
                              options_.fromRow > rows.runRow() + 1;
            const bool nothingRead = !device_ && !rows.status();
            if (out_.end != RunEnd::Stopped && !nothingRead && !out_.pastTheEnd) hand();
            if (out_.ok && device_) out_.ok = device_->endJob();
            if (out_.ok && device_) {
                if (Status closed = device_->close(); !closed) {
                    out_.ok = false;
                    out_.failure = closed.reason();
                }
            }
        } catch (const TerminationRequested& t) {
            out_.signal = t.signal;
            out_.ok = false;
        }
        if (device_) {
            out_.tally.confirmed(device_->confirmed());
            out_.bytes = device_->delivered();
        }
        progress.clear();
        return std::move(out_);
    }

  private:
    // The rows as the printer's bytes, or a page printer's PDF, into batch_.
    RunEnd compose(RunRows& rows, const std::function<bool(const RunRows&)>& rowDone) {
        if (!in_.pages) return composeRows(rows, in_.profile, options_.fromRow, batch_, rowDone);
        out_.pages =
            composePages(rows, in_.profile, *in_.pages, in_.design,
                         in_.labelPath.filename().string(), options_.fromRow, batch_, rowDone);
        if (!out_.pages.drawn) {
            out_.failure = out_.pages.drawn.reason();
            out_.ok = false;
        }
        return out_.pages.end;
    }

    // The output is made anew only once a row is ready to go: a merge file
    // bad at its first record leaves it as it was.
    bool ready() {
        if (device_) return true;
        out_.ok = openDevice();
        if (out_.ok && device_->bufferLimit() >= kFileBuffer) batchSize_ = kFileBatch;
        return out_.ok;
    }

    // The serial file is past the row's numbers before any byte of it goes.
    bool reserve(const RunRows& r) {
        if (!serials_) return true;
        std::optional<WideInt> last = r.lastSerial();
        if (!last) return true;
        if (*last < serials_->next()) return true;
        // A run without a merge file numbers on to its last row, so its
        // end is known; a merge run's is not, and is reserved in steps.
        std::int64_t ahead = std::max<std::int64_t>(kReserveAhead, r.runRow());
        if (!in_.run.merge.directiveLine)
            ahead = static_cast<std::int64_t>(in_.run.across) *
                    std::max<std::int64_t>(0, in_.run.rows - r.row());
        if (Status covered = serials_->cover(*last + ahead); !covered) {
            out_.ok = false;
            out_.serialFailed = true;
            out_.failure = covered.reason();
            return false;
        }
        return true;
    }

    bool hand() {
        if (!ready()) return false;
        queued_ += batch_.size();
        out_.ok = device_->send(batch_);
        batch_.clear();
        out_.tally.confirmed(device_->confirmed());
        return out_.ok;
    }

    // Opens the checked device; false, the reason in failure, when it fails.
    bool openDevice() {
        try {
            device_ = openOutputDevice(std::move(checked_));
        } catch (const DeviceError& e) {
            out_.failure = e.what();
            out_.openFailed = true;
            return false;
        }
        out_.opened = true;
        device_->setErrorHandler([this](const std::string& reason) {
            out_.failure = reason;
            return false;
        });
        // One job per run, named so that a person knows it in the queue.
        if (device_->hasJobs()) device_->setJobTitle(jobTitle());
        // Nothing is retried here, so a job cut off at a size would only be
        // a part printed that the resume command does not know about.
        device_->setOneJob();
        if (in_.pages) device_->setDocumentFormat("application/pdf");
        return true;
    }

    // What the run holds, for the title of its print job.
    std::string jobTitle() const {
        std::string name = in_.labelPath.filename().string();
        std::optional<MergeFile> again = mergeAgain(in_);
        if (in_.mergeFile && !again) return name;
        std::string title = runTitle(name, measureRun(in_.run, std::move(again)));
        if (!in_.pages) return title;
        return pageRunTitle(
            title, countPages(in_.design, in_.run, in_.profile, mergeAgain(in_), *in_.pages));
    }

    const RunInputs& in_;
    const BatchOptions& options_;
    DeviceCheck checked_;
    SerialReservation* serials_;
    std::ostream& err_;
    std::unique_ptr<OutputDevice> device_;
    std::string batch_;
    std::size_t batchSize_ = kRowBatch;
    std::uint64_t queued_ = 0;
    SendOutcome out_;
};

} // namespace

SendOutcome sendRun(RunRows& rows, const RunInputs& in, const BatchOptions& options,
                    DeviceCheck checked, SerialReservation* serials, std::ostream& err) {
    return RunSender(in, options, std::move(checked), serials, err).send(rows);
}

} // namespace tagwell

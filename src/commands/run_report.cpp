#include "commands/run_report.h"

#include "device/output_device.h"

#include <filesystem>
#include <ostream>

namespace tagwell {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMe = "tagwell print: ";

// A word as the shell reads it back.
std::string quoted(const std::string& w) {
    bool plain = !w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                   "-_./:=,+%@") == std::string::npos;
    if (plain) return w;
    std::string out = "'";
    for (char c : w)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + '\'';
}

// The resume command would make an output file anew: say so, or the rows
// already in it would be lost.
std::string resumeWarning(const std::string& device) {
    try {
        DeviceTarget target = resolveDevice(device);
        std::error_code ec;
        if (target.file && fs::is_regular_file(target.path, ec))
            return " (with another output file: it would make " + device +
                   " anew, and the rows already in it would be lost)";
    } catch (const DeviceError&) {
    }
    return {};
}

bool isPrintServer(const std::string& device) {
    try {
        return resolveDevice(device).cups;
    } catch (const DeviceError&) {
        return false;
    }
}

bool isRawPort(const std::string& device) {
    try {
        return resolveDevice(device).socket;
    } catch (const DeviceError&) {
        return false;
    }
}

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

// Why the run did not print whole; empty when it did.
std::string problemOf(const RunInputs& in, const BatchOptions& options, const RunRows& rows,
                      const SendOutcome& sent) {
    if (in.pages && sent.end == RunEnd::Refused) {
        if (sent.pages.fault.line) return describeLineFault(in, sent.pages.fault);
        return labelLine(in, sent.pages.refusedLine) + ": pitch is not one of 1 to 8";
    }
    if (sent.end == RunEnd::Refused && rows.fault().line)
        return describeLineFault(in, rows.fault());
    if (sent.end == RunEnd::Refused)
        return labelLine(in, rows.refusedLine()) + ": pitch is not one of 1 to 8";
    if (!rows.status()) return mergeName(in) + ": " + rows.status().reason();
    if (sent.signal) return "stopped by signal " + std::to_string(sent.signal);
    if (sent.serialFailed) return "the serial numbers could not be kept: " + sent.failure;
    if (!sent.ok) return "printer error on " + options.device + ": " + sent.failure;
    return {};
}

// What became of the serial file's numbers after a run that failed.
std::string serialGap(const SendOutcome& sent, const SerialReservation& serials) {
    if (serials.next() == serials.start()) return {};
    std::string after = sent.tally.highestSerial ? "after " + sent.tally.highestSerial->text()
                                                 : "from " + serials.start().text();
    return "; " + serials.path() + " goes on from " + serials.next().text() +
           ", past every number sent (numbers " + after + " may be missing)";
}

// The closing line of a run that printed everything.
void summarise(const RunInputs& in, const BatchOptions& options, const SendOutcome& sent,
               std::ostream& err) {
    const Tally& tally = sent.tally;
    err << kMe << counted(tally.labels, " label", " labels") << " in "
        << counted(tally.rows, " row", " rows");
    // Records across, the last row may be part-filled: its other labels are blank.
    if (in.run.merge.recordsAcross && tally.rows > 0 && tally.lastLabels < in.run.across)
        err << " (the last holds " << tally.lastLabels << " of " << in.run.across
            << ", the rest blank)";
    if (in.pages)
        err << " on " << counted(sent.pages.pages, " page", " pages") << " ("
            << in.pages->describe() << ")";
    err << ", " << sent.bytes << " bytes to " << options.device;
    if (tally.lastSerial) err << ", last serial " << *tally.lastSerial;
    err << '\n';
}

} // namespace

std::string resumeCommand(const std::vector<std::string>& words, long fromRow,
                          const std::optional<WideInt>& serialStart) {
    std::string out = "tagwell";
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--from-row") {
            ++i;
            continue;
        }
        if (w.rfind("--from-row=", 0) == 0) continue;
        if (serialStart) {
            // The file is past the run's numbers now: the rest takes them as given.
            if (w == "--serial-file") ++i;
            if (w == "--serial-file" || w.rfind("--serial-file=", 0) == 0) {
                out += " --serial " + serialStart->text();
                continue;
            }
            if (w == "--no-wait") continue;
        }
        out += ' ' + quoted(w);
    }
    return out + " --from-row " + std::to_string(fromRow);
}

namespace {

// How far the rows counted went. A raw port tells only what the printer
// surely holds, not what printed.
std::string rowsReached(const BatchOptions& options, const Tally& tally, long next) {
    if (!isRawPort(options.device)) return " sent completely";
    if (tally.rows == 0) return " surely reached the printer";
    return " surely reached the printer, up to row " + std::to_string(next - 1);
}

} // namespace

int reportRun(const RunInputs& in, const BatchOptions& options, const RunRows& rows,
              SendOutcome& sent, SerialReservation* serials, std::ostream& err) {
    // Nothing was sent: the numbers set aside go back.
    if (serials && !sent.opened) (void)serials->settle(serials->start());
    if (sent.openFailed) {
        err << kMe << sent.failure << '\n';
        return 1;
    }
    if (sent.pastTheEnd) {
        err << kMe << "--from-row " << options.fromRow << ": the run has only "
            << counted(rows.runRow(), " row", " rows") << "; nothing was printed\n";
        return 1;
    }
    if (!sent.opened && !rows.status() && !sent.signal) {
        // Not a printer failure: there is nothing to go on from.
        err << kMe << mergeName(in) + ": " + rows.status().reason() << "; nothing was printed\n";
        return 1;
    }
    const std::string problem = problemOf(in, options, rows, sent);
    Tally& tally = sent.tally;
    if (!problem.empty()) {
        // A print job that did not complete prints nothing of its rows; a
        // PDF cut short is no document at all.
        if ((isPrintServer(options.device) || in.pages) && (sent.signal || !sent.ok))
            tally = Tally();
        long next = tally.rows > 0 ? tally.lastRow + 1 : options.fromRow;
        err << kMe << problem << "; " << counted(tally.rows, " row (", " rows (")
            << counted(tally.labels, " label)", " labels)") << rowsReached(options, tally, next);
        std::optional<WideInt> start;
        if (serials) start = serials->start();
        err << "; to go on: " << resumeCommand(options.words, next, start)
            << (options.merge == "-" ? " (with the same standard input)" : "")
            << resumeWarning(options.device);
        if (serials) err << serialGap(sent, *serials);
        err << '\n';
        return sent.signal ? 128 + sent.signal : 1;
    }
    if (serials) {
        WideInt following = tally.highestSerial ? *tally.highestSerial + 1 : serials->start();
        if (Status s = serials->settle(following); !s) {
            err << kMe << "the run was printed, but " << s.reason() << '\n';
            return 1;
        }
    }
    if (!options.quiet) summarise(in, options, sent, err);
    return 0;
}

} // namespace tagwell

#include "commands/batch_print.h"

#include "base/result.h"
#include "base/termination.h"
#include "base/unique_fd.h"
#include "commands/progress.h"
#include "commands/serial_file.h"
#include "device/output_device.h"
#include "label/drives.h"
#include "label/label_file.h"
#include "label/line_geometry.h"
#include "print/barcode_line.h"
#include "print/head_test.h"
#include "print/merge_source.h"
#include "print/replaced_chars.h"
#include "print/run_rows.h"
#include "profile/bundled_profiles.h"
#include "profile/printer_profile.h"
#include "textio/charset.h"
#include "textio/file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace fs = std::filesystem;

namespace {

// Bytes handed to the device at once; more to a file, which takes large
// writes as fast as small ones, and fewer of them cost less.
constexpr std::size_t kRowBatch = 64 * 1024;
constexpr std::size_t kFileBatch = 256 * 1024;

// A name from the command line (UTF-8, as the shell passes it) where the
// screens would find it typed: the file of that very name when there is one,
// else matched as a typed name (in the table's bytes) is.
Result<fs::path> findCommandLineName(const std::string& name, const CharTable& table) {
    std::error_code ec;
    if (!isPlainAscii(name) && fs::exists(name, ec) && !fs::is_directory(name, ec))
        return fs::path(name);
    return resolveTypedName(isPlainAscii(name) ? name : diskNameToText(name, table), NameUse::Open,
                            table);
}

Result<fs::path> findLabel(const std::string& name, const CharTable& table) {
    auto path = findCommandLineName(name, table);
    if (!path && !fs::path(name).has_extension()) {
        if (auto withExtension = findCommandLineName(name + ".LBL", table)) return withExtension;
    }
    return path;
}

Status readLabel(RunInputs& in, const std::string& name) {
    auto path = findLabel(name, *in.design.table);
    if (!path) return fail(path.reason() + " (the label file)");
    in.labelPath = *path;
    if (Status read = loadLabelFile(*path, in.design); !read)
        return fail(path->string() + ": " + read.reason());
    if (in.design.lineCount < 1)
        return fail(path->string() + ": line 1: a label has 1 to 12 lines");
    return {};
}

// A new, nameless file in $TMPDIR (else /tmp), open for reading and writing.
std::FILE* spoolFile() {
    const char* env = std::getenv("TMPDIR");
    const std::string dir = env && *env ? env : "/tmp";
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        // A file system without O_TMPFILE: a named file, unlinked at once.
        std::string name = dir + "/tagwell-XXXXXX";
        fd = ::mkstemp(name.data());
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) ::close(fd);
    return f;
}

// Standard input copied to an unlinked temporary file, so that it can be
// read twice as a file is: once to tell its encoding, once for the records.
// Its size goes to `size`, for the progress line.
// The spool stays open as long as reopen may be called.
Result<MergeFile> spoolStandardInput(bool skipHeader, MergeFormat format, const CharTable& table,
                                     std::optional<std::uint64_t>& size,
                                     std::optional<long>& unclosedQuote,
                                     std::function<Result<MergeFile>()>& reopen) {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0)
        return fail("it is closed, so there are no records to read");
    std::FILE* spool = spoolFile();
    if (!spool) return fail(std::string("no temporary file for it: ") + std::strerror(errno));
    std::shared_ptr<std::FILE> closer(spool, std::fclose);
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        checkTermination();
        ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (std::fwrite(chunk.data(), 1, static_cast<std::size_t>(n), spool) !=
            static_cast<std::size_t>(n))
            return fail(std::string("cannot be kept in a temporary file: ") + std::strerror(errno));
    }
    if (std::fflush(spool) != 0) return fail(std::strerror(errno));
    if (off_t end = ::lseek(::fileno(spool), 0, SEEK_CUR); end >= 0)
        size = static_cast<std::uint64_t>(end);
    // Opened again by name, the open file stays while the spool is closed.
    const std::string name = "/proc/self/fd/" + std::to_string(::fileno(spool));
    if (format == MergeFormat::Csv) unclosedQuote = findUnclosedQuote(name, table);
    reopen = [closer, name, skipHeader, format, &table] {
        return MergeFile::open(name, skipHeader, format, table);
    };
    return MergeFile::open(name, skipHeader, format, table);
}

// A profile file, or NAME or NAME.cfg among the bundled ones (case ignored).
std::optional<fs::path> findProfile(const std::string& wanted) {
    std::error_code ec;
    if (fs::is_regular_file(wanted, ec)) return fs::path(wanted);
    if (wanted.empty() || wanted.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& file : {wanted, wanted + ".cfg"})
        if (auto found = findFileNoCase(bundledProfileDir() / file)) return found;
    return std::nullopt;
}

Status readProfile(RunInputs& in, const std::optional<std::string>& wanted) {
    try {
        if (!wanted) {
            in.profile = loadPrinterProfile();
            in.profilePath = findFileNoCase(std::string(kProfileFileName)).value_or(fs::path());
            return {};
        }
        auto path = findProfile(*wanted);
        std::error_code ec;
        if (!path && fs::exists(*wanted, ec))
            return fail(*wanted + ": not a plain file (a folder, a device or a FIFO), so no "
                                  "profile");
        if (!path)
            return fail(*wanted + ": no such profile file, nor a bundled profile of that name in " +
                        bundledProfileDir().string() + " (tagwell --profiles lists them)");
        in.profilePath = *path;
        in.profile = loadPrinterProfile(*path);
        return {};
    } catch (const MissingProfileError& e) {
        return fail(std::string(e.what()) +
                    "; name one with --profile FILE|NAME (tagwell --profiles lists the bundled "
                    "ones, in " +
                    bundledProfileDir().string() + "/)");
    } catch (const ProfileError& e) {
        return fail(e.what());
    }
}

std::string labelLine(const RunInputs& in, int line) {
    return in.labelPath.string() + ": line " + std::to_string(2 * line + 1);
}

// The merge file, or why it cannot be read: the screens say "not found" for
// every cause, a command line can say which.
// path: where the name was looked for.
Result<MergeFile> openMergeAt(const Result<fs::path>& path, const std::string& name,
                              bool skipHeader, const CharTable& table) {
    std::error_code ec;
    if (!path && fs::is_directory(name, ec)) return fail(name + ": a folder, not a merge file");
    if (!path && path.reason().ends_with(" not found")) return fail(path.reason());
    if (!path) return fail(name + ": " + path.reason());
    auto opened = MergeFile::open(*path, skipHeader, std::nullopt, table);
    if (!opened) return fail(path->string() + ": " + opened.reason());
    return opened;
}

// Read as the file the directive names would be: CSV for a .CSV name.
Status takeStandardInput(RunInputs& in) {
    const MergeDirective& merge = in.run.merge;
    auto spooled =
        spoolStandardInput(merge.skipsHeader, mergeFormatOf(merge.fileName), *in.profile.charTable,
                           in.mergeSize, in.unclosedQuote, in.reopenMerge);
    if (!spooled) return fail("standard input: " + spooled.reason());
    in.mergeFile = std::move(*spooled);
    return {};
}

Status openMerge(RunInputs& in, const std::optional<std::string>& wanted) {
    MergeDirective& merge = in.run.merge;
    merge = findMergeDirective(in.design);
    if (merge.directiveLine == 0) {
        if (wanted)
            return fail(in.labelPath.string() +
                        ": no merge directive (%F=) in its lines, so --merge has nowhere to go");
        return {};
    }
    if (!merge.readsCount && merge.linesPerRecord <= 0)
        return fail(labelLine(in, merge.directiveLine) +
                    ": the merge directive reads nothing (neither %N nor %L=), so the run "
                    "would never end");
    if (wanted && *wanted == "-") return takeStandardInput(in);
    const CharTable& table = *in.profile.charTable;
    const std::string name = wanted ? *wanted : merge.fileName;
    // A name typed on the command line comes in UTF-8, the label's in its table.
    auto find = [&](const std::string& n) {
        return wanted ? findCommandLineName(n, table) : resolveTypedName(n, NameUse::Open, table);
    };
    Result<fs::path> path = find(name);
    Result<MergeFile> file = openMergeAt(path, name, merge.skipsHeader, table);
    // The label's own folder too, as when it is printed from elsewhere.
    if (!file && !wanted && !in.labelPath.parent_path().empty()) {
        std::string beside = (in.labelPath.parent_path() / name).string();
        Result<fs::path> besidePath = find(beside);
        if (auto opened = openMergeAt(besidePath, beside, merge.skipsHeader, table)) {
            file = std::move(opened);
            path = std::move(besidePath);
        }
    }
    if (!file) {
        std::string from =
            wanted ? "" : " (the merge file named in " + labelLine(in, merge.directiveLine) + ")";
        return fail(file.reason() + from);
    }
    in.mergeFile = std::move(*file);
    if (path) {
        if (in.mergeFile->format() == MergeFormat::Csv)
            in.unclosedQuote = findUnclosedQuote(*path, table);
        in.mergePath = *path;
        in.reopenMerge = [opened = *path, skip = merge.skipsHeader, &table] {
            return MergeFile::open(opened, skip, std::nullopt, table);
        };
        std::error_code ec;
        auto size = fs::file_size(*path, ec);
        if (!ec) in.mergeSize = size;
    }
    return {};
}

// A line of a pitch above 8 stops the run at the first row that gives it
// text ("Line is too long for label." on the screens). Such a run is
// composed once without sending, so that it is refused before its first
// byte exactly when the screens' run of the same answers would stop.
Status checkPitches(const RunInputs& in) {
    bool high = false;
    for (int i = 1; i <= std::min<int>(in.design.lineCount, kLabelSlots); ++i)
        high = high || pitchNumber(in.design.line(i)) > kPitchCount;
    if (!high) return {};
    LabelDesign design = in.design;
    PrintRun run = in.run;
    std::optional<MergeFile> merge;
    if (in.mergeFile) {
        // A merge file that cannot be read again is told by the run itself.
        if (!in.reopenMerge) return {};
        auto again = in.reopenMerge();
        if (!again) return {};
        merge = std::move(*again);
    }
    RunRows rows(design, run, in.profile, merge, in.serialShift);
    std::string scratch;
    while (rows.next()) {
        scratch.clear();
        if (rows.append(scratch)) continue;
        // A barcode refused first stops the run before any pitch does.
        if (rows.fault().line || rows.refusedLine() == 0) return {};
        const int i = rows.refusedLine();
        return fail(labelLine(in, i) + ": pitch \"" + in.design.line(i).pitch.field() +
                    "\" is not one of 1 to 8 (Line is too long for label)");
    }
    return {};
}

Status setSerial(RunInputs& in, const BatchOptions& options) {
    std::optional<WideInt>& start = in.serialStart;
    start = options.serial;
    if (options.serialFile) {
        auto value = readSerialFile(*options.serialFile);
        if (!value) return fail(value.reason());
        start = *value;
    }
    if (!start) return {};
    auto designed = firstSerialStart(in.design);
    if (!designed)
        return fail(in.labelPath.string() +
                    ": no serial field (a number between two bars, such as |0001|) to start");
    in.serialShift = SerialShift{*designed, *start};
    return {};
}

// Refuses an output file that is one of the inputs: creating it anew would
// destroy what is about to be read.
Status checkOutput(const RunInputs& in, const BatchOptions& options) {
    DeviceTarget target;
    try {
        target = resolveDevice(options.device);
    } catch (const DeviceError& e) {
        return fail(e.what());
    }
    if (!target.file) return {};
    return refuseInputAsOutput(target.path, options.device, inputPaths(in, options),
                               options.merge == "-");
}

// The command that sends the rest of a failed run: the same words, with
// --from-row moved on.
std::string resumeCommand(const std::vector<std::string>& words, long fromRow) {
    std::string out = "tagwell";
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--from-row") {
            ++i;
            continue;
        }
        if (w.rfind("--from-row=", 0) == 0) continue;
        bool plain = !w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                       "-_./:=,+%@") == std::string::npos;
        out += ' ';
        if (plain) {
            out += w;
            continue;
        }
        out += '\'';
        for (char c : w)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        out += '\'';
    }
    return out + " --from-row " + std::to_string(fromRow);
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

// What the device has taken, counted in whole rows. The rows of the bytes
// not yet known to be taken are kept; the device takes them in order.
class Tally {
  public:
    void sent(std::uint64_t end, long runRow, int rowLabels, std::optional<WideInt> serial) {
        pending_.push_back({end, runRow, rowLabels, serial});
    }
    void delivered(std::uint64_t bytes) {
        std::size_t k = 0;
        for (; k < pending_.size() && pending_[k].end <= bytes; ++k) {
            labels += pending_[k].labels;
            if (pending_[k].serial) lastSerial = pending_[k].serial;
        }
        if (k == 0) return;
        rows += static_cast<long>(k);
        lastRow = pending_[k - 1].runRow;
        lastLabels = pending_[k - 1].labels;
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(k));
    }
    long rows = 0;
    long labels = 0;
    long lastRow = 0;
    int lastLabels = 0; // of the last row
    std::optional<WideInt> lastSerial;

  private:
    struct Mark {
        std::uint64_t end;
        long runRow;
        int labels;
        std::optional<WideInt> serial;
    };
    std::vector<Mark> pending_;
};

// The share of the run sent so far, when it can be told: from the bytes of
// the merge file read, or from the rows of a run without one.
std::optional<double> shareDone(const RunInputs& in, const RunRows& rows) {
    if (in.mergeFile && in.mergeSize && *in.mergeSize > 0)
        return static_cast<double>(in.mergeFile->consumed()) / static_cast<double>(*in.mergeSize);
    if (!in.run.merge.directiveLine && in.run.rows > 0)
        return static_cast<double>(rows.runRow()) / static_cast<double>(in.run.rows);
    return std::nullopt;
}

bool isPrintServer(const std::string& device) {
    try {
        return resolveDevice(device).cups;
    } catch (const DeviceError&) {
        return false;
    }
}

std::string barcodeFault(const RunInputs& in, const LineFault& fault) {
    std::string where = labelLine(in, fault.line);
    if (fault.record) where += ": record " + std::to_string(fault.record) + " of " + mergeName(in);
    return where + ": " + fault.reason;
}

// One run of tagwell print: opened, run and reported in turn.
struct BatchRun {
    BatchRun(const BatchOptions& o, std::ostream& e) : options(o), err(e) {}

    const BatchOptions& options;
    std::ostream& err;
    static constexpr const char* me = "tagwell print: ";
    RunInputs in;
    std::optional<DeviceCheck> checked; // opened once the first row is ready
    std::unique_ptr<OutputDevice> device;
    bool openFailed = false;
    bool pastTheEnd = false; // --from-row beyond the row after the last
    std::string failure;     // the device's, as its error handler was told
    RunEnd end = RunEnd::Stopped;
    int signal = 0;
    bool ok = true;
    Tally tally;
    UniqueFd serialHold; // the serial file, held from before it is read to after it is written

    // False, the reason told on err, when an input or the device fails.
    bool open();
    // Opens the checked device; false, the reason in failure, when it fails.
    bool openDevice();
    // Tells what the table lacks; false (nothing sent) when --strict refuses it.
    bool reportReplacements();
    // What the run holds, for the title of its print job.
    std::string jobTitle() const;
    // False, told on err, when a serial number would outgrow its field.
    bool serialsFit();
    // Sends the rows; end, signal, ok and tally tell how far it got.
    void send(RunRows& rows);
    // The exit status, told on err.
    int report(const RunRows& rows);
    // The closing line of a run that printed everything.
    void summarise();
    // Why the run did not print whole; empty when it did.
    std::string problemOf(const RunRows& rows) const;
};

} // namespace

std::vector<fs::path> inputPaths(const RunInputs& in, const BatchOptions& options) {
    std::vector<fs::path> inputs = {in.labelPath, in.profilePath, in.mergePath};
    if (options.serialFile) inputs.emplace_back(*options.serialFile);
    return inputs;
}

Status refuseInputAsOutput(const fs::path& output, const std::string& shown,
                           const std::vector<fs::path>& inputs, bool readsStandardInput) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0) return {};
    auto same = [&](const struct stat& st) {
        return st.st_dev == out.st_dev && st.st_ino == out.st_ino;
    };
    for (const fs::path& input : inputs) {
        struct stat st {};
        if (!input.empty() && ::stat(input.c_str(), &st) == 0 && same(st))
            return fail("output file " + shown + " is " + input.string() +
                        ", an input of this run");
    }
    struct stat st {};
    if (readsStandardInput && ::fstat(STDIN_FILENO, &st) == 0 && same(st))
        return fail("output file " + shown + " is the standard input of this run");
    return {};
}

Result<PrinterProfile> loadProfileNamed(const std::optional<std::string>& wanted,
                                        fs::path* foundAt) {
    RunInputs in;
    if (Status s = readProfile(in, wanted); !s) return fail(s.reason());
    if (foundAt) *foundAt = in.profilePath;
    return std::move(in.profile);
}

namespace {
std::string unclosedQuoteText(const RunInputs& in) {
    return mergeName(in) + ": line " + std::to_string(in.unclosedQuote.value_or(0)) +
           ": a quote that never closes, so the rest of the file is one field";
}
} // namespace

std::string runWarnings(const RunInputs& in, const std::string& me) {
    return in.unclosedQuote ? me + "warning: " + unclosedQuoteText(in) + "\n" : std::string();
}

std::optional<MergeFile> mergeAgain(const RunInputs& in) {
    if (!in.mergeFile || !in.reopenMerge) return std::nullopt;
    auto file = in.reopenMerge();
    if (!file) return std::nullopt;
    return std::move(*file);
}

std::string mergeName(const RunInputs& in) {
    return in.mergePath.empty() ? std::string("standard input") : in.mergePath.string();
}

ReplacedChars findReplacements(RunInputs& in) {
    ReplacedChars found;
    addLabelReplacements(found, in.design, in.labelPath.string());
    if (in.mergeFile) {
        if (auto again = in.reopenMerge ? in.reopenMerge() : Result<MergeFile>(fail("")))
            addMergeReplacements(found, std::move(*again), in.design, in.run.merge, mergeName(in));
    }
    return found;
}

Result<RunInputs> loadRunInputs(const BatchOptions& options) {
    RunInputs in;
    // The label's text is read into the profile's table; a failure of the
    // profile is told after one of the label, as before.
    const Status profile = readProfile(in, options.profile);
    in.design.table = in.profile.charTable;
    Status checks[] = {readLabel(in, options.label), profile, openMerge(in, options.merge)};
    for (const Status& s : checks)
        if (!s) return fail(s.reason());
    in.run.labelCount = options.count;
    const LabelStock& stock = in.profile.stock;
    if (options.across > stock.across)
        return fail("--across " + std::to_string(options.across) + ": the stock (" +
                    stock.describe() + ", " + in.profilePath.string() + ") has " +
                    std::to_string(stock.across) + " across");
    // A label of one line is never asked about two across.
    in.run.across = in.design.lineCount > 1 ? options.across : 1;
    // The run is known now: whether a line of it would be refused.
    Status later[] = {checkPitches(in), setSerial(in, options)};
    for (const Status& s : later)
        if (!s) return fail(s.reason());
    if (in.unclosedQuote && options.strict)
        return fail(unclosedQuoteText(in) + " (--strict refuses such a file)");
    return in;
}

bool BatchRun::serialsFit() {
    if (options.cutSerials) return true;
    // Numbers cut to their last digits would repeat: asset tags twice.
    auto cut = findCutSerial(
        in.design, in.run, in.profile, [&] { return mergeAgain(in); }, in.serialShift);
    if (!cut) return true;
    err << me << in.labelPath.string() << ": " << describeCutSerial(*cut)
        << "; nothing was printed (--cut-serials prints such numbers with their last digits)\n";
    return false;
}

bool BatchRun::open() {
    if (options.serialFile) {
        // Two runs that read the same number would print the same labels.
        auto held = holdSerialFile(*options.serialFile, !options.noWait, [this] {
            err << me << "waiting for " << *options.serialFile
                << ", which another run is using (--no-wait fails at once)" << std::endl;
        });
        if (!held) {
            err << me << held.reason() << '\n';
            return false;
        }
        serialHold = std::move(*held);
    }
    auto loaded = loadRunInputs(options);
    Status output = loaded ? checkOutput(*loaded, options) : Status();
    if (loaded && output && options.serialFile) {
        // Found out after printing, the next run would print the same numbers.
        if (Status writable = checkSerialFileWritable(*options.serialFile); !writable)
            output = fail("the next serial number could not be written back, so nothing is "
                          "printed: " +
                          writable.reason());
    }
    if (!loaded || !output) {
        err << me << (loaded ? output.reason() : loaded.reason()) << '\n';
        return false;
    }
    in = std::move(*loaded);
    if (!serialsFit()) return false;
    err << profileWarnings(in.profile, me) << runWarnings(in, me);
    if (LineFault fault =
            prescanBarcodes(in.design, in.run, in.profile, mergeAgain(in), in.serialShift);
        fault.line) {
        err << me << barcodeFault(in, fault) << '\n';
        return false;
    }
    for (const HeightNote& note : barcodeHeightNotes(in.design, in.profile))
        err << me << "warning: " << note.text << '\n';
    if (!reportReplacements()) return false;

    try {
        checked.emplace(checkOutputDevice(options.device));
    } catch (const DeviceError& e) {
        err << me << e.what() << '\n';
        return false;
    }
    return true;
}

bool BatchRun::reportReplacements() {
    constexpr std::size_t kTold = 5;
    const CharTable& table = *in.profile.charTable;
    const ReplacedChars found = findReplacements(in);
    if (found.empty()) return true;
    const std::string lacks = "not in the printer's table " + std::to_string(table.number());
    if (options.strict) {
        err << me << describePlace(found.places.front(), table) << ": " << lacks << "; "
            << found.charCount << (found.charCount == 1 ? " such character" : " such characters")
            << " in all, so --strict prints nothing\n";
        return false;
    }
    for (std::size_t i = 0; i < std::min(kTold, found.places.size()); ++i)
        err << me << "warning: " << describePlace(found.places[i], table) << " (" << lacks << ")\n";
    if (found.placeCount > static_cast<long>(kTold))
        err << me << "warning: " << found.placeCount - static_cast<long>(kTold)
            << " more records or lines hold characters " << lacks << " (" << found.charCount
            << " characters in all)\n";
    return true;
}

bool BatchRun::openDevice() {
    if (device) return true;
    try {
        device = openOutputDevice(std::move(*checked));
    } catch (const DeviceError& e) {
        failure = e.what();
        openFailed = true;
        return false;
    }
    device->setErrorHandler([this](const std::string& reason) {
        failure = reason;
        return false;
    });
    // One job per run, named so that a person knows it in the queue.
    if (device->hasJobs()) device->setJobTitle(jobTitle());
    // Nothing is retried here, so a job cut off at a size would only be a
    // part printed that the resume command does not know about.
    device->setOneJob();
    return true;
}

std::string BatchRun::jobTitle() const {
    std::string name = in.labelPath.filename().string();
    std::optional<MergeFile> again = mergeAgain(in);
    if (in.mergeFile && !again) return name;
    return runTitle(name, measureRun(in.run, std::move(again)));
}

void BatchRun::send(RunRows& rows) {
    Progress progress(!options.quiet && ::isatty(STDERR_FILENO), err);
    std::string batch;
    std::size_t batchSize = kRowBatch;
    // The output is made anew only once a row is ready to go: a merge file
    // bad at its first record leaves it as it was.
    auto ready = [&]() {
        if (device) return true;
        ok = openDevice();
        if (ok && device->bufferLimit() >= kFileBuffer) batchSize = kFileBatch;
        return ok;
    };
    std::uint64_t queued = 0;
    auto hand = [&]() {
        if (!ready()) return false;
        queued += batch.size();
        ok = device->send(batch);
        batch.clear();
        tally.delivered(device->delivered());
        return ok;
    };
    try {
        end = composeRows(rows, in.profile, options.fromRow, batch, [&](const RunRows& r) {
            checkTermination();
            if (!ready()) return false;
            tally.sent(queued + batch.size(), r.runRow(), r.labels(), r.lastSerial());
            if (progress.enabled()) progress.update(tally.rows, tally.labels, shareDone(in, r));
            return batch.size() < batchSize || hand();
        });
        // One past the last row is the final reset alone, what resumes a run
        // whose last bytes failed; further is a mistake.
        pastTheEnd =
            end == RunEnd::Done && !device && rows.status() && options.fromRow > rows.runRow() + 1;
        const bool nothingRead = !device && !rows.status();
        if (end != RunEnd::Stopped && !nothingRead && !pastTheEnd) hand();
        if (ok && device) ok = device->endJob();
        if (ok && device) {
            if (Status closed = device->close(); !closed) {
                ok = false;
                failure = closed.reason();
            }
        }
    } catch (const TerminationRequested& t) {
        signal = t.signal;
        ok = false;
    }
    if (device) tally.delivered(device->delivered());
    progress.clear();
}

void BatchRun::summarise() {
    err << me << tally.labels << (tally.labels == 1 ? " label" : " labels") << " in " << tally.rows
        << (tally.rows == 1 ? " row" : " rows");
    // Records across, the last row may be part-filled: its other labels are blank.
    if (in.run.merge.recordsAcross && tally.rows > 0 && tally.lastLabels < in.run.across)
        err << " (the last holds " << tally.lastLabels << " of " << in.run.across
            << ", the rest blank)";
    err << ", " << device->delivered() << " bytes to " << options.device;
    if (tally.lastSerial) err << ", last serial " << *tally.lastSerial;
    err << '\n';
}

std::string BatchRun::problemOf(const RunRows& rows) const {
    if (end == RunEnd::Refused && rows.fault().line) return barcodeFault(in, rows.fault());
    if (end == RunEnd::Refused)
        return labelLine(in, rows.refusedLine()) + ": pitch is not one of 1 to 8";
    if (!rows.status()) return mergeName(in) + ": " + rows.status().reason();
    if (signal) return "stopped by signal " + std::to_string(signal);
    if (!ok) return "printer error on " + options.device + ": " + failure;
    return {};
}

int BatchRun::report(const RunRows& rows) {
    if (openFailed) {
        err << me << failure << '\n';
        return 1;
    }
    if (pastTheEnd) {
        err << me << "--from-row " << options.fromRow << ": the run has only " << rows.runRow()
            << (rows.runRow() == 1 ? " row" : " rows") << "; nothing was printed\n";
        return 1;
    }
    if (!device && !rows.status() && !signal) {
        // Not a printer failure: there is nothing to go on from.
        err << me << mergeName(in) + ": " + rows.status().reason() << "; nothing was printed\n";
        return 1;
    }
    std::string problem = problemOf(rows);
    if (!problem.empty()) {
        // A print job that did not complete prints nothing of its rows.
        if (isPrintServer(options.device) && (signal || !ok)) tally = Tally();
        long next = tally.rows > 0 ? tally.lastRow + 1 : options.fromRow;
        err << me << problem << "; " << tally.rows << (tally.rows == 1 ? " row (" : " rows (")
            << tally.labels << (tally.labels == 1 ? " label)" : " labels)")
            << " sent completely; to go on: " << resumeCommand(options.words, next)
            << (options.merge == "-" ? " (with the same standard input)" : "")
            << resumeWarning(options.device) << '\n';
        return signal ? 128 + signal : 1;
    }
    if (options.serialFile) {
        WideInt following = tally.lastSerial ? *tally.lastSerial + 1 : *in.serialStart;
        if (Status s = writeSerialFile(*options.serialFile, following); !s) {
            err << me << "the run was printed, but " << s.reason() << '\n';
            return 1;
        }
    }
    if (!options.quiet) summarise();
    return 0;
}

namespace {

// The head test: the profile and the device as a run takes them, no label.
int runHeadTest(const BatchOptions& options, std::ostream& err) {
    constexpr const char* me = "tagwell print: ";
    auto profile = loadProfileNamed(options.profile);
    if (!profile) {
        err << me << profile.reason() << '\n';
        return 1;
    }
    auto bytes = headTestStream(*profile);
    if (!bytes) {
        err << me << "no head test: " << bytes.reason() << '\n';
        return 1;
    }
    std::string failure;
    try {
        std::unique_ptr<OutputDevice> device = openOutputDevice(checkOutputDevice(options.device));
        device->setErrorHandler([&failure](const std::string& reason) {
            failure = reason;
            return false;
        });
        if (device->hasJobs()) device->setJobTitle("head test");
        device->setOneJob();
        bool ok = device->send(*bytes) && device->endJob();
        if (ok) {
            if (Status closed = device->close(); !closed) {
                ok = false;
                failure = closed.reason();
            }
        }
        if (!ok) {
            err << me << "printer error on " << options.device << ": " << failure << '\n';
            return 1;
        }
        if (!options.quiet)
            err << me << "head test, " << device->delivered() << " bytes to " << options.device
                << '\n';
    } catch (const DeviceError& e) {
        err << me << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int runBatchPrint(const BatchOptions& options, std::ostream& err) {
    if (options.headTest) return runHeadTest(options, err);
    BatchRun run(options, err);
    if (!run.open()) return 1;
    RunInputs& in = run.in;
    RunRows rows(in.design, in.run, in.profile, in.mergeFile, in.serialShift);
    run.send(rows);
    return run.report(rows);
}

} // namespace tagwell

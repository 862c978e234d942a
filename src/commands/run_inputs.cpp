#include "commands/run_inputs.h"

#include "base/termination.h"
#include "commands/page_output.h"
#include "commands/serial_file.h"
#include "device/output_device.h"
#include "label/drives.h"
#include "label/label_file.h"
#include "label/line_geometry.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "profile/bundled_profiles.h"
#include "textio/charset.h"
#include "textio/file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {

namespace fs = std::filesystem;

namespace {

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

} // namespace

std::string labelLine(const RunInputs& in, int line) {
    return in.labelPath.string() + ": line " + std::to_string(2 * line + 1);
}

namespace {

// The merge file, or why it cannot be read: the screens say "not found" for
// every cause, a command line can say which.
// path: where the name was looked for.
Result<MergeFile> openMergeAt(const Result<fs::path>& path, const std::string& name,
                              bool skipHeader, const CharTable& table) {
    std::error_code ec;
    if (!path && fs::is_directory(name, ec)) return fail(name + ": a folder, not a merge file");
    if (!path && path.kind() == ErrorKind::NotFound) return path.failure();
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

} // namespace

Status checkOutput(const RunInputs& in, const BatchOptions& options) {
    if (Status page = refusePageDevice(in.profile, options.device); !page) return page;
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
        if (auto again = in.reopenMerge ? in.reopenMerge() : Result<MergeFile>(fail(""))) {
            in.mergeFile->takeEncoding(*again); // the run does not read it through again
            addMergeReplacements(found, std::move(*again), in.design, in.run.merge, mergeName(in));
        }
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
    try {
        in.pages = PageStock::fromProfile(in.profile);
    } catch (const ProfileError& e) {
        return fail(e.what());
    }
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

std::string describeLineFault(const RunInputs& in, const LineFault& fault) {
    std::string where = labelLine(in, fault.line);
    if (fault.record) where += ": record " + std::to_string(fault.record) + " of " + mergeName(in);
    return where + ": " + fault.reason;
}
} // namespace tagwell

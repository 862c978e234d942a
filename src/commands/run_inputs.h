// A run of `tagwell print` (and of the commands that show one) loaded: its
// options, and every input read and checked; nothing opened for writing.
#pragma once

#include "base/result.h"
#include "label/label_design.h"
#include "page/page_stock.h"
#include "print/compose.h"
#include "print/merge_reader.h"
#include "print/print_run.h"
#include "print/replaced_chars.h"
#include "profile/printer_profile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {

struct LineFault;

struct BatchOptions {
    std::string label;
    std::int32_t count = 1;
    int across = 1;
    std::optional<std::string> merge; // "-": standard input
    std::optional<WideInt> serial;
    std::optional<std::string> serialFile;
    // A merge file's doubtful reading, or a character the printer's table
    // lacks, refuses the run.
    bool strict = false;
    bool noWait = false; // a serial file held by another run fails at once
    long fromRow = 1;
    std::optional<std::string> profile;
    bool quiet = false;
    bool cutSerials = false; // print serial numbers too long for their field cut
    std::string device = "LPT1:";
    bool headTest = false; // print the head test in place of a label
    // The words after `tagwell`, for the command that resumes a failed run.
    std::vector<std::string> words;
};

// Everything a run reads, checked; nothing is opened for writing.
struct RunInputs {
    std::filesystem::path labelPath;
    LabelDesign design;
    PrinterProfile profile;
    std::filesystem::path profilePath;
    PrintRun run; // count, across and the merge directive
    std::optional<MergeFile> mergeFile;
    std::filesystem::path mergePath; // empty for standard input
    std::optional<std::uint64_t> mergeSize;
    std::optional<WideInt> serialStart; // asked for by --serial or --serial-file
    SerialShift serialShift;            // for RunRows
    std::optional<long> unclosedQuote;  // CSV: the line of a quote that never closes
    // The merge file opened afresh, from its first record.
    std::function<Result<MergeFile>()> reopenMerge;
    // A page printer's stock: the run goes out as one PDF.
    std::optional<PageStock> pages;
};

// What a run should be warned of (a quote that never closes), each line
// beginning with me; empty for nothing.
std::string runWarnings(const RunInputs& in, const std::string& me);

// The merge file opened afresh at its first record (standard input from
// its spool); empty when the run has none or it cannot be opened again.
std::optional<MergeFile> mergeAgain(const RunInputs& in);

// The merge file as messages name it.
std::string mergeName(const RunInputs& in);

// Reads the label, the profile, the merge file (opened, not read) and the
// serial start; a failure is one line naming the file, the line and why.
Result<RunInputs> loadRunInputs(const BatchOptions& options);

// The characters of the label and of every merge record that the profile's
// table lacks; reads the merge file through once more (reopenMerge).
ReplacedChars findReplacements(RunInputs& in);

// The profile --profile names (a file, or a bundled profile), or tagwell.cfg
// of the current folder; the reason names the file and line.
// foundAt, when given, gets the file read.
Result<PrinterProfile> loadProfileNamed(const std::optional<std::string>& wanted,
                                        std::filesystem::path* foundAt = nullptr);

// The files a run reads (standard input aside).
std::vector<std::filesystem::path> inputPaths(const RunInputs& in, const BatchOptions& options);

// Refuses an output file that is one of the inputs (by any name, link or hard
// link), or standard input when the run reads it: making it anew would
// destroy what is about to be read. shown: the output as the user named it.
Status refuseInputAsOutput(const std::filesystem::path& output, const std::string& shown,
                           const std::vector<std::filesystem::path>& inputs,
                           bool readsStandardInput);

// Refuses an output device that is a file among the run's inputs: making it
// anew would destroy what is about to be read.
Status checkOutput(const RunInputs& in, const BatchOptions& options);

// "LABEL.LBL: line 5", where design line n of the label file is.
std::string labelLine(const RunInputs& in, int line);

// A barcode line's refusal, with the merge record it came from.
std::string describeLineFault(const RunInputs& in, const LineFault& fault);

} // namespace tagwell

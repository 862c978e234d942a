/*
 * Defines the print subcommand and the run options it shares with preview. CLI11 checks the
 * options one by one and stores them in a Parsed; the callback then has takeWords sort out label
 * and device and refuse combinations that no single option can see, and takeRunOptions moves count
 * and serial into the batch options. Only then does runBatchPrint start, and its result becomes
 * the exit status. Usage mistakes are thrown as CLI11 errors before that.
 */
#include "commands/print_command.h"

#include "commands/batch_print.h"
#include "commands/cli_checks.h"
#include "textio/ascii.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <limits>
#include <memory>

namespace tagwell {

namespace {

constexpr const char* kFooter = R"(
LABEL is a label file; .LBL may be left off, the name is matched without
regard to case, and a drive letter (A:NAME) is the folder named by
TAGWELL_DRIVE_A. The profile is tagwell.cfg of the current folder unless
--profile names a file or a bundled profile (epson-fx-9pin, epson-lq-24pin,
epson-lq-852, epson-lq-866, ibm-proprinter, plain). DEVICE takes the names
of tagwell /OUT=: LPT1: (the default), LPT2:, LPT3:, PRN, COM1: to COM4:,
NUL, CUPS: or CUPS:QUEUE (a CUPS queue, one job per run),
SOCKET:HOST[:PORT] (a raw TCP port, 9100 by default), or a file, created
anew.

--head-test prints, in place of a label, bit images in which each needle of
the head draws its own short line, a staircase of 8 steps (9-pin, Proprinter)
or 24 (24-pin, in two rows where the label is too narrow for one), beside a
block of every needle at once: a step missing or faint, or a light line across
the block, is a dead or weak needle, which spoils QR codes and Data Matrix
symbols. Run it before a run of them. It feeds the paper one whole row.

The bytes are those of the same run printed from the screens, without the
alignment and the pauses. Nothing is written until every input has been
read; a bad input or a printer error is one line on stderr and exit status
1, a usage error exit status 2. After a printer error the message gives the
command that sends the rest of the run (--from-row).

Examples:
  tagwell print ADDRESS --count 20 /OUT=labels.prn
  tagwell print MAILING --merge customers.txt /OUT=CUPS:lx350
  some-query | tagwell print MAILING --merge - /OUT=CUPS:lx350
  tagwell print ASSET --count 50 --serial-file asset.next /OUT=LPT1:
)";

// Filled by CLI11 while it parses; takeWords then merges words and out into run.batch, the part
// that runBatchPrint reads.
struct Parsed {
    std::vector<std::string> words; // LABEL and /OUT=DEVICE
    std::optional<std::string> out;
    RunArguments run;
};

// The head test prints no label: an option of a label run given with it is
// a mistake, not something to pass over.
void refuseLabelOptions(const CLI::App& sub) {
    // Occurrences are counted, not values, so --count 1 is refused though it equals the default. A
    // name listed here must be registered on the subcommand, because App::count throws for an
    // option it does not know.
    for (const char* option : {"--count", "--across", "--merge", "--serial", "--serial-file",
                               "--strict", "--from-row", "--no-wait", "--cut-serials"})
        if (sub.count(option) > 0)
            throw CLI::ValidationError(std::string("--head-test prints no label, so ") + option +
                                       " has nothing to do");
}

// Splits LABEL from /OUT=DEVICE (any letter case), which may come anywhere.
void takeWords(Parsed& p, const CLI::App& sub) {
    std::optional<std::string> label, device;
    for (const std::string& w : p.words) {
        // /out=labels.prn gives the device labels.prn. A bare /OUT= also matches and gives an
        // empty device, which is refused below; anything else is taken for the label.
        if (w.size() >= 5 && equalsIgnoreCase(std::string_view(w).substr(0, 5), "/OUT=")) {
            if (device) throw CLI::ValidationError("/OUT= is given twice");
            device = w.substr(5);
        } else {
            if (label) throw CLI::ValidationError("one LABEL only (also got " + w + ")");
            label = w;
        }
    }
    if (p.run.batch.headTest && label)
        throw CLI::ValidationError("--head-test prints no label (also got " + *label + ")");
    if (p.run.batch.headTest) refuseLabelOptions(sub);
    // Checked by hand because CLI11 would accept /OUT=labels.prn alone as the positional word it
    // wants, and because the head test goes without a label.
    if (!label && !p.run.batch.headTest) throw CLI::RequiredError("LABEL");
    if (device && p.out) throw CLI::ValidationError("give the device once: /OUT= or --out");
    if (device && device->empty()) throw CLI::ValidationError("/OUT= needs a device name");
    // At most one of device and p.out is set by now, so neither assignment can override the other;
    // with neither, batch.device keeps its default.
    if (label) p.run.batch.label = *label;
    if (device) p.run.batch.device = *device;
    if (p.out) p.run.batch.device = *p.out;
    // Comes after the head test's checks: there --count has been refused already, so count is
    // still 1 and passes.
    takeRunOptions(p.run);
}

} // namespace

// The options write straight into run, so it must stay alive at the same address until parsing is
// over; print and preview both keep it in a shared Parsed that their callback holds.
void addRunOptions(CLI::App* sub, RunArguments& run, const std::string& serialFileText,
                   const std::string& fromRowText) {
    // The bounds are those of int32_t, so that takeRunOptions can narrow the value without loss. 0
    // lies inside them and is refused there.
    sub->add_option("--count,-n", run.count, "labels to print (default 1)")
        ->type_name("N")
        ->check(wholeNumber(std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max(),
                            "a whole number from -2147483648 to 2147483647"));
    // Only the fixed limit can be checked here, as no profile, and so no stock, has been read yet.
    // The message spells its upper bound out, so it has to change along with kMaxAcross.
    sub->add_option("--across", run.batch.across,
                    "labels side by side, 1 up to the stock's Labels across (default 1)")
        ->type_name("N")
        ->check(wholeNumber(1, kMaxAcross, "a whole number from 1 to 4"));
    sub->add_option("--merge", run.batch.merge,
                    "merge records from FILE in place of the file the label's %F= names; - for "
                    "standard input")
        ->type_name("FILE|-");
    auto* serial = sub->add_option("--serial", run.serial, "start the serial field at N")
                       ->type_name("N")
                       ->check(CLI::Validator(
                           [](std::string& value) -> std::string {
                               if (WideInt::parse(value)) return {};
                               // The other spellings CLI11 reads as a number (0x10), as before.
                               long long n = 0;
                               if (!CLI::detail::lexical_cast(value, n))
                                   return "a whole number, not " + value;
                               value = std::to_string(n);
                               return {};
                           },
                           ""));
    // The exclusion works both ways: giving --serial and --serial-file together is a usage error,
    // whichever comes first, so the serial's start has one source.
    sub->add_option("--serial-file", run.batch.serialFile, serialFileText)
        ->type_name("FILE")
        ->excludes(serial);
    sub->add_flag("--strict", run.batch.strict,
                  "refuse, instead of a warning, a CSV merge file whose quote never closes, or a "
                  "character of the label or the records that the printer's table lacks");
    sub->add_option("--from-row", run.batch.fromRow, fromRowText)
        ->type_name("N")
        ->check(wholeNumber(1, std::numeric_limits<long>::max(), "rows count from 1"));
}

void takeRunOptions(RunArguments& run) {
    if (run.count == 0) throw CLI::ValidationError("--count: 0 labels prints nothing");
    run.batch.count = static_cast<std::int32_t>(run.count);
    if (run.serial) run.batch.serial = WideInt::parse(*run.serial);
}

void addPrintCommand(CLI::App& cli, const std::vector<std::string>& words, int& status) {
    // Shared because the parse comes after this function has returned: the callback's copy of p
    // keeps the fields that the options write to alive.
    auto p = std::make_shared<Parsed>();
    CLI::App* sub = cli.add_subcommand("print", "print a label file from the command line");
    sub->footer(kFooter);
    // Bound to a list, so that LABEL and /OUT=DEVICE may come in either order with options between
    // them; takeWords tells them apart.
    sub->add_option("LABEL", p->words, "the label file, and /OUT=DEVICE (default LPT1:)")
        ->option_text("[/OUT=DEVICE]");
    addRunOptions(sub, p->run,
                  "start the serial field at the number in FILE, and write the next one back "
                  "after a run that sent every byte",
                  "send the run from the start of row N, as if rows 1 to N-1 had been printed");
    sub->add_option("--profile", p->run.batch.profile,
                    "the printer profile: a file, or the name of a bundled profile")
        ->type_name("FILE|NAME");
    sub->add_flag("--no-wait", p->run.batch.noWait,
                  "fail at once when another run is using the --serial-file");
    sub->add_flag("--quiet,-q", p->run.batch.quiet, "no progress line and no summary");
    sub->add_flag("--cut-serials", p->run.batch.cutSerials,
                  "print serial numbers too long for their field with their last digits, "
                  "instead of refusing the run");
    sub->add_flag("--head-test", p->run.batch.headTest,
                  "print the head test in place of a label: each needle draws its own step of a "
                  "staircase, so that a dead or weak one shows (run it before a run of 2D codes)");
    // Kept apart from batch.device, so that takeWords can see whether --out was given and refuse
    // it beside /OUT=.
    sub->add_option("--out", p->out, "the device, as /OUT=DEVICE")->type_name("DEVICE");
    // CLI11 runs this within its parse, so errors thrown by takeWords leave by the same way as its
    // own. words and status are held by reference and must outlive the parse.
    sub->callback([p, sub, &words, &status] {
        takeWords(*p, *sub);
        p->run.batch.words = words;
        status = runBatchPrint(p->run.batch, std::cerr);
    });
}

} // namespace tagwell

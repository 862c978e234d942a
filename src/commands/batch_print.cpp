#include "commands/batch_print.h"

#include "base/bounded_text.h"
#include "base/result.h"
#include "base/unique_fd.h"
#include "commands/run_report.h"
#include "commands/run_sending.h"
#include "commands/serial_file.h"
#include "device/output_device.h"
#include "page/style_looks.h"
#include "print/barcode_line.h"
#include "print/head_test.h"
#include "print/replaced_chars.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"

#include <memory>
#include <optional>
#include <ostream>

namespace tagwell {

namespace {

// One run of tagwell print: its inputs and device checked, and the serial
// file held, before anything is sent.
class BatchRun {
  public:
    BatchRun(const BatchOptions& o, std::ostream& e) : options(o), err(e) {}

    // False, the reason told on err, when an input or the device fails.
    bool open();
    int run() {
        RunRows rows(in.design, in.run, in.profile, in.mergeFile, in.serialShift);
        SerialReservation* reserved = serials ? &*serials : nullptr;
        SendOutcome sent = sendRun(rows, in, options, std::move(*checked), reserved, err);
        return reportRun(in, options, rows, sent, reserved, err);
    }

  private:
    // Tells what the table lacks; false (nothing sent) when --strict refuses it.
    bool reportReplacements();
    // False, told on err, when a serial number would outgrow its field.
    bool serialsFit();

    static constexpr const char* me = "tagwell print: ";
    const BatchOptions& options;
    std::ostream& err;
    RunInputs in;
    std::optional<DeviceCheck> checked; // opened once the first row is ready
    UniqueFd serialHold; // the serial file, held from before it is read to after it is written
    std::optional<SerialReservation> serials;
};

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
    if (in.pages)
        if (std::string note = plainLettersNote(StyleLooks::fromProfile(in.profile)); !note.empty())
            err << me << note << '\n';
    err << profileWarnings(in.profile, me) << boundedLines(runWarnings(in, me));
    if (LineFault fault =
            prescanBarcodes(in.design, in.run, in.profile, mergeAgain(in), in.serialShift);
        fault.line) {
        err << me << describeLineFault(in, fault) << '\n';
        return false;
    }
    for (const HeightNote& note : barcodeHeightNotes(in.design, in.profile))
        err << boundedLine(std::string(me) + "warning: " + note.text) << '\n';
    if (!reportReplacements()) return false;

    try {
        checked.emplace(checkOutputDevice(options.device));
    } catch (const DeviceError& e) {
        err << me << e.what() << '\n';
        return false;
    }
    if (options.serialFile) serials.emplace(*options.serialFile, *in.serialStart);
    return true;
}

bool BatchRun::reportReplacements() {
    constexpr std::size_t kTold = 5;
    const CharTable& table = *in.profile.charTable;
    const ReplacedChars found = findReplacements(in);
    if (found.empty()) return true;
    const std::string lacks = "not in the printer's table " + std::to_string(table.number());
    if (options.strict) {
        err << boundedLine(std::string(me) + describePlace(found.places.front(), table), 240)
            << ": " << lacks << "; " << found.charCount
            << (found.charCount == 1 ? " such character" : " such characters")
            << " in all, so --strict prints nothing\n";
        return false;
    }
    for (std::size_t i = 0; i < std::min(kTold, found.places.size()); ++i)
        err << boundedLine(std::string(me) + "warning: " + describePlace(found.places[i], table),
                           240)
            << " (" << lacks << ")\n";
    if (found.placeCount > static_cast<long>(kTold))
        err << me << "warning: " << found.placeCount - static_cast<long>(kTold)
            << " more records or lines hold characters " << lacks << " (" << found.charCount
            << " characters in all)\n";
    return true;
}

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
    return run.run();
}

} // namespace tagwell

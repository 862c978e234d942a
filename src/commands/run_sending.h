// Sending a loaded run: the device opened once the first row is ready, the
// serial file moved past each row's numbers before the row goes, and the
// rows counted as the printer confirms them.
#pragma once

#include "commands/run_inputs.h"
#include "commands/serial_file.h"
#include "device/output_device.h"
#include "page/page_run.h"
#include "print/run_rows.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {

// What the device has confirmed, counted in whole rows. The rows of the
// bytes not yet confirmed are kept; the device takes them in order.
class Tally {
  public:
    void sent(std::uint64_t end, long runRow, int rowLabels, std::optional<WideInt> serial);
    void confirmed(std::uint64_t bytes);
    long rows = 0;
    long labels = 0;
    long lastRow = 0;
    int lastLabels = 0; // of the last row
    std::optional<WideInt> lastSerial;
    std::optional<WideInt> highestSerial; // of every row confirmed

  private:
    struct Mark {
        std::uint64_t end;
        long runRow;
        int labels;
        std::optional<WideInt> serial;
    };
    std::vector<Mark> pending_;
};

// How the sending of a run ended.
struct SendOutcome {
    RunEnd end = RunEnd::Stopped;
    int signal = 0;
    bool ok = true;
    std::string failure;     // the device's or the serial file's reason
    bool openFailed = false; // the device did not open: nothing was sent
    bool pastTheEnd = false; // --from-row beyond the row after the last
    bool opened = false;     // the device was opened: bytes may have gone
    bool serialFailed = false;
    std::uint64_t bytes = 0; // taken by the device
    Tally tally;
    PageRunEnd pages; // a page printer's run: its pages, or the line refused
};

// Sends the rows from options.fromRow on to the checked device; serials,
// when given, is moved past every number before the row holding it goes.
SendOutcome sendRun(RunRows& rows, const RunInputs& in, const BatchOptions& options,
                    DeviceCheck checked, SerialReservation* serials, std::ostream& err);

} // namespace tagwell

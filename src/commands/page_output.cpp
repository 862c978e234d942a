#include "commands/page_output.h"

#include "device/output_device.h"
#include "page/page_stock.h"

namespace tagwell {

Status refusePageDevice(const PrinterProfile& profile, const std::string& device) {
    if (!isPagePrinter(profile)) return {};
    DeviceTarget target;
    try {
        target = resolveDevice(device);
    } catch (const DeviceError&) {
        return {};
    }
    if (!target.printerPort && !target.socket) return {};
    return fail("output device " + device +
                ": the profile is a page printer's, whose labels go as PDF to a file "
                "(/OUT=FILE.pdf) or to a CUPS queue with the printer's driver (/OUT=CUPS:QUEUE); " +
                (target.socket ? "a raw socket" : "a printer port") +
                " takes a character printer's own bytes");
}

} // namespace tagwell

/*
 * Keeps a page printer's run from a raw socket or a printer port by turning the resolved device
 * into the words of a refusal; an empty kind means the device may pass.
 */
#include "commands/page_output.h"

#include "device/output_device.h"
#include "page/page_stock.h"
#include "textio/ascii.h"

namespace tagwell {

Status refusePageDevice(const PrinterProfile& profile, const std::string& device) {
    if (!isPagePrinter(profile)) return {};
    std::string kind;
    try {
        DeviceTarget target = resolveDevice(device);
        if (target.socket) kind = "a raw socket";
        // The ports, serial ones too; NUL (/dev/null) takes anything.
        else if (target.printerPort || (!target.file && !target.cups && target.path != "/dev/null"))
            kind = "a printer port";
    } catch (const DeviceError&) {
        // A printer port with no device node is still a port.
        std::string u;
        // Colons go and letters are raised, so lpt1: becomes LPT1 and matches as LPT and one more
        // character; a name of neither form leaves kind empty and passes.
        for (char c : device)
            if (c != ':') u += toUpperAscii(c);
        if (u == "PRN" || (u.size() == 4 && u.rfind("LPT", 0) == 0)) kind = "a printer port";
    }
    if (kind.empty()) return {};
    return fail("output device " + device +
                ": the profile is a page printer's, whose labels go as PDF to a file "
                "(/OUT=FILE.pdf) or to a CUPS queue with the printer's driver (/OUT=CUPS:QUEUE); " +
                kind + " takes a character printer's own bytes");
}

} // namespace tagwell

/*
 * Tells the command set from the reset and pitch codes alone; style and line-spacing codes play no
 * part. DC2 counts only without ESC @ in the reset code, because ESC/P printers take DC2 too, to
 * cancel condensed print.
 */
#include "profile/command_family.h"

#include "profile/printer_profile.h"

namespace tagwell {

CommandFamily commandFamily(const PrinterProfile& profile) {
    bool dc2 = profile.resetCode.find('\x12') != std::string::npos;
    bool escG = false, anyCode = !profile.resetCode.empty();
    for (const PitchEntry& p : profile.pitches) {
        dc2 = dc2 || p.selectCode.find('\x12') != std::string::npos;
        escG = escG || p.selectCode.find("\x1bg") != std::string::npos;
        anyCode = anyCode || !p.selectCode.empty();
    }
    if (profile.resetCode.find("\x1b@") == std::string::npos && dc2)
        return CommandFamily::proprinter;
    if (!anyCode) return CommandFamily::none;
    return escG ? CommandFamily::escp24 : CommandFamily::escp9;
}

} // namespace tagwell

// Which printer command set a profile's codes speak, and its head: what
// reading a stream back and printing bit images both need to know.
#pragma once

namespace tagwell {

struct PrinterProfile;

enum class CommandFamily {
    escp9,      // Epson ESC/P, 9-pin FX/LX
    escp24,     // Epson ESC/P, 24-pin LQ
    proprinter, // IBM Proprinter
    none,       // no codes to tell by (the plain profile)
};

// Proprinter when the reset code holds no ESC @ and the reset or pitch codes
// use DC2 (the Proprinter's 10 cpi); 24-pin ESC/P where a pitch code uses
// ESC g (15 cpi, which only the 24-pin printers have); none when the profile
// has no reset and no pitch codes; 9-pin ESC/P otherwise.
CommandFamily commandFamily(const PrinterProfile& profile);

} // namespace tagwell

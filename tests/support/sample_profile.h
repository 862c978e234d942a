// A printer profile whose codes are easy to read in the bytes a test gets.
#pragma once

#include "profile/printer_profile.h"

#include <string>

namespace tagwell::test {

// A profile with simple, recognisable codes: reset "<R>", 1/6 "<6>", 1/8 "<8>",
// pitch n select "<Pn>", style letter X "<X>"; pitches 10, 12, 17, 5 cpi,
// the others 0; colours 7 on 1, highlight 14.
inline PrinterProfile sampleProfile() {
    PrinterProfile p;
    p.printerName = "Test Printer";
    p.normalFg = 7;
    p.normalBg = 1;
    p.highlightFg = 14;
    p.resetCode = "<R>";
    p.sixLpiCode = "<6>";
    p.eightLpiCode = "<8>";
    const float cpis[8] = {10, 12, 17, 5, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        p.pitches[static_cast<std::size_t>(i)].cpi = cpis[i];
        p.pitches[static_cast<std::size_t>(i)].selectCode = "<P" + std::to_string(i + 1) + ">";
    }
    p.helpLines = {"Help |one|", "Help two", "|Three|"};
    for (int j = 0; j < 20; ++j)
        p.styleCodes[static_cast<std::size_t>(j)] =
            std::string("<") + static_cast<char>('A' + j) + ">";
    return p;
}

} // namespace tagwell::test

// The profile loader with its control-code decoding, on arbitrary bytes.
#include "profile/printer_profile.h"
#include "textio/text_reader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        tagwell::TextReader reader(text);
        // A ProfileError is an accepted answer to malformed text; any other exception escapes and
        // ends the run as a failure.
        tagwell::PrinterProfile p = tagwell::parsePrinterProfile(reader, "fuzz.cfg");
        // 0 and 9 lie just outside the pitch numbers 1 to 8, so the width lookup must cope with
        // them as well.
        for (int k = 0; k <= 9; ++k)
            (void)p.charsPerLine(k);
    } catch (const tagwell::ProfileError&) {
    }
    // Every line decoded alone too.
    tagwell::TextReader lines(text);
    while (auto line = lines.readLine()) {
        // Decoding may shorten a line but never lengthen it.
        auto code = tagwell::decodeControlCode(*line);
        if (code && code->size() > line->size()) __builtin_trap();
    }
    return 0;
}

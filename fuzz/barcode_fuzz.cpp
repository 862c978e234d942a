// A barcode line's settings on arbitrary bytes: the style field (its kind
// characters), the text with its serial field, the pitch, and the lines
// under it. No crash, and a run prints whole rows from their reset code on.
#include "label/barcode_kind.h"
#include "label/label_design.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

tagwell::PrinterProfile ninePin() {
    tagwell::PrinterProfile p;
    p.resetCode = "\x1b@";
    p.sixLpiCode = "\x1b"
                   "2";
    p.eightLpiCode = "\x1b"
                     "0";
    const float cpis[8] = {10, 12, 17.16f, 20, 5, 6, 8.58f, 10};
    for (std::size_t k = 0; k < 8; ++k)
        p.pitches[k] = {cpis[k], "\x1bP"};
    return p;
}

// The next line of the input (up to LF), taken off it.
std::string take(std::string_view& in) {
    std::size_t end = in.find('\n');
    std::string out(in.substr(0, end));
    in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    static const PrinterProfile profile = ninePin();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string styles = take(in).substr(0, 5);
    std::string text = take(in).substr(0, 60);
    std::string pitch = take(in).substr(0, 2);
    const std::string counts = take(in);
    auto byte = [&](std::size_t k) {
        return k < counts.size() ? static_cast<unsigned char>(counts[k]) : 0;
    };
    (void)readLineKind(styles);

    LabelDesign d;
    d.lineCount = static_cast<std::int16_t>(5 + byte(0) % 3);
    for (int n = 1; n <= d.lineCount; ++n)
        d.line(n) = {"1", "Y", "", "LINE"};
    d.line(2) = {pitch, byte(1) == 'N' ? "N" : "Y", styles, text};
    const int empty = byte(2) % 4;
    for (int n = 3; n < 3 + empty && n <= d.lineCount; ++n)
        d.line(n).text.clear();
    (void)barcodeData(text, static_cast<std::int64_t>(byte(3)) * 1000 - 5000);
    if (!checkBarcodeLine(d, 2, profile)) return 0;

    for (int across : {1, 2}) {
        PrintRun run;
        run.labelCount = 3;
        run.across = across;
        LabelDesign copy = d;
        std::string bytes = composeRunBytes(copy, run, profile, std::nullopt);
        // A row whose barcode cannot be made is not sent at all.
        if (!bytes.empty() && bytes.rfind(profile.resetCode, 0) != 0) __builtin_trap();
    }
    return 0;
}

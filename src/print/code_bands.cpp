#include "print/code_bands.h"

#include "profile/bit_image.h"
#include "profile/command_family.h"
#include "profile/printer_profile.h"

namespace tagwell {

Result<CodeGraphics> codeGraphicsFor(const PrinterProfile& profile) {
    CodeGraphics g;
    const PrintHead head = printHead(profile);
    CommandFamily family = head.family;
    // The head decides the ESC/P graphics: "Head: 24" on a 9-pin family's
    // codes, or a bit-image mode given to a profile without codes.
    if (family != CommandFamily::proprinter && (family != CommandFamily::none || head.mode))
        family = head.pins == 24 ? CommandFamily::escp24 : CommandFamily::escp9;
    switch (family) {
    case CommandFamily::escp9: return g;
    case CommandFamily::escp24:
        // 24 dots at 1/180 inch: the dot rows overlap in the head itself.
        // Each band is fed 22 of its rows, so that its last two rows print
        // again at the top of the next: where a band lands up to 1/216 inch
        // off, no seam opens between them.
        g.pins = 24;
        g.imageCommand = "\x1b*\x27";
        g.bytesPerColumn = 3;
        g.columnsPerInch = 180;
        g.moduleColumns = 5;
        g.moduleRows = 5;
        g.feedsPerInch = 180;
        g.bandRows = 22;
        g.bandFeed = 22;
        g.strikeTwice = false;
        return g;
    case CommandFamily::proprinter:
        // No 72-dpi mode: 3 columns at 120 dpi make a module 0.9 as wide as tall.
        g.imageCommand = "\x1bL";
        g.columnsPerInch = 120;
        g.moduleColumns = 3;
        return g;
    case CommandFamily::none: break;
    }
    return fail("the profile's printer prints no bit images that tagwell knows (it has no reset "
                "or pitch codes to tell its command set by)");
}

CodeBands codeBands(const ModuleMatrix& m, const CodeGraphics& g) {
    CodeBands out;
    const int dotsPerBand = g.bytesPerColumn * 8;
    const int quietColumns = m.quietZone() * g.moduleColumns;
    const int symbolColumns = m.size * g.moduleColumns;
    out.columns = symbolColumns + 2 * quietColumns;
    out.width = static_cast<double>(out.columns) / g.columnsPerInch;
    out.height = m.size * g.moduleHeight();
    const int dotRows = m.size * g.moduleRows;
    for (int top = 0; top < dotRows; top += g.bandRows) {
        std::string data(static_cast<std::size_t>(out.columns * g.bytesPerColumn), '\0');
        for (int c = 0; c < symbolColumns; ++c)
            for (int k = 0; k < dotsPerBand && top + k < dotRows; ++k)
                if (m.at((top + k) / g.moduleRows, c / g.moduleColumns)) {
                    char& byte = data[static_cast<std::size_t>(
                        (quietColumns + c) * g.bytesPerColumn + k / 8)];
                    byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80u >> (k % 8)));
                }
        out.bands.push_back(std::move(data));
    }
    return out;
}

std::string bandImage(const CodeGraphics& g, const std::string& data) {
    auto n = static_cast<long>(data.size()) / g.bytesPerColumn;
    std::string out = g.imageCommand;
    out += static_cast<char>(n & 255);
    out += static_cast<char>(n >> 8);
    return out + data;
}

} // namespace tagwell

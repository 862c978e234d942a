// The stream reader alone, without drawing: arbitrary streams with each
// bundled profile, fed whole and in arbitrary pieces, must be read alike.
#include "profile/printer_profile.h"
#include "render/stream_reader.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tagwell;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

const std::vector<PrinterProfile>& profiles() {
    static const std::vector<PrinterProfile> all = [] {
        std::vector<PrinterProfile> p;
        const std::filesystem::path dir = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";
        for (const char* name :
             {"epson-fx-9pin", "epson-lq-24pin", "ibm-proprinter", "epson-lq-852", "plain"})
            p.push_back(loadPrinterProfile(dir / (std::string(name) + ".cfg")));
        return p;
    }();
    return all;
}

// What the reader reports, to compare two readings.
struct Reading {
    std::vector<Placement> placed;
    std::vector<BitImage> images;
    long rows = 0;
    double widest = 0;
    ReadNotes notes;
};

Reading readIn(const PrinterProfile& profile, long rowsWanted, bool byCaller,
               std::string_view stream, std::size_t piece) {
    Reading r;
    StreamReader reader(
        profile, rowsWanted, [&](const Placement& p) { r.placed.push_back(p); },
        [&](const BitImage& im) { r.images.push_back(im); });
    if (byCaller) reader.rowsByCaller();
    for (std::size_t i = 0; i < stream.size(); i += piece) {
        // Byte 0xFE ends a row for a caller that tells them.
        std::string_view part = stream.substr(i, piece);
        reader.feed(part);
        if (byCaller && part.find('\xfe') != std::string_view::npos) reader.endRow();
    }
    reader.finish();
    check(reader.bytesRead() == stream.size());
    r.rows = reader.rowCount();
    r.widest = reader.widestLine();
    r.notes = reader.notes();
    return r;
}

bool same(const Placement& a, const Placement& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.byte == b.byte &&
           a.style == b.style && a.row == b.row && a.label == b.label && a.dosTable == b.dosTable;
}

bool same(const BitImage& a, const BitImage& b) {
    return a.x == b.x && a.y == b.y && a.data == b.data && a.row == b.row && a.label == b.label &&
           a.mode.dots == b.mode.dots && a.mode.columnsPerInch == b.mode.columnsPerInch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto mode = static_cast<std::uint8_t>(in[0]);
    const std::size_t piece = 1 + static_cast<std::uint8_t>(in[1]) % 64;
    in.remove_prefix(2);
    const PrinterProfile& profile = profiles()[mode % profiles().size()];
    const long rowsWanted = (mode >> 3) % 4;
    const bool byCaller = (mode & 0x80) != 0;

    const Reading whole = readIn(profile, rowsWanted, byCaller, in, in.size() + 1);
    const Reading pieces = readIn(profile, rowsWanted, byCaller, in, piece);
    // A caller tells rows between pieces, so only the whole reading is
    // compared for it; without one the pieces must not matter.
    check(whole.rows >= 0);
    for (const Placement& p : whole.placed)
        check(p.row >= 0 && p.row < std::max(1L, rowsWanted));
    for (const BitImage& im : whole.images)
        check(!im.data.empty() && im.data.size() % static_cast<std::size_t>(im.mode.dots / 8) == 0);
    if (byCaller) return 0;
    check(whole.rows == pieces.rows);
    check(whole.placed.size() == pieces.placed.size());
    for (std::size_t i = 0; i < whole.placed.size(); ++i)
        check(same(whole.placed[i], pieces.placed[i]));
    check(whole.images.size() == pieces.images.size());
    for (std::size_t i = 0; i < whole.images.size(); ++i)
        check(same(whole.images[i], pieces.images[i]));
    // Past the rows drawn, a run of text split by a piece adds its width in two steps.
    check(std::abs(whole.widest - pieces.widest) <= 1e-9 * (1 + whole.widest));
    check(whole.notes.unknownCodes == pieces.notes.unknownCodes &&
          whole.notes.truncated == pieces.notes.truncated &&
          whole.notes.plainStyles == pieces.notes.plainStyles);
    return 0;
}

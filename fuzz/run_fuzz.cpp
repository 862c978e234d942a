// A whole run as `tagwell print` composes it: a bundled profile's first 78
// lines with arbitrary lines after them, a label file and a merge file. The
// run from any row is exactly the whole run's bytes from that row's start,
// and every 2D code lies on its own label.
//
// Input: 5 bytes (profile, count, across, row to go on from, merge format),
// then the profile's added lines, the label file and the merge file, each
// ended by the two bytes 0 1.
#include "label/label_design.h"
#include "label/label_file.h"
#include "print/code_bands.h"
#include "print/merge_reader.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"
#include "textio/text_reader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tagwell;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Rows composed at most: merge records may ask for thousands of labels.
constexpr long kMostRows = 60;

// The first 78 lines of each bundled profile, line ends kept.
const std::vector<std::string>& profileHeads() {
    static const std::vector<std::string> heads = [] {
        std::vector<std::string> out;
        const std::filesystem::path dir = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";
        for (const char* name : {"epson-fx-9pin", "epson-lq-24pin", "ibm-proprinter",
                                 "epson-lq-852", "epson-lq-866", "plain"}) {
            std::ifstream in(dir / (std::string(name) + ".cfg"), std::ios::binary);
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::size_t at = 0;
            for (int line = 0; line < 78 && at != std::string::npos; ++line) {
                at = all.find('\n', at);
                if (at != std::string::npos) ++at;
            }
            out.push_back(all.substr(0, at));
        }
        return out;
    }();
    return heads;
}

// The next piece of the input, up to its end marker.
std::string_view piece(std::string_view& rest) {
    constexpr std::string_view kEnd("\0\1", 2);
    std::size_t end = rest.find(kEnd);
    std::string_view out = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + kEnd.size());
    return out;
}

struct Run {
    LabelDesign design;
    PrintRun run;
    std::string merge;
    bool csv = false;
};

// The run's bytes from fromRow on, and where each row began in them (the
// rows before fromRow are passed over). Every row's codes are checked to
// lie on their labels.
std::string compose(const Run& setup, const PrinterProfile& profile, long fromRow,
                    std::vector<std::size_t>* starts, RunEnd* end = nullptr) {
    LabelDesign design = setup.design;
    PrintRun run = setup.run;
    std::optional<MergeFile> merge;
    if (run.merge.directiveLine > 0)
        merge = MergeFile::fromText(setup.merge, setup.csv ? MergeFormat::Csv : MergeFormat::Lines,
                                    run.merge.skipsHeader, *profile.charTable);
    RunRows rows(design, run, profile, merge);
    const Result<CodeGraphics> g = codeGraphicsFor(profile);
    const LabelStock& stock = profile.stock;
    std::string out;
    if (starts) starts->push_back(0);
    const RunEnd ended = composeRows(rows, profile, fromRow, out, [&](const RunRows& r) {
        if (starts) starts->push_back(out.size());
        const RowLayout& layout = r.lastLayout();
        for (const MatrixMark& m : layout.matrices) {
            check(g.ok());
            const double column = 1 / g->columnsPerInch;
            const double left = static_cast<double>(m.column) * column +
                                m.matrix.quietZone() * g->moduleColumns * column;
            const double right = left + m.matrix.size * g->moduleColumns * column;
            const double labelLeft = stock.labelLeft(m.label);
            check(left >= labelLeft - column && right <= labelLeft + stock.width + column);
            const double top = static_cast<double>(layout.matrixTop) / g->feedsPerInch;
            const double height = codeBands(m.matrix, *g).height;
            check(top >= 0 && top + height <= layout.rowSixths / 6.0 + 1.0 / g->feedsPerInch);
        }
        return r.runRow() < kMostRows;
    });
    if (end) *end = ended;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const auto& heads = profileHeads();
    std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    const std::string profileText = heads[data[0] % heads.size()] + std::string(piece(rest));
    const std::string_view label = piece(rest);
    Run setup;
    setup.merge = std::string(piece(rest));
    setup.csv = data[4] & 1;

    PrinterProfile profile;
    try {
        TextReader reader(profileText);
        profile = parsePrinterProfile(reader, "fuzz.cfg");
    } catch (const ProfileError&) {
        return 0;
    }
    setup.design.table = profile.charTable;
    TextReader labelReader{std::string(label)};
    if (!readLabelText(labelReader, setup.design)) return 0;
    setup.run.labelCount = 1 + data[1] % 40;
    setup.run.across =
        setup.design.lineCount > 1 ? 1 + data[2] % std::max(1, profile.stock.across) : 1;
    setup.run.merge = findMergeDirective(setup.design);
    // A directive that reads nothing is refused before a run.
    const MergeDirective& merge = setup.run.merge;
    if (merge.directiveLine > 0 && !merge.readsCount && merge.linesPerRecord <= 0) return 0;

    std::vector<std::size_t> starts;
    RunEnd end = RunEnd::Done;
    const std::string whole = compose(setup, profile, 1, &starts, &end);
    // starts: each row's start, then the end of the last row composed; one
    // past the last row is the final reset alone (or the refused row).
    const long rows = static_cast<long>(starts.size()) - 1;
    const long from = 1 + data[3] % (end == RunEnd::Stopped ? rows : rows + 1);
    const std::string tail = compose(setup, profile, from, nullptr);
    check(from - 1 < static_cast<long>(starts.size()));
    check(tail == whole.substr(starts[static_cast<std::size_t>(from - 1)]));
    return 0;
}

// Merge records read from arbitrary bytes replacing the texts of a design,
// each record's label then composed, as the print loop does.
#include "label/label_design.h"
#include "print/compose.h"
#include "print/merge_reader.h"
#include "profile/printer_profile.h"
#include "textio/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
void check(bool ok) {
    if (!ok) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    if (size < 3) return 0;
    bool readsCount = data[0] & 1;
    auto format = data[0] & 2 ? MergeFormat::Csv : MergeFormat::Lines;
    long linesPerRecord = data[1] % 16;
    int lineCount = 5 + data[2] % 3;
    int directiveLine = 1 + (data[2] >> 2) % lineCount;
    if (!readsCount && linesPerRecord == 0) linesPerRecord = 1; // a file that never ends
    std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    PrinterProfile profile;
    profile.resetCode = "\x1b@";
    profile.sixLpiCode = "6";
    profile.eightLpiCode = "8";
    const float cpi[8] = {10, 12, 17, 5, 6, 0, 20, 15};
    for (int k = 0; k < 8; ++k)
        profile.pitches[static_cast<std::size_t>(k)].cpi = cpi[k];

    LabelDesign design;
    design.lineCount = static_cast<std::int16_t>(lineCount);
    for (int i = 1; i <= kLabelSlots; ++i) {
        design.line(i).pitch = std::to_string(1 + i % 8);
        design.line(i).center = i % 2 ? "Y" : "N";
        design.line(i).text = "line " + std::to_string(i) + " |0001|";
    }
    // Kept to tell at the end which fields the records have changed.
    const LabelDesign before = design;

    MergeFile file = MergeFile::fromText(text, format, data[0] & 4);
    // The slots from the directive line to the last one; a record holding no more lines than this
    // cannot write past the design.
    int keep = std::max(0, kLabelSlots - directiveLine + 1);
    // The limit on passes ends the loop even if reading a record does not bring the file to its
    // end.
    for (int pass = 0; pass < 100000 && !file.atEnd(); ++pass) {
        MergeRecord record = file.readRecord(readsCount, linesPerRecord, keep);
        check(static_cast<int>(record.lines.size()) <= keep);
        check(record.lines.size() <= static_cast<std::size_t>(linesPerRecord));
        // Only texts are replaced, and the design is not reset between records: a record with
        // fewer lines than the one before leaves that one's later texts standing.
        for (std::size_t k = 0; k < record.lines.size(); ++k)
            design.line(directiveLine + static_cast<int>(k)).text = record.lines[k];
        // A record without a count stands for one label.
        long labels = record.count.value_or(1);
        for (int i = 1; i <= lineCount; ++i) {
            const LineRequest req{.lineNumber = i,
                                  .lineCount = lineCount,
                                  .across = 2,
                                  .labelCount = labels,
                                  .row = 1 + pass % 7};
            ComposedLine line = composeLabelLine(design.line(i), req, profile);
            // Whatever text a record brings, including an empty or very long one, the line must
            // still be composed.
            check(!line.refused);
        }
    }
    check(design.lineCount == lineCount);
    // Lines above the directive must be untouched, text included.
    for (int i = 1; i < directiveLine; ++i)
        check(design.line(i) == before.line(i));
    // Texts are left out here, since records may replace them from the directive line on; pitch
    // and centring must survive in every slot.
    for (int i = 1; i <= kLabelSlots; ++i) {
        check(design.line(i).pitch == before.line(i).pitch);
        check(design.line(i).center == before.line(i).center);
    }
    return 0;
}

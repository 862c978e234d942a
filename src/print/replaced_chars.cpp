#include "print/replaced_chars.h"

#include <algorithm>
#include <cstdio>

namespace tagwell {

void ReplacedChars::add(std::string where, std::vector<Replacement> chars) {
    if (chars.empty()) return;
    // Both totals go on past the cap: 60 places of 2 characters give 60 and 120, with 50 places
    // kept.
    ++placeCount;
    charCount += static_cast<long>(chars.size());
    if (places.size() < kKeptPlaces) places.push_back({std::move(where), std::move(chars)});
}

void addLabelReplacements(ReplacedChars& out, const LabelDesign& design,
                          const std::string& labelName) {
    // Several characters of one line make one place; a line edited since the
    // load no longer prints what stood in for them.
    const auto& all = design.replaced;
    for (std::size_t i = 0; i < all.size();) {
        const long line = all[i].fileLine;
        const bool held = design.holdsField(all[i].field);
        std::vector<Replacement> chars;
        for (; i < all.size() && all[i].fileLine == line; ++i)
            chars.push_back(all[i].replacement);
        if (held) out.add(labelName + ", line " + std::to_string(line), std::move(chars));
    }
}

LabelDesign withStandInsSwapped(const LabelDesign& design) {
    LabelDesign out = design;
    for (int i = 1; i <= std::min<int>(design.lineCount, kLabelSlots); ++i) {
        std::vector<Replacement> here;
        for (const LoadedReplacement& r : design.replaced)
            if (r.field == design.line(i).text) here.push_back(r.replacement);
        swapStandIns(out.line(i).text, here);
    }
    return out;
}

void addMergeReplacements(ReplacedChars& out, MergeFile file, const LabelDesign& design,
                          const MergeDirective& merge, const std::string& mergeName) {
    // Only the lines the label prints: the rest never reach the printer.
    const int keep = std::clamp(design.lineCount - merge.directiveLine + 1, 0, kLabelSlots);
    if (!file.isUtf8File()) return;
    MergeRecord record;
    for (long n = 1; !file.atEnd(); ++n) {
        file.readRecord(merge.readsCount, merge.linesPerRecord, keep, record);
        // With no count and no lines a record may consume nothing, so atEnd() would never turn
        // true; this break ends the loop.
        if (!file.status() || (!record.count && record.lines.empty())) break;
        out.add(mergeName + ", record " + std::to_string(n), std::move(record.replaced));
        record.replaced.clear();
    }
}

std::string describePlace(const ReplacedPlace& place, const CharTable& table) {
    std::string out = place.where + ":";
    for (std::size_t i = 0; i < place.chars.size(); ++i)
        out += (i ? ", " : " ") + describeReplacement(place.chars[i], table);
    return out;
}

std::string placeForScreen(const ReplacedPlace& place) {
    std::string out = place.where + ":";
    for (std::size_t i = 0; i < place.chars.size(); ++i) {
        // Eight hex digits at most, so "U+", digits and terminator need 11 bytes.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(place.chars[i].original));
        out += (i ? ", " : " ") + std::string(code) + " as " + place.chars[i].printed;
    }
    return out;
}

} // namespace tagwell

#include "print/merge_source.h"

#include "label/drives.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tagwell {

MergeDirective findMergeDirective(const LabelDesign& design) {
    MergeDirective merge;
    int last = std::min<int>(design.lineCount, kLabelSlots);
    for (int n = 1; n <= last; ++n) {
        const std::string& text = design.line(n).text;
        auto marker = text.find("%F=");
        if (marker == std::string::npos) continue;
        merge.readsCount = text.find("%N") != std::string::npos;
        merge.skipsHeader = text.find("%H") != std::string::npos;
        merge.recordsAcross = text.find("%A") != std::string::npos;
        if (auto l = text.find("%L="); l != std::string::npos)
            merge.linesPerRecord =
                roundClamped<int>(parseNumber(std::string_view(text).substr(l + 3)));
        auto start = marker + 3;
        auto end = text.find(' ', start);
        merge.fileName =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        merge.directiveLine = n;
        break;
    }
    return merge;
}

Result<MergeFile> openMergeFile(const std::string& fileName, bool skipHeader,
                                const CharTable& table) {
    auto path = resolveTypedName(fileName, NameUse::Open, table);
    if (!path) {
        if (path.kind() == ErrorKind::NotFound) return path.failure();
        return path.failure(fileName + ": ");
    }
    // Every cause reads alike on the screen: the name and " not found.".
    auto file = MergeFile::open(*path, skipHeader, std::nullopt, table);
    if (!file) return fail(ErrorKind::NotFound, pathForScreen(*path, table) + " not found");
    return std::move(*file);
}

} // namespace tagwell

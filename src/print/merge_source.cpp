#include "print/merge_source.h"

#include "label/drives.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tagwell {

namespace {

// The words of a line, split at blanks, each with where it starts.
std::vector<std::pair<std::size_t, std::string_view>> words(std::string_view text) {
    std::vector<std::pair<std::size_t, std::string_view>> out;
    for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        out.emplace_back(at, text.substr(at, end - at));
        at = text.find_first_not_of(' ', end);
    }
    return out;
}

bool startsWith(std::string_view word, std::string_view marker) {
    return word.substr(0, marker.size()) == marker;
}

} // namespace

MergeDirective findMergeDirective(const LabelDesign& design) {
    MergeDirective merge;
    int last = std::min<int>(design.lineCount, kLabelSlots);
    for (int n = 1; n <= last; ++n) {
        // Markers are words of their own, so a name such as A%N.TXT is a name.
        const std::string_view text = design.line(n).text;
        const auto line = words(text);
        auto file = std::find_if(line.begin(), line.end(),
                                 [](const auto& w) { return startsWith(w.second, "%F="); });
        if (file == line.end()) continue;
        merge.fileName = std::string(file->second.substr(3));
        merge.directiveLine = n;
        bool lines = false;
        for (const auto& [at, word] : line) {
            merge.readsCount = merge.readsCount || word == "%N";
            merge.skipsHeader = merge.skipsHeader || word == "%H";
            merge.recordsAcross = merge.recordsAcross || word == "%A";
            // Read as numbers are read from the marker on: "%L= 3" is 3.
            if (!lines && startsWith(word, "%L=")) {
                merge.linesPerRecord = roundClamped<int>(parseNumber(text.substr(at + 3)));
                lines = true;
            }
        }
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

#include "print/merge_reader.h"

#include "textio/numbers.h"
#include "textio/text_reader.h"

namespace tagwell {

std::int16_t mergeCount(std::string_view line) {
    return roundClamped<std::int16_t>(parseNumber(line));
}

bool skipMergeLine(TextReader& file) {
    if (file.atEnd()) return false;
    for (int c = file.peek(); c >= 0 && c != '\r' && c != '\n'; c = file.peek())
        file.get();
    file.skipLineEnd();
    return true;
}

MergeRecord readMergeRecord(TextReader& file, bool readsCount, long linesPerRecord, int keep) {
    MergeRecord record;
    if (readsCount) {
        auto line = file.readLine();
        if (!line) return record;
        record.count = mergeCount(*line);
    }
    for (long k = 0; k < linesPerRecord; ++k) {
        if (k < keep) {
            auto line = file.readLine();
            if (!line) return record;
            record.lines.push_back(std::move(*line));
        } else if (!skipMergeLine(file)) {
            return record;
        }
    }
    record.complete = true;
    return record;
}

} // namespace tagwell

// The records of a merge file, read one at a time so that memory stays flat
// however large the file is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

class TextReader;

struct MergeRecord {
    bool complete = false;             // every part the record needs was read
    std::optional<std::int16_t> count; // when counts are read and one was there
    std::vector<std::string> lines;    // the first `keep` text lines read
};

// Reads one record: a count line when readsCount, then linesPerRecord whole
// lines of which only the first `keep` are held (the rest are passed over
// without being stored). Stops early at the end of the file.
MergeRecord readMergeRecord(TextReader& file, bool readsCount, long linesPerRecord, int keep);

// The labels a count line asks for: its number rounded half to even and held
// to the 16-bit range; text without a number gives 0.
std::int16_t mergeCount(std::string_view line);

// Passes over one line and its line end; false when already at the end.
bool skipMergeLine(TextReader& file);

} // namespace tagwell

// The records of a merge file, read one at a time so that memory stays flat
// however large the file is.
#pragma once

#include "base/result.h"
#include "textio/char_table.h"
#include "textio/charset.h"
#include "textio/text_reader.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct MergeRecord {
    bool complete = false;             // every part the record needs was read
    std::optional<std::int16_t> count; // when counts are read and one was there
    std::vector<std::string> lines;    // the first `keep` text lines read
    std::vector<Replacement> replaced; // characters of those lines the table lacks
};

// Reads one record of a plain merge file: a count line when readsCount, then
// linesPerRecord whole lines of which only the first `keep` are held (the
// rest are passed over without being stored). Stops early at the end.
MergeRecord readMergeRecord(TextReader& file, bool readsCount, long linesPerRecord, int keep);
// The same into record, whose memory it keeps.
void readMergeRecord(TextReader& file, bool readsCount, long linesPerRecord, int keep,
                     MergeRecord& record);

// The labels a count line asks for: its number rounded half to even and held
// to the 16-bit range; text without a number gives 0.
std::int16_t mergeCount(std::string_view line);

// Passes over one line and its line end; false when already at the end.
bool skipMergeLine(TextReader& file);

enum class MergeFormat {
    Lines, // a line per label line, records one after another
    Csv,   // a row per record, a field per label line
};

// The format a merge file's name gives: CSV when it ends in ".CSV" (any case).
MergeFormat mergeFormatOf(std::string_view name);

// The line of a CSV file where a quote opens that no later quote closes,
// found by reading the file through apart from the run's own reading.
std::optional<long> findUnclosedQuote(const std::filesystem::path& path,
                                      const CharTable& table = CharTable::dos());

// A merge file as the print loop reads it: plain lines or CSV rows, in the
// printer's table or UTF-8 (then converted into the table).
class MergeFile {
  public:
    // A file whose name ends in ".CSV" (any case) is CSV unless format says
    // otherwise; the encoding is found by reading the file through, once a
    // record brings a byte above 127 (until then either reads the same).
    // skipHeader drops a CSV file's first row; it changes nothing for other
    // files.
    static Result<MergeFile> open(const std::filesystem::path& path, bool skipHeader,
                                  std::optional<MergeFormat> format = std::nullopt,
                                  const CharTable& table = CharTable::dos());
    // In-memory bytes (tests, fuzzing).
    static MergeFile fromText(std::string bytes, MergeFormat format, bool skipHeader = false,
                              const CharTable& table = CharTable::dos());
    // A reader already open, as the table's bytes (tests inject read errors so).
    static MergeFile fromReader(TextReader reader, MergeFormat format);

    MergeFile(MergeFile&&) noexcept;
    MergeFile& operator=(MergeFile&&) noexcept;
    MergeFile(const MergeFile&) = delete;
    MergeFile& operator=(const MergeFile&) = delete;
    ~MergeFile();

    // True when no record is left (for CSV: no row, blank lines not counted).
    bool atEnd();
    // One record. A CSV row: with readsCount its first field is the count,
    // the next linesPerRecord fields the lines (missing fields empty, extra
    // ones ignored, a line break in a field a blank).
    MergeRecord readRecord(bool readsCount, long linesPerRecord, int keep);
    // The same into record, whose memory it keeps.
    void readRecord(bool readsCount, long linesPerRecord, int keep, MergeRecord& record);

    MergeFormat format() const { return format_; }
    // Whether the file is UTF-8, so that characters of it may be replaced;
    // decides the encoding now if need be (a quick read through, much
    // cheaper than reading the records).
    bool isUtf8File() {
        if (undecided_) decideEncoding();
        return utf8_.has_value();
    }
    // The encoding other has found (deciding it there if need be), for a
    // file opened again on the same bytes: it is not read through twice. A
    // file already decided keeps its own.
    void takeEncoding(MergeFile& other);
    // A failure when the file could not be read, or (CSV) held a field too
    // long for any label line.
    const Status& status() const;
    // CSV read to its end: the line where a quote opens that nothing closed
    // (the rest of the file was one field); 0 for none.
    long unclosedQuoteLine() const;
    // Bytes of the file taken so far; for progress shown to the user.
    std::uint64_t consumed() const { return reader_.consumed(); }
    // From here on the bytes standing in for replaced characters are
    // swapped (swapStandIns), to find where they print.
    void swapStandIns() { swapStandIns_ = true; }

  private:
    class CsvRows;
    using EncodingSource = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    MergeFile(TextReader reader, MergeFormat format, TextEncoding encoding, bool skipHeader,
              const CharTable& table,
              EncodingSource undecided = EncodingSource(nullptr, std::fclose));
    void decideEncoding();
    // Before a record is converted: until a byte above 127 comes, either
    // encoding gives the same text.
    void decideOnceAboveAscii();
    void toTable(std::string& text, MergeRecord& record);
    MergeRecord readCsvRecord(bool readsCount, long linesPerRecord, int keep);

    TextReader reader_;
    MergeFormat format_;
    TextEncoding encoding_;
    // The file again, to be read through when the encoding must be known;
    // null once it is.
    EncodingSource undecided_;
    const CharTable* table_;
    std::optional<Utf8ToTable> utf8_;
    bool swapStandIns_ = false;
    std::unique_ptr<CsvRows> csv_;
};

} // namespace tagwell

#include "print/merge_reader.h"

#include "base/termination.h"
#include "textio/ascii.h"
#include "textio/numbers.h"

#include <algorithm>
#include <csv.h>
#include <deque>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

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
    readMergeRecord(file, readsCount, linesPerRecord, keep, record);
    return record;
}

void readMergeRecord(TextReader& file, bool readsCount, long linesPerRecord, int keep,
                     MergeRecord& record) {
    record.complete = false;
    record.count.reset();
    std::size_t held = 0;
    // The strings stay in the vector when it shrinks, so their memory
    // serves the next record.
    auto finish = [&] { record.lines.resize(held); };
    if (readsCount) {
        std::string line;
        if (!file.readLine(line)) return finish();
        record.count = mergeCount(line);
    }
    for (long k = 0; k < linesPerRecord; ++k) {
        if (k < keep) {
            if (held == record.lines.size()) record.lines.emplace_back();
            if (!file.readLine(record.lines[held])) return finish();
            ++held;
        } else if (!skipMergeLine(file)) {
            return finish();
        }
    }
    record.complete = true;
    finish();
}

// CSV rows through libcsv (RFC 4180: quoted fields, doubled quotes, commas
// and line breaks inside quotes). The text reader hands over whole lines, its
// line ends (CR LF, CR or LF) each given to the parser as one LF, so NUL
// bytes and byte 26 count as in every other file. Lines are cut as in plain
// merge files; a field may still run on over many lines inside quotes, so
// one longer than kFieldLimit ends the reading as a failure, and memory stays
// bounded whatever the file holds.
class MergeFile::CsvRows {
  public:
    static constexpr std::size_t kFieldLimit = TextReader::kLineLimit;

    CsvRows() {
        csv_init(&parser_, 0);
        // Blanks around a field are part of it.
        csv_set_space_func(&parser_, [](unsigned char) { return 0; });
    }
    ~CsvRows() { csv_free(&parser_); }
    CsvRows(const CsvRows&) = delete;
    CsvRows& operator=(const CsvRows&) = delete;

    // The next row, read on as far as it takes; empty at the end or when
    // the file cannot be read further (status() then says why).
    std::optional<std::vector<std::string>> next(TextReader& reader) {
        while (rows_.empty() && !finished_) {
            lineAt_ = reader.lineNumber();
            if (reader.readLine(text_)) {
                text_.push_back('\n');
                csv_parse(&parser_, text_.data(), text_.size(), onField, onRow, this);
                // Past a line end only a quoted field is still being
                // collected: it began on this line unless it was open before.
                if (parser_.entry_pos > 0 && openSince_ == 0) openSince_ = lineAt_;
                if (parser_.entry_pos > kFieldLimit) tooLong(openSince_);
                if (tooLongAt_) stop();
            } else {
                // A quoted field still open at the end took the rest of the file.
                if (openSince_) unclosedAt_ = openSince_;
                // Its last byte is the line end given after the last line,
                // which the file may not even have: no blank for it.
                cutOpenEnd_ = unclosedAt_ != 0;
                csv_fini(&parser_, onField, onRow, this);
                finished_ = true;
            }
        }
        if (rows_.empty()) return std::nullopt;
        std::vector<std::string> row = std::move(rows_.front());
        rows_.pop_front();
        return row;
    }

    bool atEnd(TextReader& reader) {
        if (rows_.empty()) {
            if (auto row = next(reader)) rows_.push_front(std::move(*row));
        }
        return rows_.empty();
    }

    const Status& status() const { return status_; }
    long unclosedAt() const { return unclosedAt_; }

  private:
    static void onField(void* text, std::size_t size, void* self) {
        auto* rows = static_cast<CsvRows*>(self);
        // One that ended within the last line can still be too long.
        if (size > kFieldLimit) rows->tooLong(rows->openSince_ ? rows->openSince_ : rows->lineAt_);
        rows->openSince_ = 0;
        if (rows->cutOpenEnd_ && size > 0 && static_cast<const char*>(text)[size - 1] == '\n')
            --size;
        rows->cutOpenEnd_ = false;
        std::string field(static_cast<const char*>(text), size);
        // A line break inside a field prints as a blank.
        std::replace(field.begin(), field.end(), '\n', ' ');
        rows->row_.push_back(std::move(field));
    }
    static void onRow(int, void* self) {
        auto* rows = static_cast<CsvRows*>(self);
        rows->rows_.push_back(std::move(rows->row_));
        rows->row_.clear();
    }

    void tooLong(long line) {
        if (!tooLongAt_) tooLongAt_ = line;
    }
    // Nothing of the row that holds the long field is given out.
    void stop() {
        status_ = fail("the field beginning at line " + std::to_string(tooLongAt_) + " is over " +
                       std::to_string(kFieldLimit) + " bytes (a quote not closed?)");
        row_.clear();
        rows_.clear();
        finished_ = true;
    }

    csv_parser parser_{};
    std::string text_; // the line being parsed, its memory kept
    std::vector<std::string> row_;
    std::deque<std::vector<std::string>> rows_;
    long lineAt_ = 0;    // the line being parsed
    long openSince_ = 0; // where the field still open at a line end began
    long tooLongAt_ = 0;
    long unclosedAt_ = 0; // where the quoted field that the end of the file cut began
    bool finished_ = false;
    bool cutOpenEnd_ = false; // the field csv_fini gives is the open one
    Status status_;
};

MergeFile::MergeFile(TextReader reader, MergeFormat format, TextEncoding encoding, bool skipHeader,
                     const CharTable& table, EncodingSource undecided)
    : reader_(std::move(reader)), format_(format), encoding_(encoding),
      undecided_(std::move(undecided)), table_(&table) {
    reader_.limitLines(TextReader::kLineLimit);
    // A file that may begin with a byte-order mark is decided at once, so
    // that the mark is passed over before the first record.
    if (undecided_ && reader_.peek() >= 0x80)
        decideEncoding();
    else if (isUtf8(encoding_))
        utf8_.emplace(*table_);
    skipByteOrderMark(reader_, encoding_);
    if (format == MergeFormat::Csv) {
        csv_ = std::make_unique<CsvRows>();
        if (skipHeader) csv_->next(reader_);
    }
}

long MergeFile::unclosedQuoteLine() const {
    return csv_ ? csv_->unclosedAt() : 0;
}

std::optional<long> findUnclosedQuote(const std::filesystem::path& path, const CharTable& table) {
    auto file = MergeFile::open(path, false, MergeFormat::Csv, table);
    if (!file) return std::nullopt;
    MergeRecord record;
    while (!file->atEnd())
        file->readRecord(false, 0, 0, record);
    if (long line = file->unclosedQuoteLine()) return line;
    return std::nullopt;
}

MergeFile::MergeFile(MergeFile&&) noexcept = default;
MergeFile& MergeFile::operator=(MergeFile&&) noexcept = default;
MergeFile::~MergeFile() = default;

MergeFormat mergeFormatOf(std::string_view name) {
    return endsWithIgnoreCase(name, ".CSV") ? MergeFormat::Csv : MergeFormat::Lines;
}

Result<MergeFile> MergeFile::open(const std::filesystem::path& path, bool skipHeader,
                                  std::optional<MergeFormat> format, const CharTable& table) {
    EncodingSource undecided = openForEncoding(path);
    auto reader = TextReader::open(path);
    if (!reader) return fail(reader.reason());
    return MergeFile(std::move(*reader), format.value_or(mergeFormatOf(path.filename().string())),
                     TextEncoding::Table, skipHeader, table, std::move(undecided));
}

namespace {

// The quick read of a regular file mapped, not copied: the page cache's own
// bytes, looked at in place. Empty where it cannot be mapped, and for a file
// so large that copying it costs no more than mapping it.
std::optional<TextEncoding> mappedEncoding(std::FILE* file) {
    constexpr off_t kLargest = off_t{1} << 28;
    const int fd = ::fileno(file);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kLargest)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return std::nullopt;
    ::madvise(map, size, MADV_SEQUENTIAL);
    EncodingSniffer sniffer;
    constexpr std::size_t kPiece = 1 << 20;
    const auto* bytes = static_cast<const char*>(map);
    for (std::size_t at = 0; at < size && !sniffer.settled(); at += kPiece) {
        checkTermination(); // however large the file, a signal is heard
        const std::size_t piece = std::min(kPiece, size - at);
        sniffer.feed(std::string_view(bytes + at, piece));
        // Pages looked at leave the process (not the page cache): the
        // run's memory stays that of a piece, whatever the file's size.
        ::madvise(const_cast<char*>(bytes + at), piece, MADV_DONTNEED);
    }
    ::munmap(map, size);
    return sniffer.result();
}

} // namespace

void MergeFile::decideEncoding() {
    auto mapped = mappedEncoding(undecided_.get());
    encoding_ = mapped ? *mapped : detectStreamEncoding(undecided_.get());
    undecided_.reset();
    if (isUtf8(encoding_)) utf8_.emplace(*table_);
}

void MergeFile::takeEncoding(MergeFile& other) {
    if (!undecided_) return;
    if (other.undecided_) other.decideEncoding();
    encoding_ = other.encoding_;
    undecided_.reset();
    if (isUtf8(encoding_)) utf8_.emplace(*table_);
}

MergeFile MergeFile::fromText(std::string bytes, MergeFormat format, bool skipHeader,
                              const CharTable& table) {
    const TextEncoding encoding = detectEncoding(bytes);
    return MergeFile(TextReader(std::move(bytes)), format, encoding, skipHeader, table);
}

MergeFile MergeFile::fromReader(TextReader reader, MergeFormat format) {
    return MergeFile(std::move(reader), format, TextEncoding::Table, false, CharTable::dos());
}

void MergeFile::toTable(std::string& text, MergeRecord& record) {
    if (!utf8_) return;
    const std::size_t before = record.replaced.size();
    text = utf8_->convert(text, &record.replaced);
    if (swapStandIns_) tagwell::swapStandIns(text, std::span(record.replaced).subspan(before));
}

void MergeFile::decideOnceAboveAscii() {
    if (undecided_ && reader_.readAboveAscii()) decideEncoding();
}

const Status& MergeFile::status() const {
    return csv_ && !csv_->status() ? csv_->status() : reader_.status();
}

bool MergeFile::atEnd() {
    return csv_ ? csv_->atEnd(reader_) : reader_.atEnd();
}

MergeRecord MergeFile::readRecord(bool readsCount, long linesPerRecord, int keep) {
    MergeRecord record;
    readRecord(readsCount, linesPerRecord, keep, record);
    return record;
}

void MergeFile::readRecord(bool readsCount, long linesPerRecord, int keep, MergeRecord& record) {
    if (!csv_) {
        readMergeRecord(reader_, readsCount, linesPerRecord, keep, record);
        record.replaced.clear();
        decideOnceAboveAscii();
        if (utf8_)
            for (std::string& line : record.lines)
                toTable(line, record);
        return;
    }
    record = readCsvRecord(readsCount, linesPerRecord, keep);
}

MergeRecord MergeFile::readCsvRecord(bool readsCount, long linesPerRecord, int keep) {
    MergeRecord record;
    auto row = csv_->next(reader_);
    if (!row) return record;
    decideOnceAboveAscii();
    std::size_t field = 0;
    if (readsCount) record.count = mergeCount(field < row->size() ? (*row)[field++] : "");
    const long held = std::min<long>(linesPerRecord, std::max(keep, 0));
    for (long k = 0; k < held; ++k, ++field) {
        record.lines.emplace_back();
        if (field < row->size()) {
            record.lines.back() = std::move((*row)[field]);
            toTable(record.lines.back(), record);
        }
    }
    record.complete = true;
    return record;
}

} // namespace tagwell

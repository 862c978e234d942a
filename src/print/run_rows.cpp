#include "print/run_rows.h"

#include "print/merge_reader.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>

namespace tagwell {

// Fills a row's items in order, each from the one the row before left at
// that place: their vectors and strings keep their memory, so that a row
// like the last allocates nothing. Items past those filled go at the end.
class RunRows::Items {
  public:
    explicit Items(RowLayout& out) : out_(out) {}
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;
    ~Items() { out_.items.resize(used_); }

    TextLine& text() {
        RowItem& item = next();
        item.barcode.reset();
        if (!item.text) item.text.emplace();
        item.text->top = 0;
        return *item.text;
    }
    BarcodeBlockLayout& barcode() {
        RowItem& item = next();
        item.text.reset();
        if (!item.barcode) item.barcode.emplace();
        item.barcode->top = 0;
        return *item.barcode;
    }

  private:
    RowItem& next() {
        if (used_ == out_.items.size()) out_.items.emplace_back();
        return out_.items[used_++];
    }
    RowLayout& out_;
    std::size_t used_ = 0;
};

int rowsFor(long labelCount, int across) {
    across = std::max(across, 1);
    long rows = (labelCount + across - 1) / across;
    return rows < 1 ? 0 : static_cast<int>(rows);
}

RunRows::RunRows(LabelDesign& design, PrintRun& run, const PrinterProfile& profile,
                 std::optional<MergeFile>& mergeFile, const SerialShift& serialShift)
    : design_(design), run_(run), profile_(profile), mergeFile_(mergeFile),
      serialShift_(serialShift), table_(profile),
      recordsAcross_(run.merge.recordsAcross && mergeFile.has_value()),
      kindFault_(designKindFault(design)), encoder_(profile) {}

bool RunRows::next() {
    if (ended_) return false;
    if (recordsAcross_) return nextAcross();
    while (row_ >= run_.rows || !started_) {
        const bool more = mergeFile_ && !mergeFile_->atEnd();
        if (started_) {
            // A pass that reads nothing and prints nothing would repeat for
            // ever without a chance to interrupt it.
            bool endless = mergeFile_ && !readSomething_ && run_.rows == 0;
            if (!more || endless) return finish();
        }
        started_ = true;
        ++pass_;
        readSomething_ = more && startPass();
        if (mergeFile_ && !mergeFile_->status()) return finish();
        run_.rows = rowsFor(run_.labelCount, run_.across);
        row_ = 0;
        if (run_.rows > 0) prepare();
    }
    ++row_;
    ++runRow_;
    return true;
}

bool RunRows::finish() {
    // A file that fails to read looks at its end: it is not.
    if (mergeFile_ && !mergeFile_->status()) status_ = mergeFile_->status();
    // This empties the caller's optional too. The status is copied first, since it goes with the
    // file.
    mergeFile_.reset();
    ended_ = true;
    return false;
}

bool RunRows::startPass() {
    const MergeDirective& merge = run_.merge;
    // The slots from the directive's line to the last one, both included: a directive in the last
    // slot keeps one line.
    int keep = std::max(0, kLabelSlots - merge.directiveLine + 1);
    mergeFile_->readRecord(merge.readsCount, merge.linesPerRecord, keep, record_);
    if (record_.count) run_.labelCount = *record_.count;
    // Swapped, not copied: the old texts' memory takes the next record.
    // Both sides are kept out of the strings' inline buffers, so that a swap
    // exchanges pointers only.
    constexpr std::size_t kHeapText = 32;
    for (std::size_t k = 0; k < record_.lines.size(); ++k) {
        auto line = static_cast<std::size_t>(merge.directiveLine - 1) + k;
        std::string& text = design_.lines[line].text;
        if (text.capacity() < kHeapText) text.reserve(kHeapText);
        if (record_.lines[k].capacity() < kHeapText) record_.lines[k].reserve(kHeapText);
        text.swap(record_.lines[k]);
        // On the first pass stale_ is still empty; prepare then creates it with all lines marked.
        if (line < stale_.size()) stale_[line] = 1;
    }
    return record_.count || !record_.lines.empty();
}

void RunRows::prepareLine(std::size_t k) {
    const LineRequest request{.lineNumber = static_cast<int>(k) + 1,
                              .lineCount = design_.lineCount,
                              .across = run_.across,
                              .labelCount = run_.labelCount,
                              .row = 1};
    lines_[k].prepare(design_.lines[k].text, shapes_[k], request, table_, serialShift_);
}

void RunRows::makeShapes() {
    auto count = static_cast<std::size_t>(std::clamp<int>(design_.lineCount, 0, kLabelSlots));
    for (std::size_t k = 0; k < count; ++k) {
        const LineRequest request{.lineNumber = static_cast<int>(k) + 1,
                                  .lineCount = design_.lineCount,
                                  .across = run_.across,
                                  .labelCount = 1,
                                  .row = 1};
        shapes_.emplace_back(design_.lines[k], request, profile_);
    }
}

// One stream of labels, record after record, a row taking as many as it
// has across; a record's count repeats it in consecutive labels.
bool RunRows::nextAcross() {
    if (shapes_.empty()) {
        makeShapes();
        slots_.assign(static_cast<std::size_t>(std::max(run_.across, 1)),
                      std::vector<std::string>(shapes_.size()));
        prepareCode(shapes_.size());
        rowDesign_ = design_;
    }
    filled_ = 0;
    while (filled_ < static_cast<int>(slots_.size())) {
        if (pending_ <= 0 && !takeRecord()) break;
        std::vector<std::string>& slot = slots_[static_cast<std::size_t>(filled_)];
        for (std::size_t k = 0; k < slot.size(); ++k)
            slot[k] = design_.lines[k].text;
        ++filled_;
        --pending_;
    }
    // A record half read is not printed, nor the row it would have joined.
    if (filled_ == 0 || (mergeFile_ && !mergeFile_->status())) return finish();
    for (auto j = static_cast<std::size_t>(filled_); j < slots_.size(); ++j)
        for (std::string& text : slots_[j])
            text.clear();
    prepareAcrossBarcodes();
    ++row_;
    ++runRow_;
    return true;
}

bool RunRows::takeRecord() {
    if (!mergeFile_) return false;
    if (!started_) {
        started_ = true;
        // An empty file prints the label with its directive, as a pass would.
        if (mergeFile_->atEnd()) {
            pending_ = run_.labelCount;
            mergeFile_.reset();
            return pending_ > 0;
        }
    }
    while (!mergeFile_->atEnd()) {
        const bool read = startPass();
        if (!mergeFile_->status()) return false;
        pending_ = run_.labelCount;
        if (pending_ > 0) return true;
        // Reading nothing and printing nothing, it would go on for ever.
        if (!read) return false;
    }
    return false;
}

std::optional<WideInt> RunRows::lastSerial() const {
    if (recordsAcross_) {
        if (filled_ == 0) return std::nullopt;
        for (const std::string& text : slots_[static_cast<std::size_t>(filled_ - 1)])
            if (auto start = serialStart(text))
                return moveBy(*start, serialShift_.from, serialShift_.to)
                    .roundedPlus(static_cast<std::int64_t>(run_.across) * (row_ - 1) + filled_ - 1);
        return std::nullopt;
    }
    if (serialLine_ >= lines_.size()) return std::nullopt;
    return lines_[serialLine_].serialValue(row_) + (labels() - 1);
}

// Works out again only the lines a merge record changed.
void RunRows::prepare() {
    auto count = static_cast<std::size_t>(std::clamp<int>(design_.lineCount, 0, kLabelSlots));
    if (shapes_.empty()) {
        makeShapes();
        lines_.resize(count);
        stale_.assign(count, 1);
        prepareCode(count);
    }
    bool all = preparedCount_ != run_.labelCount;
    for (std::size_t k = 0; k < count; ++k) {
        // A merged text as long as the last one only takes its place.
        if (all || (stale_[k] && !lines_[k].replaceText(design_.lines[k].text))) prepareLine(k);
        stale_[k] = 0;
    }
    preparedCount_ = run_.labelCount;
    prepareBarcodes(count, design_);
    serialLine_ = 0;
    while (serialLine_ < count && !lines_[serialLine_].hasSerial())
        ++serialLine_;
}

// Records across: a line is printed, and a barcode takes the empty lines
// under it, as the row's labels together have them; the barcodes are set up
// again only when that changes.
void RunRows::prepareAcrossBarcodes() {
    std::uint32_t filledLines = 0;
    for (std::size_t k = 0; k < shapes_.size(); ++k)
        for (int j = 0; j < filled_; ++j)
            if (!slots_[static_cast<std::size_t>(j)][k].empty()) filledLines |= 1u << k;
    if (!barcodes_.empty() && filledLines == acrossLines_) return;
    acrossLines_ = filledLines;
    for (std::size_t k = 0; k < shapes_.size(); ++k)
        rowDesign_.lines[k].text.assign((filledLines >> k) & 1 ? "x" : "");
    prepareBarcodes(shapes_.size(), rowDesign_);
}

void RunRows::prepareBarcodes(std::size_t count, const LabelDesign& design) {
    if (barcodes_.empty()) {
        barcodes_.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            auto kind = lineKindOf(design_, static_cast<int>(k) + 1);
            if (kind) barcodes_[k].kind = kind->barcode;
            anyBarcode_ = anyBarcode_ || barcodes_[k].kind;
        }
    }
    if (!anyBarcode_) return;
    for (BarcodeSlot& slot : barcodes_)
        slot.covered = slot.active = false;
    for (std::size_t k = 0; k < count; ++k) {
        BarcodeSlot& slot = barcodes_[k];
        // A line with no text prints nothing, whatever its kind.
        if (slot.covered || !slot.kind || design.lines[k].text.empty()) continue;
        slot.active = true;
        if (!mode_) mode_ = bitImageMode(profile_);
        if (!*mode_) {
            slot.status = fail("barcodes cannot print: " + mode_->reason());
            continue;
        }
        if (!slot.line) slot.line = std::make_unique<BarcodeLine>();
        const int line = static_cast<int>(k) + 1;
        BarcodeSetup setup =
            barcodeSetup(design, line, *slot.kind, **mode_, profile_, run_.across, run_.labelCount);
        slot.status = slot.line->prepare(setup, profile_, table_);
        for (int n = 1; n < setup.block.lines; ++n)
            barcodes_[k + static_cast<std::size_t>(n)].covered = true;
    }
}

std::optional<WideInt> RunRows::acrossSerial(std::string_view text, int j) const {
    auto start = serialStart(text);
    if (!start) return std::nullopt;
    return moveBy(*start, serialShift_.from, serialShift_.to)
        .roundedPlus(static_cast<std::int64_t>(run_.across) * (row_ - 1) + j);
}

RunRows::LabelText RunRows::labelText(std::size_t k, int offset) const {
    if (recordsAcross_) {
        const std::string& text = slots_[static_cast<std::size_t>(offset)][k];
        return {text, acrossSerial(text, offset)};
    }
    std::optional<WideInt> serial;
    if (lines_[k].hasSerial()) serial = lines_[k].serialValue(row_) + offset;
    return {design_.lines[k].text, serial};
}

Result<std::string> RunRows::barcodeDataOf(std::size_t k, int offset) const {
    const LabelText t = labelText(k, offset);
    // A blank label of records across carries no symbol.
    if (t.text.empty()) return std::string();
    return barcodeData(t.text, t.serial);
}

Result<std::string> RunRows::codeDataOf(std::size_t k, int offset) const {
    const LabelText t = labelText(k, offset);
    return codeData(t.text, t.serial, profile_);
}

// Lays out line k's barcode into out, or only checks it when out is null.
Status RunRows::barcodeRow(std::size_t k, BarcodeBlockLayout* out) const {
    const BarcodeSlot& slot = barcodes_[k];
    if (!slot.status) return slot.status;
    // Each label its own symbol, of its own record or serial number.
    std::array<std::string, kMaxAcross> data;
    std::array<std::string_view, kMaxAcross> views;
    const auto n = static_cast<std::size_t>(std::clamp(labels(), 1, kMaxAcross));
    for (std::size_t j = 0; j < n; ++j) {
        auto d = barcodeDataOf(k, static_cast<int>(j));
        if (!d) return fail(d.reason());
        data[j] = std::move(*d);
        views[j] = data[j];
        if (!out && !data[j].empty())
            if (Status s = slot.line->check(data[j]); !s) return s;
    }
    if (!out) return {};
    return slot.line->layOut(std::span<const std::string_view>(views.data(), n), *out);
}

LineFault RunRows::checkRow() const {
    if (code_) {
        // The row laid out aside: its symbols made as they would print.
        RowLayout row;
        if (LineFault fault = layOut(row); fault.line) return fault;
    }
    for (std::size_t k = 0; k < barcodes_.size(); ++k)
        if (barcodes_[k].active)
            if (Status s = barcodeRow(k, nullptr); !s) return {static_cast<int>(k) + 1, s.reason()};
    return {};
}

// The first line whose style field names a 2D code carries it; the text
// lines get what the symbol leaves of every label.
void RunRows::prepareCode(std::size_t count) {
    const int line = codeLineOf(design_);
    if (line > 0 && static_cast<std::size_t>(line) <= count) {
        auto kind = readLineKind(design_.line(line).styles.field());
        code_.emplace();
        codeStatus_ = code_->prepare(*kind->code, line, design_.lineCount, profile_);
        // Each symbol at its label's place on the stock, whatever the pitches.
        for (int j = 0; j < kMaxAcross; ++j)
            labelLeft_.push_back(profile_.stock.labelLeft(j));
        if (codeStatus_) table_.reserveEdge(code_->room(), !code_->right());
    }
}

void RunRows::layTextLine(std::size_t k, TextLine& out) const {
    if (!recordsAcross_) {
        lines_[k].layOut(row_, out);
        return;
    }
    texts_.resize(slots_.size());
    for (std::size_t j = 0; j < slots_.size(); ++j)
        texts_[j] = slots_[j][k];
    layLabelsLine(out, shapes_[k], texts_, row_, run_.across, table_, serialShift_);
}

// Each label's symbol of the 2D code's row.
Status RunRows::layOutSymbols(RowLayout& out) const {
    if (!codeStatus_) return codeStatus_;
    const auto k = static_cast<std::size_t>(code_->line() - 1);
    std::vector<std::string> data;
    for (int j = 0; j < labels(); ++j) {
        auto d = codeDataOf(k, j);
        if (!d) return fail(d.reason());
        data.push_back(std::move(*d));
    }
    return code_->layOut(data, labelLeft_, out);
}

// The 2D code's row: its symbols, and every other line beside them: text,
// or a barcode block in the room the symbol leaves.
LineFault RunRows::layOutMatrix(RowLayout& out, Items& items) const {
    out.mode = RunMode::matrix;
    const std::size_t count = recordsAcross_ ? shapes_.size() : lines_.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (!recordsAcross_ && !lines_[k].refused()) continue;
        TextLine line;
        layTextLine(k, line);
        if (line.refused) {
            items.text() = std::move(line);
            out.refusedLine = static_cast<int>(k) + 1;
            return {};
        }
    }
    if (Status made = layOutSymbols(out); !made) return {code_->line(), made.reason()};
    // Where each line's top is, in inches from the row's top.
    std::array<double, kLabelSlots + 1> tops{};
    for (std::size_t n = 1; n <= count; ++n)
        tops[n] =
            tops[n - 1] +
            (profile_.stock.sixthLine(design_.lineCount, static_cast<int>(n)) ? 1.0 / 6 : 1.0 / 8);
    for (std::size_t n = 1; n <= count; ++n) {
        const std::size_t i = n - 1;
        if (static_cast<int>(n) == code_->line()) continue;
        if (anyBarcode_ && barcodes_[i].covered) continue;
        if (anyBarcode_ && barcodes_[i].active) {
            BarcodeBlockLayout& block = items.barcode();
            if (Status s = barcodeRow(i, &block); !s) return {static_cast<int>(n), s.reason()};
            block.top = tops[i];
            if (block.textUnder)
                block.textUnder->top = tops[static_cast<std::size_t>(block.line + block.lines - 2)];
            continue;
        }
        TextLine& text = items.text();
        layTextLine(i, text);
        text.top = tops[i];
    }
    return {};
}

LineFault RunRows::layOutAcross(RowLayout& out, Items& items) const {
    for (std::size_t k = 0; k < shapes_.size(); ++k) {
        if (anyBarcode_ && (barcodes_[k].covered || barcodes_[k].active)) {
            if (barcodes_[k].covered) continue;
            if (Status s = barcodeRow(k, &items.barcode()); !s)
                return {static_cast<int>(k) + 1, s.reason()};
            continue;
        }
        TextLine& text = items.text();
        layTextLine(k, text);
        if (text.refused) {
            out.refusedLine = static_cast<int>(k) + 1;
            break;
        }
    }
    return {};
}

LineFault RunRows::layOutPlain(RowLayout& out, Items& items) const {
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        if (anyBarcode_ && (barcodes_[k].covered || barcodes_[k].active)) {
            if (barcodes_[k].covered) continue;
            if (Status s = barcodeRow(k, &items.barcode()); !s)
                return {static_cast<int>(k) + 1, s.reason()};
            continue;
        }
        TextLine& text = items.text();
        lines_[k].layOut(row_, text);
        if (text.refused) {
            out.refusedLine = static_cast<int>(k) + 1;
            break;
        }
    }
    return {};
}

LineFault RunRows::layOut(RowLayout& out) const {
    // Filled over the last row's layout, so that its memory serves again.
    Items items(out);
    out.mode = RunMode::plain;
    out.labels = labels();
    out.matrixLine = 0;
    out.matrices.clear();
    out.matrixTop = 0;
    out.rowSixths = profile_.stock.rowSixths;
    out.refusedLine = 0;
    // A line whose kind is refused refuses every row.
    if (kindFault_.line) return {kindFault_.line, kindFault_.reason};
    if (code_) return layOutMatrix(out, items);
    if (recordsAcross_) {
        out.mode = RunMode::recordsAcross;
        return layOutAcross(out, items);
    }
    return layOutPlain(out, items);
}

bool RunRows::append(std::string& out) {
    // Never half a row of a code that cannot be made.
    fault_ = layOut(layout_);
    if (fault_.line) return false;
    return encoder_.row(layout_, out);
}

std::int64_t RunRows::passLabels() const {
    if (run_.across == 2 && run_.labelCount == 1) return 1;
    return std::int64_t{run_.rows} * run_.across;
}

std::optional<RunRows::Cut> RunRows::firstCutSerial() const {
    std::optional<Cut> first;
    const std::int64_t labels = passLabels();
    if (labels <= 0) return first;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const PreparedLine& line = lines_[k];
        if (!line.hasSerial()) continue;
        const std::size_t w = line.serialWidth();
        // Numbers rise by one a label: only the ends can be the longest.
        const WideInt from = line.serialValue(1);
        const WideInt to = line.serialValue(run_.rows) + (labels > run_.rows ? 1 : 0);
        Cut cut{1, from, static_cast<int>(k) + 1, w};
        if (serialFits(from, w)) {
            if (serialFits(to, w)) continue;
            // The first number past the field: 10 to the power of its width
            // (to does not fit, so it is at least that).
            WideInt limit = 1;
            for (std::size_t i = 0; i < w && limit <= to; ++i)
                limit = WideInt::parse(limit.text() + "0").value_or(WideInt::max());
            const WideInt past = std::max(limit, from + 1);
            const WideInt count = past - from + 1;
            cut.label = count < labels ? count.clampedInt64() : labels;
            cut.value = from + cut.label - 1;
        }
        if (!first || cut.label < first->label) first = cut;
    }
    return first;
}

int RunRows::refusedLine() const {
    if (fault_.line) return fault_.line;
    if (layout_.refusedLine) return layout_.refusedLine;
    for (std::size_t k = 0; k < lines_.size(); ++k)
        if (lines_[k].refused()) return static_cast<int>(k) + 1;
    return 0;
}

RunEnd composeRows(RunRows& rows, const PrinterProfile& profile, long fromRow, std::string& out,
                   const std::function<bool(const RunRows&)>& rowDone) {
    while (rows.next()) {
        if (rows.runRow() < fromRow) continue;
        if (!rows.append(out)) return RunEnd::Refused;
        if (!rowDone(rows)) return RunEnd::Stopped;
    }
    out += profile.resetSequence();
    return RunEnd::Done;
}

std::string composeRunBytes(LabelDesign& design, PrintRun& run, const PrinterProfile& profile,
                            std::optional<MergeFile> mergeFile, const SerialShift& serialShift,
                            long fromRow) {
    RunRows rows(design, run, profile, mergeFile, serialShift);
    std::string out;
    composeRows(rows, profile, fromRow, out, [](const RunRows&) { return true; });
    return out;
}

namespace {
// Labels a pass prints: its rows filled, except that a count below the
// labels across fills only as many; records across, its own count alone,
// since the next record fills the rest of the row.
std::int64_t labelsOfPass(std::int32_t count, int across, bool recordsAcross) {
    if (count <= 0) return 0;
    if (recordsAcross || count < across) return count;
    return std::int64_t{rowsFor(count, across)} * across;
}

std::string counted(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}
} // namespace

RunSize measureRun(PrintRun run, std::optional<MergeFile> mergeFile) {
    RunSize size;
    const MergeDirective& merge = run.merge;
    size.merged = mergeFile.has_value();
    if (!mergeFile) {
        size.labels = labelsOfPass(run.labelCount, run.across, false);
        return size;
    }
    size.endless = !merge.readsCount && merge.linesPerRecord <= 0 && !mergeFile->atEnd();
    if (size.endless) {
        size.labels = labelsOfPass(run.labelCount, run.across, merge.recordsAcross);
        return size;
    }
    // As the run goes: an empty file still gives one pass, with the directive's text.
    bool started = false;
    MergeRecord record;
    while (!started || !mergeFile->atEnd()) {
        if (!mergeFile->atEnd()) {
            mergeFile->readRecord(merge.readsCount, merge.linesPerRecord, 0, record);
            if (!mergeFile->status()) break;
            if (record.count) run.labelCount = *record.count;
        }
        started = true;
        const std::int64_t labels = labelsOfPass(run.labelCount, run.across, merge.recordsAcross);
        size.labels += labels;
        if (labels > 0) ++size.records;
    }
    return size;
}

std::optional<CutSerial> findCutSerial(LabelDesign design, PrintRun run,
                                       const PrinterProfile& profile,
                                       const std::function<std::optional<MergeFile>()>& records,
                                       const SerialShift& serialShift) {
    const MergeDirective& merge = run.merge;
    const bool merged = merge.directiveLine > 0;
    bool serial = false;
    for (int n = 1; n <= std::clamp<int>(design.lineCount, 0, kLabelSlots); ++n) {
        const bool fromRecord = merge.fills(n);
        if (fromRecord) design.line(n).text.clear();
        serial = serial || (!fromRecord && serialStart(design.line(n).text));
    }
    if (!serial) return std::nullopt;
    // Every pass prints the same count unless the records bring their own.
    std::optional<MergeFile> mergeFile;
    if (merged && merge.readsCount) {
        mergeFile = records();
        if (!mergeFile) return std::nullopt;
    }
    const bool endless = !mergeFile;
    RunRows rows(design, run, profile, mergeFile, serialShift);
    std::int64_t before = 0, record = 0;
    while (rows.nextPass()) {
        ++record;
        if (auto cut = rows.firstCutSerial())
            return CutSerial{before + cut->label, endless ? 0 : record, cut->value, cut->line,
                             cut->width};
        if (endless) break;
        before += rows.passLabels();
    }
    return std::nullopt;
}

std::string describeCutSerial(const CutSerial& cut) {
    std::string label = "label " + std::to_string(cut.label);
    if (cut.record > 0) label += " (merge record " + std::to_string(cut.record) + ")";
    return label + " would be numbered " + cut.value.text() + ", but the serial field of line " +
           std::to_string(cut.line) + " holds " + std::to_string(cut.width) +
           (cut.width == 1 ? " character" : " characters");
}

std::string runTitle(const std::string& name, const RunSize& size) {
    std::string title = name + ", " + counted(size.labels, " label", " labels");
    if (size.endless) return title + " a pass, until stopped";
    if (size.merged) title += ", " + counted(size.records, " record", " records");
    return title;
}

std::optional<ExactDecimal> firstSerialStart(const LabelDesign& design) {
    int last = std::clamp<int>(design.lineCount, 0, kLabelSlots);
    for (int n = 1; n <= last; ++n)
        if (auto start = serialStart(design.line(n).text)) return start;
    return std::nullopt;
}

LineFault prescanBarcodes(LabelDesign design, PrintRun run, const PrinterProfile& profile,
                          std::optional<MergeFile> merge, const SerialShift& serialShift) {
    bool any = false;
    for (int n = 1; n <= std::clamp<int>(design.lineCount, 0, kLabelSlots); ++n) {
        auto kind = readLineKind(design.line(n).styles.field());
        any = any || !kind || !kind->text();
    }
    if (!any) return {};
    if (KindFault fault = designKindFault(design); fault.line) return {fault.line, fault.reason};
    if (LineFault fault = checkDesignBarcodes(design, profile); fault.line) return fault;
    const bool merged = run.merge.directiveLine > 0;
    if (!merged) merge.reset();
    // Records that cannot be read twice (standard input) are checked as they print.
    if (merged && !merge) return {};
    RunRows rows(design, run, profile, merge, serialShift);
    // Records across, every row has records of its own.
    const bool every = run.merge.recordsAcross;
    while (rows.next()) {
        if (!every && rows.row() != 1 && rows.row() != run.rows) continue;
        if (LineFault fault = rows.checkRow(); fault.line) {
            if (merged) fault.record = rows.pass();
            return fault;
        }
    }
    return {};
}

} // namespace tagwell

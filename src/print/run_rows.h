// The rows of a print run, pass by pass, without a console or a device: the
// print loop asks its questions between them, the command line sends them
// as they come. Merge records are read into the design as passes begin.
#pragma once

#include "base/result.h"
#include "label/barcode_kind.h"
#include "label/label_design.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/code_line.h"
#include "print/compose.h"
#include "print/escp_encoder.h"
#include "print/merge_reader.h"
#include "print/print_run.h"
#include "print/row_layout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {

struct PrinterProfile;

// Label rows of a pass: the count divided by the labels across, rounded up;
// 0 for a count below 1.
int rowsFor(long labelCount, int across);

class RunRows {
  public:
    // serialShift moves the start number of every serial field.
    RunRows(LabelDesign& design, PrintRun& run, const PrinterProfile& profile,
            std::optional<MergeFile>& mergeFile, const SerialShift& serialShift = {});

    // Moves to the next row, reading a merge record when a pass begins.
    // False at the end of the run, the merge file closed; also when the
    // merge file cannot be read (status then says why; a record half read
    // is not printed).
    bool next();
    const Status& status() const { return status_; }
    // The current row laid out (every label across, its lines and
    // symbols); a fault, and the row laid out up to it, when a line of it
    // cannot print. A refused pitch is out.refusedLine.
    LineFault layOut(RowLayout& out) const;
    // Appends the current row as the printer's bytes: its lines, then CR
    // LF. False when a line is refused: the bytes then end with that line's
    // reset and spacing codes.
    bool append(std::string& out);
    // The layout of the row append last appended.
    const RowLayout& lastLayout() const { return layout_; }
    long row() const { return row_; }       // within the pass, from 1
    long runRow() const { return runRow_; } // within the run, from 1
    // Labels the current row prints: a count below the labels across fills
    // only as many; records across, the last row may be part-filled.
    int labels() const {
        if (recordsAcross_) return filled_;
        return run_.labelCount < run_.across ? 1 : run_.across;
    }
    // The serial number of the last label on the current row: that of the
    // label's first serial field; empty when no line has one.
    std::optional<WideInt> lastSerial() const;
    // Line number of the line refused by append.
    int refusedLine() const;
    // Why append refused a barcode line (its row then appended nothing);
    // line 0 when the refusal was a pitch above 8.
    const LineFault& fault() const { return fault_; }
    // The current row's barcodes checked as append would print them.
    LineFault checkRow() const;
    long pass() const { return pass_; } // from 1: the merge record, in a merge run
    // Passes over the rest of the pass to the first row of the next one
    // (the first pass when none has begun); false as next() is.
    bool nextPass() {
        if (started_) row_ = run_.rows;
        return next();
    }
    // The first label of the pass whose serial number its field cannot
    // hold, with that number, the line and the field's width.
    struct Cut {
        std::int64_t label = 0; // within the pass, from 1
        WideInt value = 0;
        int line = 0;
        std::size_t width = 0;
    };
    std::optional<Cut> firstCutSerial() const;
    // Labels the pass prints.
    std::int64_t passLabels() const;

  private:
    // Ends the run, the merge file closed and its failure kept; false.
    bool finish();
    // Reads the pass's merge record; the file holds one more.
    bool startPass();
    void prepare();
    void prepareCode(std::size_t count);
    class Items;
    LineFault layOutMatrix(RowLayout& out, Items& items) const;
    Status layOutSymbols(RowLayout& out) const;
    LineFault layOutPlain(RowLayout& out, Items& items) const;
    LineFault layOutAcross(RowLayout& out, Items& items) const;
    // Line k of the row as text: the pass's line, or records across each
    // label's own.
    void layTextLine(std::size_t k, TextLine& out) const;
    void prepareLine(std::size_t k);
    void makeShapes();
    // Records across: fills the labels of the next row; false at the end.
    bool nextAcross();
    // Records across: the next record with labels to print, its lines in
    // the design; false when none is left.
    bool takeRecord();
    // The barcodes of lines 0..count-1, which lines print and which lie
    // under bars read from design's texts.
    void prepareBarcodes(std::size_t count, const LabelDesign& design);
    void prepareAcrossBarcodes();
    // The barcode of line k for the label `offset` places right of the row's
    // first (records across: empty for a blank label), and the 2D code's.
    Result<std::string> barcodeDataOf(std::size_t k, int offset) const;
    // Line k's text on that label, and its serial number.
    struct LabelText {
        std::string_view text;
        std::optional<WideInt> serial;
    };
    LabelText labelText(std::size_t k, int offset) const;
    Result<std::string> codeDataOf(std::size_t k, int offset) const;
    // Records across: the serial number of text on label j of the row.
    std::optional<WideInt> acrossSerial(std::string_view text, int j) const;
    Status barcodeRow(std::size_t k, BarcodeBlockLayout* out) const;

    LabelDesign& design_;
    PrintRun& run_;
    const PrinterProfile& profile_;
    std::optional<MergeFile>& mergeFile_;
    SerialShift serialShift_;
    PitchTable table_;
    // The label's 2D code, when a line has one; the left edge of each label.
    std::optional<CodeRows> code_;
    Status codeStatus_;
    std::vector<double> labelLeft_;
    std::vector<LineShape> shapes_;
    std::vector<PreparedLine> lines_;
    long preparedCount_ = 0;
    std::size_t serialLine_ = 0; // the first line with a serial field; past the end: none
    std::vector<char> stale_;    // lines a merge record wrote since they were prepared
    MergeRecord record_;         // kept, so that its memory serves every record
    long row_ = 0;
    long runRow_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool readSomething_ = false;
    Status status_;
    // Records across: the texts of each label of the row (label j's line k
    // at [j][k]), how many labels are filled, and how many labels of the
    // current record are still to come.
    bool recordsAcross_ = false;
    KindFault kindFault_; // the first line whose kind is refused
    std::vector<std::vector<std::string>> slots_;
    mutable std::vector<std::string> texts_; // a line of each label, as layOut gathers them
    LabelDesign rowDesign_;                  // the design with the row's filled lines
    std::uint32_t acrossLines_ = 0;          // lines filled on some label of the row, a bit each
    int filled_ = 0;
    long pending_ = 0;

    // Per line: the barcode it prints, or that it lies under one's bars.
    struct BarcodeSlot {
        std::optional<BarcodeKind> kind;
        bool active = false;
        bool covered = false;
        Status status;
        std::unique_ptr<BarcodeLine> line;
    };
    std::vector<BarcodeSlot> barcodes_;
    bool anyBarcode_ = false;
    std::optional<Result<BitImageMode>> mode_;
    LineFault fault_;
    EscpEncoder encoder_;
    RowLayout layout_;
    long pass_ = 0;
};

enum class RunEnd { Done, Stopped, Refused };

// The bytes of a run without its dialogue: the rows from fromRow on (those
// before it are passed over, merge records and serials advancing), each
// appended to out and followed by a call of rowDone, which may take the
// bytes away and returns false to stop; the final reset after the last row.
// A refused line ends out with its reset and spacing codes.
RunEnd composeRows(RunRows& rows, const PrinterProfile& profile, long fromRow, std::string& out,
                   const std::function<bool(const RunRows&)>& rowDone);

// The whole of it in memory.
std::string composeRunBytes(LabelDesign& design, PrintRun& run, const PrinterProfile& profile,
                            std::optional<MergeFile> mergeFile, const SerialShift& serialShift = {},
                            long fromRow = 1);

// The run's first label whose serial number would lose digits to its field
// (the number keeps its last ones): the label counted through the run, the
// merge record it belongs to (0 without a merge file) and the field.
struct CutSerial {
    std::int64_t label = 0;
    std::int64_t record = 0;
    WideInt value = 0;
    int line = 0;
    std::size_t width = 0;
};
// Only the serial fields of the design's own lines are looked at, not those
// a merge record might bring. The merge file is asked for (records: the
// file open afresh, empty when it cannot be) and read through only when its
// records bring their own counts; the design and run are copies.
std::optional<CutSerial> findCutSerial(LabelDesign design, PrintRun run,
                                       const PrinterProfile& profile,
                                       const std::function<std::optional<MergeFile>()>& records,
                                       const SerialShift& serialShift = {});
// "label 2 would be numbered 100000, but the serial field of line 1 holds 5
// characters"
std::string describeCutSerial(const CutSerial& cut);

// What a whole run prints, for the title of its print jobs: the labels and,
// with a merge file, the records that print. A directive that reads nothing
// repeats its pass until stopped: then the labels are those of one pass.
struct RunSize {
    std::int64_t labels = 0;
    std::int64_t records = 0;
    bool merged = false;
    bool endless = false;
};
// Reads the merge file through (records only, no lines kept).
RunSize measureRun(PrintRun run, std::optional<MergeFile> mergeFile);
// "NAME.LBL, 4 labels", "NAME.LBL, 3 labels, 3 records".
std::string runTitle(const std::string& name, const RunSize& size);

// The pre-scan of a run before anything is sent: every barcode line of the
// design, then each pass's first and last row (serial numbers count through
// the same digits between them) with each merge record read from merge, a
// second opening of the run's merge file. The first fault found; line 0
// when every barcode can be made. Reads nothing when no line is a barcode.
LineFault prescanBarcodes(LabelDesign design, PrintRun run, const PrinterProfile& profile,
                          std::optional<MergeFile> merge, const SerialShift& serialShift = {});

// The number between the bars of the label's first serial field (lines 1 to
// lineCount in order); empty when no line has one.
std::optional<ExactDecimal> firstSerialStart(const LabelDesign& design);

} // namespace tagwell

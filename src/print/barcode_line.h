// A barcode line as printed: bit-image bands over its line and the empty
// lines under it, the data taken from its text (serial field zero-padded),
// and on request the data under the bars on the last of those lines.
#pragma once

#include "base/result.h"
#include "label/barcode_kind.h"
#include "print/barcode_symbol.h"
#include "print/compose.h"
#include "print/row_layout.h"
#include "profile/bit_image.h"
#include "profile/label_stock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct LabelDesign;

// How many times a 9-pin head strikes each band of bars: the profile's
// "Bar strikes:" line, 2 without it (a worn ribbon loses dots of a
// one-column bar; the second strike 1/216 inch lower fills them).
int barStrikes(const PrinterProfile& profile);

// The narrowest bar (X) in columns: at least 0.42 mm, and 2 columns at the
// least, since each bar prints one column narrower than its modules.
int barcodeModuleColumns(int dpi);

// A symbol's text for a label: its first serial field (bar to bar) written
// as value zero-padded to the width between the bars, a negative number's
// minus sign first (-0042); a value that needs more is refused, since a
// barcode or a 2D code (`symbol`) is never cut.
Result<std::string> serialData(std::string_view text, std::optional<WideInt> value,
                               std::string_view symbol);

// The barcode's data for a label: serialData, blanks at either end removed.
Result<std::string> barcodeData(std::string_view text, std::optional<WideInt> value);

// A line's height in feed steps times two (1/432 inch on a 9-pin head,
// 1/360 on a 24-pin): 1/8 inch is 22.5 steps of 1/180.
int lineHalfSteps(bool sixth, const BitImageMode& mode);

// The lines a barcode takes: its own and the empty lines under it.
struct BarcodeBlock {
    int first = 1; // the barcode's line, from 1
    int lines = 1; // with the empty lines under it
};
BarcodeBlock barcodeBlock(const LabelDesign& design, int line);

// What stays the same for every label of a pass.
struct BarcodeSetup {
    BarcodeKind kind;
    BitImageMode mode;
    BarcodeBlock block;
    int lineCount = 5;
    bool centred = false;
    int across = 1;
    long labelCount = 1;
    long pitch = 1;               // the line's pitch value, for the text and the right label
    std::string styles;           // the line's style letters, for its text under the bars
    std::array<bool, 12> sixth{}; // line n (from 1) at [n - 1] is spaced 1/6 inch
    bool strikeTwice = true;      // each band again 1/216 inch lower (9-pin heads)
};

class BarcodeLine {
  public:
    // A failure when the design leaves too little room: under 1/4 inch of
    // bars, or no line for the text.
    Status prepare(const BarcodeSetup& setup, const PrinterProfile& profile,
                   const PitchTable& table);
    // Lays out the whole block for one row, each label's data given (right:
    // empty for a row with one label). A failure when a symbol cannot be made.
    Status layOut(std::string_view left, const std::optional<std::string>& right,
                  BarcodeBlockLayout& out) const;
    // The same for up to four labels: data[j] is label j's, empty for a
    // label that carries none (a blank label of records across).
    Status layOut(std::span<const std::string_view> data, BarcodeBlockLayout& out) const;
    // Checks data as layOut would, without laying it out.
    Status check(std::string_view data) const;
    // The bars' height and the narrowest bar, in inches; the symbol last
    // checked, in modules.
    double barInches() const;
    double moduleInches() const { return static_cast<double>(x_) / setup_.mode.dpi; }
    int checkedWidth() const { return scratch_.width; }

  private:
    Status encodeInto(std::string_view data, BarcodeModules& out) const;
    int symbolColumns(const BarcodeModules& m) const;
    // Where a symbol's quiet zone begins within its label, in columns.
    int symbolLeft(const BarcodeModules& m) const;
    void layText(TextLine& out, std::span<const BarcodeMark> marks) const;

    BarcodeSetup setup_;
    PitchTable table_;
    int x_ = 2;
    bool strikeTwice_ = false;
    int labelColumns_ = 420;
    double labelWidth_ = 3.5;
    // Where each label's bars may begin, in columns, and the columns they
    // have: the label's, less a 2D code's room beside them.
    std::array<int, kMaxAcross> starts_{};
    int usable_ = 420;
    double codeRoom_ = 0; // inches a 2D code takes of the label
    int bars_ = 0, drawn_ = 0;
    bool text_ = false;
    // zint's symbol, kept from one row to the next.
    mutable BarcodeEncoder encoder_;
    mutable BarcodeModules scratch_;
};

// The setup of line n (a barcode of that kind) as the design stands.
BarcodeSetup barcodeSetup(const LabelDesign& design, int line, const BarcodeKind& kind,
                          const BitImageMode& mode, const PrinterProfile& profile, int across,
                          long labelCount);

// Whether line n (1 to lineCount) can print as the barcode (or 2D code:
// checkCodeLine) it asks for, its
// data being its text with the serial field's start number; no failure for
// a line that is no barcode. A line that a merge record fills is checked for
// its room only.
Status checkBarcodeLine(const LabelDesign& design, int line, const PrinterProfile& profile);
// The first failure of checkBarcodeLine over the lines of the design, and its line.
struct LineFault {
    int line = 0; // 0: none
    std::string reason;
    long record = 0; // the merge record, from 1, when a merge run's record brought it
};
LineFault checkDesignBarcodes(const LabelDesign& design, const PrinterProfile& profile);

// The barcodes of the design shorter than their symbology's height: EAN/UPC
// under their nominal height at this X (22.85 mm at 0.33 mm), Code 128 under
// 15% of its length or 6.35 mm. They print (labels are small), and are said,
// with the empty lines under the barcode that would reach the height. A
// Code 128 whose data a merge record brings is measured by none.
struct HeightNote {
    int line = 0;
    std::string text; // "Line 2: the EAN-13's bars are 7.8 mm tall, ..."
};
std::vector<HeightNote> barcodeHeightNotes(const LabelDesign& design,
                                           const PrinterProfile& profile);

} // namespace tagwell

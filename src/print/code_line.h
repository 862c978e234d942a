// A label line that carries a QR code or Data Matrix symbol: its settings
// read from the kind characters of its style field, its data, and the rows
// of a run that print the symbol at the label's edge with the text lines
// beside it.
#pragma once

#include "base/result.h"
#include "print/code_bands.h"
#include "print/code_matrix.h"
#include "textio/numbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct LabelDesign;
struct PrinterProfile;
struct RowLayout;

// A line's data: its text with the serial field written as a barcode's is
// (serialData), the blanks at either end removed, in UTF-8 from the
// printer's table. A number wider than its field is refused.
Result<std::string> codeData(std::string_view text, std::optional<WideInt> serial,
                             const PrinterProfile& profile);

// The largest symbol of a kind that a label of the profile holds with its
// quiet zone, in modules each way (0: none fits).
int largestSymbol(CodeKind kind, const CodeGraphics& g, double labelHeight);

// Whether line n (1 to lineCount), a 2D code, can print: the largest symbol
// the label holds carries its data (its text with the serial field's start
// number). No failure for another kind, or for a code line with no text
// yet; a line that a merge record fills is checked for its room only.
Status checkCodeLine(const LabelDesign& design, int line, const PrinterProfile& profile);

// The characters the largest symbol the label holds carries on line n, a 2D
// code (digits, which a symbol packs tightest): what its field in the
// editor holds. 0 for another kind or when no symbol fits.
std::size_t codeCapacity(const LabelDesign& design, int line, const PrinterProfile& profile);

// The rows of a run with a 2D code: the symbol at the edge of every label,
// the other lines beside it.
class CodeRows {
  public:
    // line: the code's line (1..lineCount). Fails when the printer prints
    // no bit images, or no symbol fits its label.
    Status prepare(const MatrixKind& spec, int line, int lineCount, const PrinterProfile& profile);
    // Inches the symbol takes from each label, quiet zones included: the
    // text lines have what is left.
    double room() const { return room_; }
    bool right() const { return spec_.right; }
    // Modules each way of the largest symbol the label holds.
    int largest() const { return maxModules_; }
    int line() const { return line_; }

    // Lays out the row's symbols into out (its matrices, their columns and
    // top): data holds each label's data, labelLeft each label's left edge
    // (inches). A failure when a symbol cannot be made or is too large.
    Status layOut(const std::vector<std::string>& data, const std::vector<double>& labelLeft,
                  RowLayout& out) const;

  private:
    // Where a symbol width inches wide begins on the label at labelLeft, in columns.
    long startColumnOf(double labelLeft, double width) const;
    // The top of the symbols' dark modules, in ESC J units from the row's top.
    int symbolTop(int largest) const;

    MatrixKind spec_;
    int line_ = 0;
    int lineCount_ = 0;
    const PrinterProfile* profile_ = nullptr;
    CodeGraphics g_;
    int maxModules_ = 0;
    double room_ = 0;
};

} // namespace tagwell

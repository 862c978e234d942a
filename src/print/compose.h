// The bytes of one printed label line: a pure function of the line, the run
// values and the profile.
#pragma once

#include "print/row_layout.h"
#include "textio/numbers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagwell {

struct LabelLine;
struct PrinterProfile;

struct LineRequest {
    int lineNumber = 1; // i, 1..lineCount
    int lineCount = 5;
    int across = 1;
    long labelCount = 1; // of the current pass
    long row = 1;        // within the current pass, from 1
};

struct ComposedLine {
    std::string bytes;    // everything to send, in order
    bool refused = false; // pitch above 8: bytes hold only reset and spacing
};

// The line laid out and encoded for the printer on its own.
ComposedLine composeLabelLine(const LabelLine& line, const LineRequest& request,
                              const PrinterProfile& profile);

// What stays the same for every label of a run, worked out once: the
// characters per line of each pitch and where each label across begins.
class PitchTable {
  public:
    PitchTable() = default;
    explicit PitchTable(const PrinterProfile& profile);
    // Characters per line of pitch k (0..8; 0 has none).
    int charsPerLine(int k) const { return cpl_[static_cast<std::size_t>(k)]; }
    double cpi(int k) const { return cpi_[static_cast<std::size_t>(k)]; }
    // The column (from 0) where label j (0..3) of a row begins at pitch k.
    int labelAt(int k, int j) const {
        return at_[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
    }
    // The characters of a line of `across` labels at pitch k.
    std::size_t fieldSize(int k, int across) const {
        return static_cast<std::size_t>(labelAt(k, across - 1) + charsPerLine(k) +
                                        (reservedLeft_ ? 0 : reserved(k)));
    }
    // As fitPitch.
    std::optional<int> fit(long pitchValue, std::size_t textLength) const;
    // Leaves room for a symbol at the left or right edge of every label:
    // each pitch loses the characters that inches of it cover, and at the
    // left the labels' text starts after them.
    void reserveEdge(double inches, bool left);
    // The characters reserved at pitch k.
    int reserved(int k) const { return reserved_[static_cast<std::size_t>(k)]; }
    bool reservedLeft() const { return reservedLeft_; }

  private:
    int cpl_[9] = {};
    double cpi_[9] = {};
    int reserved_[9] = {};
    bool reservedLeft_ = true;
    std::array<std::array<int, 4>, 9> at_{};
};

// The parts of a design line that no merge record changes: its pitch read
// as a number, centring, spacing and style letters.
struct LineShape {
    LineShape() = default;
    LineShape(const LabelLine& line, const LineRequest& request, const PrinterProfile& profile);
    int line = 1;
    long pitch = 0;
    bool centred = false;
    bool sixth = false;
    std::string styles; // the style letters A..T of the line, as typed
    // Everything of the line as a row lays it out with no text, but its
    // runs (left to the caller, so that their memory serves again).
    void layShape(TextLine& out) const;
};

// Where a run's serial numbers start when the command line says: the first
// serial field at `to`, every other moved as far. The default moves nothing.
struct SerialShift {
    ExactDecimal from;
    WideInt to = 0;
};

// A label line worked out once for a pass (pitch, field, placement), so that
// a row costs a copy of its bytes and, with a serial field, the number
// written into it.
class PreparedLine {
  public:
    PreparedLine() = default;
    // request.row is not used, and its across is that of the shape;
    // serialShift moves the start number of the serial field. Keeps the
    // memory of an earlier line.
    void prepare(std::string_view text, const LineShape& shape, const LineRequest& request,
                 const PitchTable& table, const SerialShift& serialShift = {});
    // The prepared line with another text of the same length, which takes
    // the same pitch and place: only the characters change. False, and the
    // line unchanged, for a text of another length or a line with no text.
    bool replaceText(std::string_view text);

    bool refused() const { return refused_; }
    bool hasSerial() const { return width_ > 0; }
    // Characters the serial field holds (from bar to bar, less one).
    std::size_t serialWidth() const { return width_; }
    // The line as row `row` (from 1 within the pass) prints it; out keeps
    // its memory from one row to the next.
    void layOut(long row, TextLine& out) const;
    // The serial value of the left (or only) label of a row; label j of the
    // row has it plus j.
    WideInt serialValue(long row) const {
        return start_.roundedPlus(static_cast<std::int64_t>(across_) * (row - 1));
    }

  private:
    // Writes the text into its place in the field and finds its serial field.
    void placeText(std::string_view text);

    TextLine shape_; // the line's codes, pitch and field, without runs
    bool refused_ = false;
    std::size_t textSize_ = 0; // 0: no text placed (empty or refused)
    SerialShift serialShift_;
    // The serial field, when there is one: w (bar to bar) and the start
    // number; where it begins in the text.
    std::size_t width_ = 0;
    ExactDecimal start_;
    int across_ = 1;
    std::size_t open_ = 0; // the first bar, from 0 in the text
    // Where each copy begins, from 0 in the field; a copy for each label the
    // row prints.
    std::array<std::size_t, 4> at_{};
    int copies_ = 1;
    std::string text_;
};

// Lays out one line of a row whose labels each hold a text of their own
// (texts[j] for label j; an empty text leaves its label blank): the pitch is
// fitted to the longest, each text placed in its own label, a serial field
// numbered by the label's place in the run (across x (row - 1) + j). The
// line is refused (out.refused) for a pitch above 8.
void layLabelsLine(TextLine& out, const LineShape& shape, std::span<const std::string> texts,
                   long row, int across, const PitchTable& table,
                   const SerialShift& serialShift = {});

// The w + 1 characters from a serial field's first bar to its last, written
// at out: the value right-aligned, then one blank; a value too long keeps
// its last characters.
void writeSerialCharacters(std::size_t w, const WideInt& value, char* out);

// Print pitch 1..8 for a pitch value and text length; empty when refused
// (pitch value above 8). An empty text keeps a pitch below 1 as 0.
std::optional<int> fitPitch(long pitchValue, std::size_t textLength, const PrinterProfile& profile);

// The text with its first pair of bars replaced by value, right-aligned over
// the bars; unchanged when it has no pair of bars.
std::string fillSerialField(std::string_view text, const WideInt& value);

// Whether value fits a serial field of width characters: its digits and
// the sign of a negative one. A longer number prints its last characters.
bool serialFits(const WideInt& value, std::size_t width);

// The start number between the first pair of bars; empty without a pair.
std::optional<ExactDecimal> serialStart(std::string_view text);

} // namespace tagwell

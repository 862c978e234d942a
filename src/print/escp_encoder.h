// The ESC/P and Proprinter encoder: a row's layout as the printer's own
// bytes. It knows the profile's control codes and the head; nothing of
// merge, serial numbers, records across or the codes' data, which the
// layout has settled.
#pragma once

#include "print/row_layout.h"

#include "print/code_bands.h"
#include "profile/bit_image.h"
#include "profile/label_stock.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tagwell {

struct PrinterProfile;

class EscpEncoder {
  public:
    explicit EscpEncoder(const PrinterProfile& profile);

    // Appends a text line: its reset and spacing codes, then (unless it is
    // empty or refused) its pitch and style codes, its field and CR LF.
    void text(const TextLine& line, std::string& out) const;
    // Appends a barcode block: its bit-image bands, one symbol a label side
    // by side, then its text line or the spacing of its last line. Keeps the
    // bands' images from one row to the next, so that the next symbol is
    // painted only from its first bar that differs.
    void barcode(const BarcodeBlockLayout& block, std::string& out);
    // Appends a row with a 2D code (mode matrix): its text lines and the
    // bands of its symbols interleaved by ESC J feeds, then the feed to the
    // row's end.
    void matrixRow(const RowLayout& row, std::string& out);
    // Appends the whole row as its mode says; false when it stops at a
    // refused line.
    bool row(const RowLayout& row, std::string& out);

  private:
    struct Band {
        int dots = 0;          // dot rows printed, from the top
        char on[3] = {};       // those dots in a column's bytes
        std::string move;      // the paper move after it
        std::size_t image = 0; // its columns in images
    };
    // The columns of a band with the same dots, painted once for every band
    // that has them. ink is a column's bytes for a bar, 8 columns of them.
    struct BandImage {
        std::uint64_t ink[3] = {};
        std::string bytes;
    };
    // What the images hold of one label's symbol.
    struct Painted {
        bool valid = false;
        int base = 0;
        std::size_t from = 0; // where the white before it begins, in bytes
        std::vector<BarRun> bars;
    };
    // The bands of one barcode line, planned once.
    struct Bands {
        int bars = -1, drawn = -1;
        bool strikeTwice = false;
        std::vector<Band> bands;
        std::vector<BandImage> images;
        std::array<Painted, kMaxAcross> painted; // by label
    };
    const BitImageMode& mode();
    // The bands and moves over `bars` half steps, the dots over `drawn`.
    void planBands(Bands& b, int bars, int drawn);
    // Paints the white from byte `from` and the symbol's bars into every
    // image; returns where its last bar ends, in bytes.
    std::size_t drawSymbol(Bands& b, const BarcodeMark& m, std::size_t from,
                           Painted& painted) const;
    // Columns from..to of a band.
    struct Span {
        std::size_t from = 0, to = 0;
    };
    // A symbol's columns from its first bar to its last bar's ink.
    static Span inkSpan(const BarcodeMark& mark);
    // Every band of the painted images, in one direction: the columns of
    // each label's symbol (one or two across).
    void appendBands(std::string& out, const Bands& b, std::span<const Span> spans) const;
    // The columns a blank moves the head over white before the symbols; 0
    // when no blank is sent (none fits, or the pitch is unknown).
    std::size_t blankColumnsFor(std::span<const Span> spans) const;
    // One strike of a band: each symbol's image, the head moved over the
    // white before it in blanks of blankColumns (0: none).
    void appendStrike(std::string& out, const Bands& b, std::span<const Span> spans,
                      const Band& band, std::size_t blankColumns, bool& unidirectional) const;
    void appendImage(std::string& out, const Bands& b, std::size_t from, std::size_t to,
                     const Band& band) const;

    // The images of a barcode block painted over `bars` half steps.
    Bands& paintBlock(const BarcodeBlockLayout& block, int bars);
    const CodeGraphics& graphics();
    std::size_t imageOf(Bands& b, const Band& band) const;
    // A row's symbols, band by band: each band's strike (and on a 9-pin
    // head its second strike) at its place from the row's top.
    struct CodeEvent {
        int at;    // in ESC J units from the row's top
        int order; // text first, then the strikes of a band
        std::string bytes;
    };
    void strikeEvents(const RowLayout& row, std::vector<CodeEvent>& events);
    // A barcode block beside a 2D code: each band's strike and its text
    // under the bars at their places from the row's top.
    void barcodeEvents(const BarcodeBlockLayout& block, std::vector<CodeEvent>& events);

    // A text line's bytes but its runs' text: its codes, the field's blanks
    // and CR LF, made once for each line number and kept while its codes
    // stay, so that a row costs a copy and its texts.
    struct LineBytes {
        bool valid = false;
        bool refused = false, sixth = false;
        int pitch = 0;
        std::size_t field = 0;
        std::string styles;
        std::string bytes;
        std::size_t fieldAt = 0; // where the field begins in bytes
    };
    void makeLineBytes(const TextLine& line, LineBytes& kept) const;
    static void appendText(const TextLine& line, const LineBytes& kept, std::string& out);

    const PrinterProfile& profile_;
    std::string reset_;
    mutable std::array<LineBytes, 16> lineBytes_; // by line number
    std::optional<BitImageMode> mode_;
    std::optional<CodeGraphics> graphics_;
    std::map<int, Bands> bands_; // by the barcode's line
};

} // namespace tagwell

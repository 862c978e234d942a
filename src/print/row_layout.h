// The layout of one printed row: what every label across carries and where,
// worked out once from the design, the run, the stock and the head. Merge,
// serial numbers, records across and the codes' data are all settled here;
// an encoder (escp_encoder.h for the printer's own bytes) only writes what a
// layout says in its language, so a second printer language is a second
// encoder and nothing else.
#pragma once

#include "label/barcode_kind.h"
#include "print/barcode_symbol.h"
#include "print/code_matrix.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {

// One label's text on a line: placed at a column of the row's field.
struct TextRun {
    int label = 0;          // 0..3 across
    std::size_t column = 0; // from 0 in the row's field, at the line's pitch
    std::string text;       // CP437, after merge and serial numbers
};

// A printed line of text: its codes, pitch and the runs of its labels.
struct TextLine {
    int line = 1;              // 1..12 on the label
    bool sixth = false;        // spaced 1/6 inch, else 1/8
    int pitch = 0;             // 1..8; 0: an empty line (no pitch, no field)
    double cpi = 0;            // of that pitch: a column is 1/cpi inch
    bool refused = false;      // a pitch above 8: the row stops at this line
    std::string styles;        // the style letters A..T as typed
    std::size_t field = 0;     // characters of the row's field at the pitch
    std::vector<TextRun> runs; // in order; a later run overwrites an earlier where they meet
    double top = 0;            // inches from the row's top
};

// A barcode's bars on one label, in the head's bit-image columns.
struct BarcodeMark {
    int label = 0;
    std::string data;
    BarcodeModules modules;
    int labelStart = 0;  // where the label begins, in columns from the row's left
    int left = 0;        // where the symbol's quiet zone begins, the same way
    int x = 2;           // columns a module
    int quietLeft = 10;  // modules of white before the bars
    int quietRight = 10; // and after them
};

// A barcode line and the empty lines under it: the bars over `bars` half
// feed steps of the head (drawn over the first `drawn`), one symbol a label,
// and on request the data printed under them.
struct BarcodeBlockLayout {
    int line = 1;             // the barcode's line
    int lines = 1;            // with the empty lines it takes
    bool firstSixth = false;  // the spacing of its first line
    bool lastSixth = false;   // and of its last, in force after it
    int bars = 0;             // half feed steps (1/432 inch on a 9-pin head, 1/360 on a 24-pin)
    int drawn = 0;            // of those, the dots drawn (white under the rest)
    bool strikeTwice = false; // each band again 1/216 inch lower (9-pin heads)
    std::vector<BarcodeMark> symbols;  // left to right
    std::optional<TextLine> textUnder; // the last line, under the bars
    double top = 0;                    // inches from the row's top (beside a 2D code)
};

// A QR code or Data Matrix symbol on one label.
struct MatrixMark {
    int label = 0;
    std::string data; // UTF-8 as encoded
    ModuleMatrix matrix;
    long column = 0; // where its quiet zone begins, in the head's columns from the row's left
};

// What a row holds, line by line: text lines and barcode blocks in label
// order; with a 2D code, the code's line is left out of `items` and the
// symbols go in `matrices`, beside the text.
struct RowItem {
    std::optional<TextLine> text;
    std::optional<BarcodeBlockLayout> barcode;
};

enum class RunMode {
    plain,         // every label of a row a copy of the pass's record, numbered across
    recordsAcross, // consecutive records fill the labels of a row
    matrix,        // a 2D code at the edge of every label, the other lines beside it
};

struct RowLayout {
    RunMode mode = RunMode::plain;
    int labels = 1; // labels the row prints
    std::vector<RowItem> items;
    // The 2D code's rows (mode matrix): the code's line, whether it leads
    // the row, and its symbols; its dark modules begin `matrixTop` feed
    // steps below the row's top.
    int matrixLine = 0;
    std::vector<MatrixMark> matrices;
    int matrixTop = 0;
    int rowSixths = 6; // the row's pitch, 1/6 inch each
    // A refused line stops the row there: its number, 0 when none.
    int refusedLine = 0;
};

} // namespace tagwell

// The label stock the printer is loaded with: how wide a label is, how far
// apart its rows are, and how many labels stand side by side. Worked out once
// from the profile; without its keys it is the stock tagwell always knew
// (3.5 in labels on 1-inch rows, one or two across).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tagwell {

class ProfileOptions;

inline constexpr int kMaxAcross = 4;

// The liner between a row's labels and the next row's: a label is its row
// less this (15/16 inch on one-inch rows).
inline constexpr double kGapBelowLabelInches = 1.0 / 16;

struct LabelStock {
    double width = 3.5; // inches, one label
    int rowSixths = 6;  // row pitch in lines of 1/6 inch
    // Inches between labels across; none: 0, 1 or 2 blanks by pitch, the
    // rule of the original two-across stock.
    std::optional<double> gap;
    int across = 2;                   // labels side by side on the stock
    std::optional<double> lineLength; // the printer's line, inches
    bool fromKeys = false;            // the profile names a stock of its own

    // Inches from a label's top edge to its bottom edge.
    double labelHeight() const { return rowSixths / 6.0 - kGapBelowLabelInches; }

    // Characters of one label at cpi: cpi x width, halves to even; 0 for a
    // cpi of 0 or less.
    int charsPerLine(double cpi) const;
    // The columns (from 0) where labels 1..across begin at a pitch of cpi
    // and w characters a label: each at the column nearest its place on the
    // stock, never over the label before it.
    std::array<int, kMaxAcross> columns(double cpi, int w) const;

    // How many of n design lines (and the blank line that ends a row) go at
    // 1/6 inch, the rest at 1/8, for the row to take its pitch exactly; none
    // when n lines cannot make the row.
    std::optional<int> sixthLines(int lineCount) const;
    // Whether line i of n goes at 1/6 inch; a count that cannot make the row
    // keeps the original rule (lines 1 to 3).
    bool sixthLine(int lineCount, int lineNumber) const {
        auto a = sixthLines(lineCount);
        return a ? lineNumber <= *a : lineNumber <= 3;
    }
    int minLines() const;
    int maxLines() const;
    // Whether a design of n lines prints its row exactly on this stock.
    bool fits(int lineCount) const { return sixthLines(lineCount).has_value(); }

    // Inches from the left edge of the first label to the right edge of the
    // last (a gap by the original rule counts as 0.1 in).
    double stockWidth() const;
    // Inches from the left edge of the first label to that of label j (0..).
    double labelLeft(int j) const;
    // "3.5 x 1 in, 2 across" and the like.
    std::string describe() const;

    // The stock the profile's keys describe; a ProfileError for a value out
    // of range, or a stock wider than the printer's line.
    static LabelStock fromOptions(const ProfileOptions& options);
};

} // namespace tagwell

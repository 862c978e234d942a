// A page printer's stock: sheets of labels on an office printer, or a roll
// of labels in a thermal printer, a page a row. Worked out once from the
// profile's keys; the labels' width, gap, count across and row pitch are
// the label stock's own (the character grid holds on the page as on the
// dot-matrix stock), the rest is the page's.
#pragma once

#include "profile/label_stock.h"

#include <optional>
#include <string>

namespace tagwell {

struct PrinterProfile;

// A point on the page, inches from its top-left corner.
struct PagePoint {
    double x = 0;
    double y = 0;
};

struct PageStock {
    bool roll = false;    // a page a row of labels
    double pageWidth = 0; // inches
    double pageHeight = 0;
    double topMargin = 0; // to the first row's top edge
    double leftMargin = 0;
    double labelWidth = 3.5;
    double labelHeight = 1; // a label's own height
    double gapAcross = 0;   // between labels of a row
    double gapDown = 0;     // between rows of a sheet
    int across = 1;
    int down = 1; // rows a page
    // Dots per inch of the printer; none when the profile does not say.
    std::optional<int> resolution;

    int labelsPerPage() const { return across * down; }
    // The top-left corner of label j (0..across-1) of row r (0..down-1).
    PagePoint labelCorner(int row, int column) const {
        return {leftMargin + column * (labelWidth + gapAcross),
                topMargin + row * (labelHeight + gapDown)};
    }
    // "Letter, 3 x 10 labels of 2.625 x 1 in", "roll, 4 x 6 in labels".
    std::string describe() const;

    // The page stock of a page-printer profile; none for a character
    // printer's. A ProfileError for a value that does not read or labels
    // that do not fit the page.
    static std::optional<PageStock> fromProfile(const PrinterProfile& profile);
};

// Whether the profile drives a page printer (its `Page printer` key).
bool isPagePrinter(const PrinterProfile& profile);

} // namespace tagwell

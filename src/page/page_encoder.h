// The page printer's encoder: rows of labels as the layout has settled them
// (the text after merge and serial numbers, the codes and their data, their
// places) drawn on pages: a sheet of labels a page, or a row of a roll a
// page. It knows the page stock, the style letters' looks and the font;
// nothing of merge, serial numbers, records across or the codes' data.
#pragma once

#include "base/result.h"
#include "label/label_design.h"
#include "page/code_vectors.h"
#include "page/page_canvas.h"
#include "page/page_stock.h"
#include "page/style_looks.h"
#include "print/compose.h"
#include "print/row_layout.h"
#include "profile/bit_image.h"

#include <optional>
#include <string>

namespace tagwell {

struct PrinterProfile;

class PageEncoder {
  public:
    // design: the run's, for its line count and its lines' code kinds.
    PageEncoder(const PrinterProfile& profile, const PageStock& stock, const LabelDesign& design,
                PageCanvas& canvas);

    // Draws the row in the next row's place, beginning a page first when
    // none is open; a full page is ended at once.
    Status row(const RowLayout& row);
    // Ends a page that is not full (the run's last).
    Status endPage();
    bool pageOpen() const { return open_; }
    int pages() const { return canvas_.pages() + (open_ ? 1 : 0); }

  private:
    void drawText(const TextLine& line, double top, int labels);
    void drawBarcodes(const BarcodeBlockLayout& block, double rowTop);
    // A symbol's rectangles (modules from its quiet zone's corner) at x, y
    // (inches) and module size.
    void drawSymbol(const CodeVectors& v, double x, double y, double module);
    // Inches from a row's top to line n's.
    double lineTop(int n) const;
    void drawMatrices(const RowLayout& row, double rowTop);
    double labelLeft(int label) const {
        return stock_.leftMargin + label * (stock_.labelWidth + stock_.gapAcross);
    }

    const PrinterProfile& profile_;
    const LabelDesign& design_;
    PageStock stock_;
    StyleLooks looks_;
    PitchTable table_;
    std::optional<BitImageMode> head_;
    PageCanvas& canvas_;
    bool open_ = false;
    int rowOnPage_ = 0;
    std::string field_;
};

} // namespace tagwell

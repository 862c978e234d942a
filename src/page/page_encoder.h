// The page printer's encoder: rows of labels as the layout has settled them
// (the text after merge and serial numbers, the codes and their data, their
// places) drawn on pages: a sheet of labels a page, or a row of a roll a
// page. It knows the page stock, the style letters' looks and the font;
// nothing of merge, serial numbers, records across or the codes' data.
#pragma once

#include "base/result.h"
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
    PageEncoder(const PrinterProfile& profile, const PageStock& stock, PageCanvas& canvas);

    // Draws the row in the next row's place, beginning a page first when
    // none is open; a full page is ended at once.
    Status row(const RowLayout& row);
    // Ends a page that is not full (the run's last).
    Status endPage();
    bool pageOpen() const { return open_; }
    int pages() const { return canvas_.pages() + (open_ ? 1 : 0); }

  private:
    void drawText(const TextLine& line, double top, int labels);
    void drawBarcodes(const BarcodeBlockLayout& block, double top);
    void drawMatrices(const RowLayout& row, double rowTop);
    double labelLeft(int label) const {
        return stock_.leftMargin + label * (stock_.labelWidth + stock_.gapAcross);
    }

    const PrinterProfile& profile_;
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

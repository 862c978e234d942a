#include "page/page_encoder.h"

#include "profile/printer_profile.h"

#include <algorithm>

namespace tagwell {

PageEncoder::PageEncoder(const PrinterProfile& profile, const PageStock& stock, PageCanvas& canvas)
    : profile_(profile), stock_(stock), looks_(StyleLooks::fromProfile(profile)), table_(profile),
      canvas_(canvas) {
    if (auto mode = bitImageMode(profile)) head_ = *mode;
}

Status PageEncoder::row(const RowLayout& row) {
    if (!open_) {
        canvas_.beginPage(stock_.pageWidth, stock_.pageHeight);
        open_ = true;
        rowOnPage_ = 0;
        // The labels' edges, where the canvas draws them (a preview).
        for (int r = 0; r < stock_.down; ++r)
            for (int j = 0; j < stock_.across; ++j) {
                const PagePoint corner = stock_.labelCorner(r, j);
                canvas_.outline({corner.x, corner.y, stock_.labelWidth, stock_.labelHeight});
            }
    }
    const double rowTop = stock_.topMargin + rowOnPage_ * (stock_.labelHeight + stock_.gapDown);
    // Each line's top from the row's: as the layout gives it, or (where it
    // gives none) below the lines before it, each 1/6 or 1/8 inch.
    double next = 0;
    auto topOf = [&](const TextLine& line) {
        const double top = line.top > 0 ? line.top : next;
        next = top + (line.sixth ? 1 / 6.0 : 1 / 8.0);
        return top;
    };
    for (const RowItem& item : row.items) {
        if (item.text) drawText(*item.text, rowTop + topOf(*item.text), row.labels);
        if (item.barcode) {
            drawBarcodes(*item.barcode, rowTop + next);
            if (item.barcode->textUnder)
                drawText(*item.barcode->textUnder, rowTop + topOf(*item.barcode->textUnder),
                         row.labels);
        }
    }
    drawMatrices(row, rowTop);
    if (++rowOnPage_ < stock_.down) return {};
    return endPage();
}

Status PageEncoder::endPage() {
    if (!open_) return {};
    open_ = false;
    return canvas_.endPage();
}

void PageEncoder::drawText(const TextLine& line, double top, int labels) {
    if (line.pitch < 1 || line.runs.empty()) return;
    // The row's field as the character printer gets it: later runs over
    // earlier ones, nothing past its end.
    field_.assign(line.field, ' ');
    for (const TextRun& run : line.runs) {
        if (run.column >= field_.size()) continue;
        const std::size_t n = std::min(run.text.size(), field_.size() - run.column);
        field_.replace(run.column, n, run.text, 0, n);
    }
    // Each label's part of the field, from its first column to the next
    // label's, at that label's place on the page.
    const Look look = looks_.of(line.styles);
    const int across = std::clamp(labels, 1, stock_.across);
    for (int j = 0; j < stock_.across; ++j) {
        const auto begin = static_cast<std::size_t>(table_.labelAt(line.pitch, j));
        if (begin >= field_.size()) break;
        const std::size_t end =
            j + 1 < stock_.across
                ? std::min(field_.size(),
                           static_cast<std::size_t>(table_.labelAt(line.pitch, j + 1)))
                : field_.size();
        if (j >= across && field_.find_first_not_of(' ', begin) >= end) continue;
        PageText text;
        text.x = labelLeft(j);
        text.y = top;
        text.cpi = line.cpi;
        text.lineHeight = line.sixth ? 1 / 6.0 : 1 / 8.0;
        text.look = look;
        text.text = std::string_view(field_).substr(begin, end - begin);
        canvas_.text(text);
    }
}

void PageEncoder::drawBarcodes(const BarcodeBlockLayout&, double) {}

void PageEncoder::drawMatrices(const RowLayout&, double) {}

} // namespace tagwell

#include "page/page_encoder.h"

#include "label/line_kind.h"
#include "print/code_line.h"
#include "profile/printer_profile.h"

#include <algorithm>

namespace tagwell {

PageEncoder::PageEncoder(const PrinterProfile& profile, const PageStock& stock,
                         const LabelDesign& design, PageCanvas& canvas)
    : profile_(profile), design_(design), stock_(stock), looks_(StyleLooks::fromProfile(profile)),
      table_(profile), canvas_(canvas) {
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
    for (const RowItem& item : row.items) {
        if (item.text) drawText(*item.text, rowTop + lineTop(item.text->line), row.labels);
        if (item.barcode) {
            drawBarcodes(*item.barcode, rowTop);
            if (const auto& under = item.barcode->textUnder)
                drawText(*under, rowTop + lineTop(under->line), row.labels);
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

double PageEncoder::lineTop(int n) const {
    // The stock's grid: the first lines at 1/6 inch, the rest at 1/8.
    double top = 0;
    for (int k = 1; k < n; ++k)
        top += profile_.stock.sixthLine(design_.lineCount, k) ? 1 / 6.0 : 1 / 8.0;
    return top;
}

void PageEncoder::drawSymbol(const CodeVectors& v, double x, double y, double module) {
    for (const ModuleRect& r : v.rects)
        canvas_.fill({x + r.x * module, y + r.y * module, r.width * module, r.height * module});
}

void PageEncoder::drawBarcodes(const BarcodeBlockLayout& block, double rowTop) {
    if (!head_ || block.symbols.empty()) return;
    auto kind = lineKindOf(design_, block.line);
    if (!kind || !kind->barcode) return;
    SymbolSpec spec{kind->barcode->symbology, CodeKind::qr, 'M', 0};
    const double module = nominalModule(spec, stock_.resolution);
    const double dpi = head_->dpi;
    // The bars as tall as the printer's, from the top of their line.
    const double height = block.drawn / (2.0 * head_->feedsPerInch());
    spec.barModules = height / module;
    const double top = snapToDots(rowTop + lineTop(block.line), stock_.resolution);
    for (const BarcodeMark& mark : block.symbols) {
        auto v = codeVectors(spec, mark.data);
        if (!v) continue; // the layout encoded it: the same data encodes again
        const double labelLeft = this->labelLeft(mark.label);
        const double printed =
            (mark.modules.width + mark.quietLeft + mark.quietRight) * mark.x / dpi;
        const double from = (mark.left - mark.labelStart) / dpi;
        // At the label's edge where the printer's starts there, else on
        // the printer's symbol's middle; inside the label either way.
        double x = mark.left == mark.labelStart ? from : from + (printed - v->width * module) / 2;
        x = std::clamp(x, 0.0, std::max(0.0, stock_.labelWidth - v->width * module));
        drawSymbol(*v, snapToDots(labelLeft + x, stock_.resolution), top, module);
    }
}

void PageEncoder::drawMatrices(const RowLayout& row, double rowTop) {
    if (!head_ || row.matrices.empty() || row.matrixLine < 1) return;
    auto kind = lineKindOf(design_, row.matrixLine);
    if (!kind || !kind->code) return;
    const MatrixKind* code = &*kind->code;
    const SymbolSpec spec{std::nullopt, code->kind, code->level, 0};
    const double module = nominalModule(spec, stock_.resolution);
    const double dpi = head_->dpi;
    for (const MatrixMark& mark : row.matrices) {
        auto v = codeVectors(spec, mark.data);
        if (!v) continue;
        // Its quiet zone where the printer's begins; its dark modules from
        // where the printer's begin, the quiet zone above them.
        const double quiet = mark.matrix.quietZone() * module;
        const double left = stock_.leftMargin + static_cast<double>(mark.column) / dpi;
        const double top = rowTop + static_cast<double>(row.matrixTop) / head_->feedsPerInch();
        const double labelLeft = this->labelLeft(mark.label);
        double x =
            std::clamp(left, labelLeft,
                       std::max(labelLeft, labelLeft + stock_.labelWidth - v->width * module));
        drawSymbol(*v, snapToDots(x, stock_.resolution),
                   snapToDots(std::max(rowTop, top - quiet), stock_.resolution), module);
    }
}

} // namespace tagwell

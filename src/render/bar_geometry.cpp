#include "render/bar_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tagwell {

namespace {

// Ink this strong or more is a dot; below white, paper showing through.
constexpr int kInk = 128;
constexpr int kWhite = 64;

std::string inches(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f in", v);
    return buf;
}

struct InkReader {
    const RenderedPicture& pic;
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= pic.image.width || pic.ink.empty()) return 0;
        std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.image.width) +
                        static_cast<std::size_t>(x);
        return k < pic.ink.size() ? pic.ink[k] : 0;
    }
    double inchX(int px) const { return (px + 0.5) / pic.layout.dpi - kLinerMarginInches; }
    double inchY(int py) const { return (py + 0.5) / pic.layout.dpi - kTopMarginInches; }
};

// Where a symbol's label lies, inches from the first label's corner.
struct LabelBox {
    double left, top, right, bottom;
};
LabelBox labelOf(const RenderedPicture& pic, const SymbolArea& s) {
    const StockLayout& l = pic.layout;
    const double left = s.column * l.acrossPitch;
    const double top = static_cast<double>(s.row - 1) * l.rowPitch;
    return {left, top, left + l.labelWidth, top + l.labelHeight};
}

// A dot's edge lies a little off the module's, and the picture's grid adds
// a pixel.
constexpr double kEdgeSlack = 0.004;

// The pixel box of a symbol's ink: the pixels of the box given that are ink.
PixelBox inkBox(const RenderedPicture& pic, const SymbolArea& symbol) {
    const InkReader ink{pic};
    const PixelBox box = pixelBox(pic, symbol.inches, 0.02);
    PixelBox out{box.x1, box.y1, box.x0, box.y0};
    for (int py = box.y0; py < box.y1; ++py)
        for (int px = box.x0; px < box.x1; ++px)
            if (ink.at(px, py) >= kInk) {
                out.x0 = std::min(out.x0, px);
                out.y0 = std::min(out.y0, py);
                out.x1 = std::max(out.x1, px + 1);
                out.y1 = std::max(out.y1, py + 1);
            }
    return out;
}

// The quiet zones of a barcode whose bars fill box.
void checkQuietZones(const RenderedPicture& pic, const SymbolArea& symbol, const PixelBox& box,
                     double x, double leftModules, double rightModules, BarCheck& out) {
    const InkReader ink{pic};
    // The quiet zones: white beside every pixel row of the symbol, and on
    // the label (the liner beside it is white too, but moves).
    const LabelBox label = labelOf(pic, symbol);
    for (int side = 0; side < 2; ++side) {
        const double modules = side == 0 ? leftModules : rightModules;
        const int quiet = static_cast<int>(std::lround(modules * x * pic.layout.dpi));
        const int from = side == 0 ? box.x0 - quiet : box.x1;
        const int to = side == 0 ? box.x0 : box.x1 + quiet;
        const double edge = side == 0 ? symbol.inches.left - modules * x - label.left
                                      : label.right - symbol.inches.right - modules * x;
        if (edge < -kEdgeSlack)
            out.faults.push_back(std::string("the quiet zone ") + (side == 0 ? "left" : "right") +
                                 " of the bars runs " + inches(-edge) + " off the label");
        bool found = false;
        for (int py = box.y0; py < box.y1 && !found; ++py)
            for (int px = std::max(0, from); px < std::min(to, pic.image.width) && !found; ++px)
                if (ink.at(px, py) >= kWhite) {
                    out.faults.push_back(std::string("ink in the quiet zone ") +
                                         (side == 0 ? "left" : "right") + " of the bars, at " +
                                         inches(ink.inchX(px)) + ", " + inches(ink.inchY(py)));
                    found = true;
                }
    }
}

// A box with no ink is the fault named.
bool isEmpty(const PixelBox& box, const char* fault, BarCheck& out) {
    if (box.x1 > box.x0) return false;
    out.faults.emplace_back(fault);
    return true;
}

} // namespace

BarCheck checkBars(const RenderedPicture& pic, const SymbolArea& symbol, double x,
                   double leftModules, double rightModules) {
    BarCheck out;
    const InkReader ink{pic};
    const PixelBox box = pixelBox(pic, symbol.inches, 0);
    const int height = box.y1 - box.y0;
    if (height <= 0 || box.x1 <= box.x0) {
        out.faults.push_back("no bars");
        return out;
    }
    // Bars: runs of columns that are ink for most of the symbol's height.
    std::vector<std::pair<int, int>> bars;
    for (int px = box.x0; px < box.x1; ++px) {
        int dark = 0;
        for (int py = box.y0; py < box.y1; ++py)
            dark += ink.at(px, py) >= kInk;
        if (dark * 2 < height) continue;
        if (!bars.empty() && bars.back().second == px - 1)
            bars.back().second = px;
        else
            bars.emplace_back(px, px);
    }
    // Down the middle of each bar, from its top to its bottom: no white.
    // The top and bottom are those of the dots' centres, a radius in.
    const int inset = std::max(1, static_cast<int>(std::lround(pic.layout.dpi / 144.0)));
    for (const auto& [b0, b1] : bars) {
        const int mid = (b0 + b1) / 2;
        for (int py = box.y0 + inset; py < box.y1 - inset; ++py)
            if (ink.at(mid, py) < kWhite) {
                out.faults.push_back("a seam: the bar at " + inches(ink.inchX(mid)) +
                                     " is white at " + inches(ink.inchY(py)));
                break;
            }
    }
    checkQuietZones(pic, symbol, box, x, leftModules, rightModules, out);
    return out;
}

BarCheck checkWideToNarrow(const RenderedPicture& pic, const SymbolArea& symbol, double minRatio) {
    BarCheck out;
    const InkReader ink{pic};
    const PixelBox box = inkBox(pic, symbol);
    if (isEmpty(box, "no bars", out)) return out;
    // The runs of ink and of white along the middle, between the first bar
    // and the last.
    const int py = (box.y0 + box.y1) / 2;
    auto dark = [&](int px) { return ink.at(px, py) >= kInk; };
    int first = box.x0, last = box.x1 - 1;
    while (first < last && !dark(first))
        ++first;
    while (last > first && !dark(last))
        --last;
    std::vector<int> runs[2]; // white, ink
    int start = first;
    for (int px = first + 1; px <= last + 1; ++px)
        if (px > last || dark(px) != dark(start)) {
            runs[dark(start) ? 1 : 0].push_back(px - start);
            start = px;
        }
    const char* names[2] = {"spaces", "bars"};
    for (int k = 0; k < 2; ++k) {
        const auto [lo, hi] = std::minmax_element(runs[k].begin(), runs[k].end());
        if (lo == runs[k].end() || *hi * 10 < *lo * 13) {
            out.faults.push_back(std::string("no wide ") + names[k] + " told from narrow ones");
            continue;
        }
        // Narrow and wide are the runs nearer the least and the most.
        double sum[2] = {}, count[2] = {};
        for (int r : runs[k]) {
            const int wide = 2 * r > *lo + *hi ? 1 : 0;
            sum[wide] += r;
            ++count[wide];
        }
        const double ratio = (sum[1] / count[1]) / (sum[0] / count[0]);
        if (ratio < minRatio) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "the wide %s measure %.2f times the narrow, under %.2f",
                          names[k], ratio, minRatio);
            out.faults.push_back(buf);
        }
    }
    return out;
}

BarCheck checkCodeMargins(const RenderedPicture& pic, const SymbolArea& symbol, double across,
                          double down, double margin) {
    BarCheck out;
    const InkReader ink{pic};
    const PixelBox box = inkBox(pic, symbol);
    if (isEmpty(box, "no symbol", out)) return out;
    const double dpi = pic.layout.dpi;
    const double left = box.x0 / dpi - kLinerMarginInches,
                 right = box.x1 / dpi - kLinerMarginInches;
    const double top = box.y0 / dpi - kTopMarginInches, bottom = box.y1 / dpi - kTopMarginInches;
    const LabelBox label = labelOf(pic, symbol);
    const double toLeft = left - label.left, toRight = label.right - right;
    const double edge = std::min(toLeft, toRight);
    if (edge < across + margin - kEdgeSlack)
        out.faults.push_back("the symbol stands " + inches(edge) + " from the label's " +
                             (toLeft < toRight ? "left" : "right") + " edge, under " +
                             inches(across + margin) + " (its quiet zone and " + inches(margin) +
                             ")");
    const double above = top - label.top, below = label.bottom - bottom;
    if (std::min(above, below) < down - kEdgeSlack)
        out.faults.push_back("the quiet zone " + std::string(above < below ? "above" : "below") +
                             " the symbol leaves the label: " + inches(std::min(above, below)) +
                             " of " + inches(down));
    // Where each band lands, 1/216 inch either way.
    if (std::fabs(above - below) > 2.0 / 216 + 2 * kEdgeSlack)
        out.faults.push_back("the symbol is not centred in the label's height: " + inches(above) +
                             " above, " + inches(below) + " below");
    // Its quiet zone white, beyond the faint edge of the dots around it.
    const int edgePx = static_cast<int>(std::lround(kEdgeSlack * dpi)) + 1;
    const auto qx = static_cast<int>(std::lround(across * dpi)) - 1;
    const auto qy = static_cast<int>(std::lround(down * dpi)) - 1;
    for (int py = box.y0 - qy; py < box.y1 + qy; ++py)
        for (int px = box.x0 - qx; px < box.x1 + qx; ++px)
            if ((px < box.x0 - edgePx || px >= box.x1 + edgePx || py < box.y0 - edgePx ||
                 py >= box.y1 + edgePx) &&
                ink.at(px, py) >= kWhite) {
                out.faults.push_back("ink in the quiet zone at " + inches(ink.inchX(px)) + ", " +
                                     inches(ink.inchY(py)));
                return out;
            }
    return out;
}

BarCheck checkRowPitch(const RenderedPicture& pic) {
    BarCheck out;
    // Each row's symbols in order down and across, against the first row's.
    std::map<long, std::vector<const SymbolArea*>> rows;
    for (const SymbolArea& s : pic.symbols)
        rows[s.row].push_back(&s);
    if (rows.empty()) return out;
    auto order = [](const SymbolArea* a, const SymbolArea* b) {
        return a->column != b->column ? a->column < b->column : a->inches.top < b->inches.top;
    };
    for (auto& [row, list] : rows)
        std::sort(list.begin(), list.end(), order);
    const long firstRow = rows.begin()->first;
    const auto& first = rows.begin()->second;
    // A band lands up to 1/216 inch from where it is commanded; a pixel more
    // for the picture's grid.
    const double slack = 1.0 / 216 + 1.0 / pic.layout.dpi;
    for (const auto& [row, list] : rows) {
        if (list.size() != first.size()) {
            out.faults.push_back("row " + std::to_string(row) + " shows " +
                                 std::to_string(list.size()) + " symbols, row " +
                                 std::to_string(firstRow) + " " + std::to_string(first.size()));
            continue;
        }
        for (std::size_t k = 0; k < list.size(); ++k) {
            double drift = list[k]->inches.top - first[k]->inches.top -
                           static_cast<double>(row - firstRow) * pic.layout.rowPitch;
            if (std::fabs(drift) > slack)
                out.faults.push_back("row " + std::to_string(row) + " lies " + inches(drift) +
                                     " from where the row pitch puts it");
        }
    }
    return out;
}

} // namespace tagwell

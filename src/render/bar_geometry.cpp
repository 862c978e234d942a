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

} // namespace

BarCheck checkBars(const RenderedPicture& pic, const SymbolArea& symbol, double x,
                   double quietModules) {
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
    // The quiet zones: white beside every pixel row of the symbol.
    const int quiet = static_cast<int>(std::lround(quietModules * x * pic.layout.dpi));
    for (int side = 0; side < 2; ++side) {
        const int from = side == 0 ? box.x0 - quiet : box.x1;
        const int to = side == 0 ? box.x0 : box.x1 + quiet;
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
            double drift =
                list[k]->inches.top - first[k]->inches.top - static_cast<double>(row - firstRow);
            if (std::fabs(drift) > slack)
                out.faults.push_back("row " + std::to_string(row) + " lies " + inches(drift) +
                                     " from where an inch a row puts it");
        }
    }
    return out;
}

} // namespace tagwell

/*
 * Keeps the screen as one row-major array of cells, with a cursor counted from 1. The current
 * colours apply only to cells written or blanked later. Each mutator raises the generation, even
 * if nothing visible changed, so a renderer can compare that number alone.
 */
#include "console/screen_model.h"

#include <algorithm>

namespace tagwell {

void ScreenModel::clear() {
    Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    cells_.fill(blank);
    row_ = 1;
    col_ = 1;
    ++generation_;
}

void ScreenModel::placeCursor(int row, int col) {
    row_ = std::clamp(row, 1, kRows);
    col_ = std::clamp(col, 1, kCols);
    ++generation_;
}

void ScreenModel::setColors(int fg, std::optional<int> bg, std::optional<int> border) {
    fg_ = fg & 15;
    if (bg) bg_ = *bg & 15;
    if (border) border_ = *border & 15;
    ++generation_;
}

void ScreenModel::print(std::string_view bytes) {
    for (char c : bytes) {
        Cell& cell = cells_[static_cast<std::size_t>((row_ - 1) * kCols + (col_ - 1))];
        cell = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(fg_),
                    static_cast<std::uint8_t>(bg_)};
        // At row 25, column 80 neither branch runs: the cursor stays put and each further byte
        // overwrites that last cell.
        if (col_ < kCols) {
            ++col_;
        } else if (row_ < kRows) {
            col_ = 1;
            ++row_;
        }
    }
    ++generation_;
}

void ScreenModel::endLine() {
    col_ = 1;
    if (row_ < kRows) ++row_;
    ++generation_;
}

const Cell& ScreenModel::cell(int row, int col) const {
    // Clamping keeps the index inside the array: row 30, column 0 reads row 25, column 1, which is
    // index 1920.
    row = std::clamp(row, 1, kRows);
    col = std::clamp(col, 1, kCols);
    return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

std::string ScreenModel::text(int row, int col, int len) const {
    std::string out;
    for (int c = col; c < col + len && c <= kCols; ++c)
        out.push_back(static_cast<char>(cell(row, c).ch));
    return out;
}

} // namespace tagwell

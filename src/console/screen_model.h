// The 80x25 text screen: cells of CP437 byte and DOS colours, the cursor and
// the current colours. Both consoles keep one and the tests read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// How the cursor shows: visible or hidden, and the scan lines of its cell from
// top to bottom (one line is the overwrite shape, several the insert shape).
struct CursorShape {
    bool visible = true;
    int top = 7;
    int bottom = 7;
    constexpr bool block() const { return top < bottom; }
    friend constexpr bool operator==(CursorShape, CursorShape) = default;
};

class ScreenModel {
  public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;

    // Blanks every cell in the current colours; cursor to row 1, column 1.
    void clear();
    // Rows and columns from 1; out-of-range values are clamped to the screen.
    void placeCursor(int row, int col);
    void setCursorShape(CursorShape shape) {
        cursor_ = shape;
        ++generation_;
    }
    void setColors(int fg, std::optional<int> bg, std::optional<int> border);
    // Writes bytes at the cursor; a full row wraps to the next one. The screen
    // never scrolls: past the last cell the cursor stays on the last row.
    void print(std::string_view bytes);
    // The cursor to the start of the next row (it stays on the last row).
    void endLine();

    const Cell& cell(int row, int col) const;
    // The bytes of a row, or of columns [col, col + len) of it.
    std::string text(int row, int col = 1, int len = kCols) const;

    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    CursorShape cursorShape() const { return cursor_; }
    int fg() const { return fg_; }
    int bg() const { return bg_; }
    int border() const { return border_; }

    // Counts changes so that a renderer can skip unchanged frames.
    std::uint64_t generation() const { return generation_; }

  private:
    std::array<Cell, kRows * kCols> cells_{};
    int row_ = 1;
    int col_ = 1;
    CursorShape cursor_;
    int fg_ = 7;
    int bg_ = 0;
    int border_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace tagwell

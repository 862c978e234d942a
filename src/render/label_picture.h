// The picture of the label stock: the liner with its tractor holes, the
// labels' outlines, the characters as a dot-matrix head prints them, and a
// legend below.
#pragma once

#include "render/psf_font.h"
#include "render/stream_reader.h"
#include "textio/result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tagwell {

// The stock: labels 3.5 in wide and 15/16 in tall, one inch from row to row;
// two across, the second starts 3.6 in from the first (where a two-across
// line's right label begins at every pitch).
inline constexpr double kLabelHeightInches = 15.0 / 16;
inline constexpr double kAcrossPitchInches = 3.6;
inline constexpr double kLinerMarginInches = 0.5; // tractor strip, each side
inline constexpr double kTopMarginInches = 1.0 / 16;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGB, row after row

    std::uint32_t at(int x, int y) const; // 0xRRGGBB
};

struct StockLayout {
    int dpi = 200;
    int across = 1;
    long labelRows = 1; // rows of labels drawn
    // Pixel position of a point given in inches from the first label's corner.
    int px(double x) const;
    int py(double y) const;
};

// A legend line; warning lines are drawn in the warning colour.
struct LegendLine {
    std::string text; // CP437
    bool warning = false;
};

class LabelPicture {
  public:
    LabelPicture(const GlyphSet& glyphs, StockLayout layout);

    // Fails when the picture would be too large to hold.
    static Status checkSize(const StockLayout& layout, std::size_t legendLines);

    // Draws one character; true when it lies inside its label (a blank is
    // always inside). Characters off the picture are not drawn, nor any once
    // the stock holds several times the dots of the boldest run (a stream
    // that prints one spot over and over).
    bool print(const Placement& p);
    // False when characters were left undrawn for that reason.
    bool drawnWhole() const { return !cut_; }
    // The finished picture with the legend below the stock.
    RgbImage finish(const std::vector<LegendLine>& legend) const;

  private:
    struct Dot {
        double x, y; // inches
    };
    struct Bounds {
        double minX, maxX, minY, maxY; // of the dot centres, inches
    };
    void dotsOf(const Placement& p, std::vector<Dot>& out) const;
    static Bounds boundsOf(const std::vector<Dot>& dots); // of dots not empty
    bool inside(const Placement& p, const Bounds& b) const;
    // The bounds of a character's dots from its corner; none for a blank.
    const std::optional<Bounds>& shapeOf(const Placement& p);
    void stamp(std::vector<std::uint8_t>& layer, double x, double y) const;
    // The liner with its tractor holes, and the labels outlined on it.
    void drawStock(RgbImage& img) const;
    // The dots over the stock, the warning ones in their own colour.
    void drawInk(RgbImage& img) const;

    const GlyphSet& glyphs_;
    StockLayout layout_;
    int width_;
    int stockHeight_;
    double dotRadius_; // pixels
    std::vector<std::uint8_t> ink_;
    std::vector<std::uint8_t> warn_;
    std::uint64_t dotsLeft_; // dots that may still be stamped
    bool cut_ = false;
    mutable std::vector<Dot> dots_;
    std::map<std::tuple<std::uint8_t, std::uint16_t, double>, std::optional<Bounds>> shapes_;
};

// Writes the picture as a PNG file (libpng).
Status writePng(const RgbImage& image, const std::filesystem::path& path);
// Reads a PNG file, for comparing pictures.
Result<RgbImage> readPng(const std::filesystem::path& path);

} // namespace tagwell

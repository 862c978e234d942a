// The picture of the label stock: the liner with its tractor holes, the
// labels' outlines, the characters as a dot-matrix head prints them, and a
// legend below.
#pragma once

#include "base/result.h"
#include "profile/label_stock.h"
#include "render/psf_font.h"
#include "render/stream_reader.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tagwell {

// The original stock: two across, the second label starts 3.6 in from the
// first (where a two-across line's right label begins at every pitch). The
// picture begins with the liner's gap above the first row.
inline constexpr double kAcrossPitchInches = 3.6;
inline constexpr double kLinerMarginInches = 0.5; // tractor strip, each side
inline constexpr double kTopMarginInches = kGapBelowLabelInches;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGB, row after row

    std::uint32_t at(int x, int y) const; // 0xRRGGBB
};

// The paper of a band of bit image lands up to 1/216 inch below where the
// stream puts it (the slack of the platen and the tractor, drifting slowly
// down the stock), the same amount
// for the same position: in inches, for a position given in inches.
double bandLanding(double y);

// A box on the stock in inches, from the first label's corner.
struct InkArea {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// A dot's place, inches from the first label's corner.
struct InkDot {
    double x, y;
    double size = 1; // of the needle's dot: less for the ink between two dots
};
// The dots a bit image prints, where its band lands.
void imageDots(const BitImage& image, std::vector<InkDot>& out);
// Adds a round dot (centre and radius in pixels) to a layer of ink of
// width x height pixels, one pass of the ribbon.
void stampDot(std::uint8_t* layer, int width, int height, double cx, double cy, double r);

struct StockLayout {
    int dpi = 200;
    int across = 1;
    long labelRows = 1; // rows of labels drawn
    // Inches: one label, from row to row and from label to label across.
    double labelWidth = 3.5;
    double labelHeight = LabelStock().labelHeight();
    double rowPitch = 1;
    double acrossPitch = kAcrossPitchInches;
    // The stock's measures, the rest as given.
    static StockLayout of(const LabelStock& stock, int dpi, int across, long labelRows);
    // Pixel position of a point given in inches from the first label's corner.
    int px(double x) const;
    int py(double y) const;
};

// A legend line; warning lines are drawn in the warning colour.
struct LegendLine {
    std::string text; // bytes of the profile's table
    bool warning = false;
};

class LabelPicture {
  public:
    // dosGlyphs: those of 437, for characters printed before the profile's
    // table was selected (the glyphs' own table where there are none).
    LabelPicture(const GlyphSet& glyphs, StockLayout layout, const GlyphSet* dosGlyphs = nullptr);

    // Fails when the picture would be too large to hold.
    static Status checkSize(const StockLayout& layout, std::size_t legendLines);

    // Draws one character; true when it lies inside its label (a blank is
    // always inside). Characters off the picture are not drawn, nor any once
    // the stock holds several times the dots of the boldest run (a stream
    // that prints one spot over and over).
    bool print(const Placement& p);
    // Draws a bit image's dots as the needles print them, each band landing
    // where bandLanding says; true when every dot lies inside its label.
    // The dots it covers, in inches (centres widened by a dot's radius),
    // go to box when it prints any.
    bool print(const BitImage& image, InkArea* box = nullptr);
    // False when characters were left undrawn for that reason.
    bool drawnWhole() const { return !cut_; }
    const StockLayout& layout() const { return layout_; }
    int width() const { return width_; } // pixels
    // The ink alone over the stock (0 paper, 255 full ink), red dots too: what
    // a scanner tells from the paper.
    std::vector<std::uint8_t> inkLayer() const;
    // The finished picture with the legend below the stock.
    RgbImage finish(const std::vector<LegendLine>& legend) const;

  private:
    using Dot = InkDot;
    struct Bounds {
        double minX, maxX, minY, maxY; // of the dot centres, inches
    };
    void dotsOf(const Placement& p, std::vector<Dot>& out) const;
    static Bounds boundsOf(const std::vector<Dot>& dots); // of dots not empty
    bool inside(const Placement& p, const Bounds& b) const;
    // The bounds of a character's dots from its corner; none for a blank.
    const std::optional<Bounds>& shapeOf(const Placement& p);
    bool inside(long label, const Bounds& b) const;
    void stamp(std::vector<std::uint8_t>& layer, double x, double y, double radius) const;
    // Stamps dots_ (radius in pixels) while the budget lasts.
    void stampDots(bool in, double radius);
    // The liner with its tractor holes, and the labels outlined on it.
    void drawStock(RgbImage& img) const;
    // The dots over the stock, the warning ones in their own colour.
    void drawInk(RgbImage& img) const;

    const GlyphSet& glyphsOf(const Placement& p) const {
        return p.dosTable && dosGlyphs_ ? *dosGlyphs_ : glyphs_;
    }

    const GlyphSet& glyphs_;
    const GlyphSet* dosGlyphs_;
    StockLayout layout_;
    int width_;
    int stockHeight_;
    double dotRadius_; // pixels
    std::vector<std::uint8_t> ink_;
    std::vector<std::uint8_t> warn_;
    std::uint64_t dotsLeft_; // dots that may still be stamped
    bool cut_ = false;
    mutable std::vector<Dot> dots_;
    std::map<std::tuple<std::uint8_t, bool, std::uint16_t, double>, std::optional<Bounds>> shapes_;
};

// Writes the picture as a PNG file (libpng).
Status writePng(const RgbImage& image, const std::filesystem::path& path);
// Reads a PNG file, for comparing pictures.
Result<RgbImage> readPng(const std::filesystem::path& path);

} // namespace tagwell

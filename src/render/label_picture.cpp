#include "render/label_picture.h"

#include "profile/printer_profile.h"
#include "textio/replace_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tagwell {

namespace {

constexpr std::uint32_t kLiner = 0xE2DCC6;
constexpr std::uint32_t kLabel = 0xFFFFFF;
constexpr std::uint32_t kOutline = 0x9C968A;
constexpr std::uint32_t kHole = 0x5E5E5E;
constexpr std::uint32_t kInk = 0x1C1C2A;
constexpr std::uint32_t kWarn = 0xD42020;
constexpr std::uint32_t kLegendPaper = 0xF6F6F6;
constexpr std::uint32_t kLegendText = 0x202020;

constexpr double kDotPitch = 1.0 / 72;    // the head's wires, one row apart
constexpr double kWireRadius = 0.55 / 72; // a dot a little wider than its row
// The ink that joins two dots of a needle that touch: narrower than a dot, so
// that the rows of needles stay apart.
constexpr double kJoinSize = 0.8;
constexpr double kEdgeSlack = 0.02; // registration of the stock in the tractor
constexpr double kEmphasisShift = 1.0 / 120;
constexpr double kStrikeShift = 1.0 / 216;
constexpr double kSlant = 0.25;     // italic: run across per row up
constexpr double kSmallScale = 0.6; // superscript and subscript height
// As RGB this many pixels take 120 MB, besides a byte for each stock pixel in both ink layers.
constexpr double kMaxPixels = 40e6;
constexpr std::uint8_t kPassInk = 210; // one pass of the ribbon
// Strikes per column of a character (one every 1/100 inch) and dots of an
// underline: bounded for a pitch of absurd width.
constexpr double kMaxStrikes = 4;
constexpr double kMaxRuleDots = 256;
// Seven lines of full blocks at 20 cpi, emphasised, double-strike, tall and
// underlined, two across, put about 48,000 dots on a square inch of stock;
// past this the stream overprints, and drawing on would only cost time.
constexpr double kDotsPerSquareInch = 200000;
// Kinds of character (byte, style, width) whose shape is kept.
constexpr std::size_t kMaxShapes = 4096;

// Whole multiples keep the font's pixels square: 200 dpi gives 2, and anything under 150 dpi gives
// 1, never 0.
int legendScale(int dpi) {
    return std::max(1, static_cast<int>(std::lround(dpi / 100.0)));
}

double labelsWidth(const StockLayout& l) {
    return (l.across - 1) * l.acrossPitch + l.labelWidth;
}

int pictureWidth(const StockLayout& l) {
    return static_cast<int>(std::lround((2 * kLinerMarginInches + labelsWidth(l)) * l.dpi));
}

int stockHeight(const StockLayout& l) {
    return static_cast<int>(
        std::lround((kTopMarginInches + static_cast<double>(l.labelRows) * l.rowPitch) * l.dpi));
}

// Draws into an image it does not own. fill and disc clip to the image; set does not, so a direct
// caller must pass a pixel inside it.
struct Canvas {
    RgbImage& img;
    // x1 and y1 are exclusive, so rectangles that share an edge value meet without overlapping.
    void fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, img.width), y1 = std::min(y1, img.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                set(x, y, c);
    }
    void set(int x, int y, std::uint32_t c) {
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                         static_cast<std::size_t>(x)) *
                        3;
        img.pixels[i] = static_cast<std::uint8_t>(c >> 16);
        img.pixels[i + 1] = static_cast<std::uint8_t>(c >> 8);
        img.pixels[i + 2] = static_cast<std::uint8_t>(c);
    }
    void disc(double cx, double cy, double r, std::uint32_t c) {
        // The loops cover a box slightly larger than the disc; the distance from each pixel's
        // centre decides what is painted.
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
                if (x >= 0 && y >= 0 && x < img.width && y < img.height &&
                    std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r)
                    set(x, y, c);
    }
};

// Adding 127 rounds to the nearest value. Alpha 0 returns under unchanged and 255 returns over,
// which lets drawInk apply both layers without testing each.
std::uint8_t blend(std::uint8_t under, std::uint8_t over, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

// The legend's lettering: the font scaled to the dpi, in a margin.
struct LegendLayout {
    int scale;
    int charW;
    int lineH;
    int pad;
    int perLine; // characters that fit across the picture
};

LegendLayout legendLayout(const GlyphSet& glyphs, int dpi, int width) {
    LegendLayout lay{};
    lay.scale = legendScale(dpi);
    lay.charW = glyphs.width * lay.scale;
    lay.lineH = (glyphs.height + 4) * lay.scale;
    lay.pad = 6 * lay.scale;
    // With 8-pixel glyphs at 200 dpi a character is 16 pixels wide, so a 900-pixel picture fits
    // (900 - 24) / 16 = 54. The minimum of 1 guarantees that wrapLegend makes progress on every
    // turn.
    lay.perLine = std::max(1, (width - 2 * lay.pad) / lay.charW);
    return lay;
}

// Long legend lines wrap at blanks.
std::vector<LegendLine> wrapLegend(const std::vector<LegendLine>& legend, int perLine) {
    std::vector<LegendLine> lines;
    for (const LegendLine& l : legend) {
        std::string_view rest = l.text;
        while (rest.size() > static_cast<std::size_t>(perLine)) {
            // The search includes the position just past a full line, so "hello world" at 5 per
            // line breaks into "hello" and "world". With no blank, or only one at the very start,
            // the text is cut at the full width.
            std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(perLine));
            if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(perLine);
            lines.push_back({std::string(rest.substr(0, cut)), l.warning});
            rest.remove_prefix(cut);
            while (!rest.empty() && rest[0] == ' ')
                rest.remove_prefix(1);
        }
        // The remainder is added even when empty, so a legend entry without text still takes up a
        // line.
        lines.push_back({std::string(rest), l.warning});
    }
    return lines;
}

// The legend's paper below the stock from top on, and its lines on it.
void drawLegend(RgbImage& img, int top, const GlyphSet& glyphs, const LegendLayout& lay,
                const std::vector<LegendLine>& lines) {
    const int s = lay.scale;
    Canvas cv{img};
    cv.fill(0, top, img.width, img.height, kLegendPaper);
    int y = top + lay.pad;
    for (const LegendLine& l : lines) {
        int x = lay.pad;
        for (char ch : l.text) {
            // char may be signed; without the cast, CP437 bytes from 128 up would become negative
            // indexes.
            auto b = static_cast<std::uint8_t>(ch);
            // Each font pixel becomes a square of s by s. The offset of 2 * s centres the glyph in
            // lineH, which allows four font rows more than the glyph needs.
            for (int gy = 0; gy < glyphs.height; ++gy)
                for (int gx = 0; gx < glyphs.width; ++gx)
                    if (glyphs.pixel(b, gx, gy))
                        cv.fill(x + gx * s, y + 2 * s + gy * s, x + (gx + 1) * s,
                                y + 2 * s + (gy + 1) * s, l.warning ? kWarn : kLegendText);
            x += lay.charW;
        }
        y += lay.lineH;
    }
}

} // namespace

std::uint32_t RgbImage::at(int x, int y) const {
    // x and y must lie inside the picture; they are not checked here.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    3;
    return (static_cast<std::uint32_t>(pixels[i]) << 16) |
           (static_cast<std::uint32_t>(pixels[i + 1]) << 8) | pixels[i + 2];
}

double bandLanding(double y) {
    // The slack drifts slowly down the stock, from none to 1/216 inch and
    // back every 2 inches: neighbouring bands land alike, so a seam that
    // shows is one the stream made.
    constexpr double kPeriod = 2.0;
    double phase = std::fmod(std::max(0.0, y), kPeriod) / kPeriod; // 0..1
    double tri = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    return tri / 216;
}

StockLayout StockLayout::of(const LabelStock& stock, int dpi, int across, long labelRows) {
    StockLayout l;
    l.dpi = dpi;
    l.across = across;
    l.labelRows = labelRows;
    l.labelWidth = stock.width;
    l.rowPitch = stock.rowSixths / 6.0;
    l.labelHeight = stock.labelHeight();
    // A gap by the original rule is where the original stock's labels lie.
    l.acrossPitch = stock.gap ? stock.width + *stock.gap : stock.width - 3.5 + kAcrossPitchInches;
    return l;
}

int StockLayout::px(double x) const {
    // floor rounds points left of the picture down, where a plain cast would pull them towards
    // pixel 0. px(0) at 200 dpi is 100.
    return static_cast<int>(std::floor((x + kLinerMarginInches) * dpi));
}

int StockLayout::py(double y) const {
    return static_cast<int>(std::floor((y + kTopMarginInches) * dpi));
}

LabelPicture::LabelPicture(const GlyphSet& glyphs, StockLayout layout, const GlyphSet* dosGlyphs)
    : glyphs_(glyphs), dosGlyphs_(dosGlyphs), layout_(layout), width_(pictureWidth(layout)),
      stockHeight_(stockHeight(layout)), dotRadius_(kWireRadius * layout.dpi) {
    std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(stockHeight_);
    ink_.assign(n, 0);
    warn_.assign(n, 0);
    dotsLeft_ = static_cast<std::uint64_t>(kDotsPerSquareInch * static_cast<double>(n) /
                                           (static_cast<double>(layout.dpi) * layout.dpi));
}

Status LabelPicture::checkSize(const StockLayout& layout, std::size_t legendLines) {
    // The legend is not wrapped yet, so its height is a generous estimate: eight spare lines, and
    // 48 pixels a line at 200 dpi, where an 8-row font takes 24.
    double h = stockHeight(layout) +
               static_cast<double>(legendLines + 8) * 12 * legendScale(layout.dpi) * 2;
    double pixels = static_cast<double>(pictureWidth(layout)) * h;
    if (pixels > kMaxPixels)
        return fail("the picture would be " + std::to_string(pictureWidth(layout)) + " x " +
                    std::to_string(static_cast<long>(h)) +
                    " pixels: ask for fewer rows or a lower dpi");
    return {};
}

// Where the head puts its dots for one character.
// NOLINTNEXTLINE(readability-function-size): every style changes the same dot loop.
void LabelPicture::dotsOf(const Placement& p, std::vector<Dot>& out) const {
    out.clear();
    const GlyphSet& glyphs = glyphsOf(p);
    const int fw = glyphs.width, fh = glyphs.height;
    const double colPitch = p.width / fw;
    const double rowPitch = kDotPitch * 8 / fh;
    double rp = rowPitch * ((p.style & style::tall) ? 2 : 1);
    double top = p.y;
    const double base = fh * 7.0 / 8; // the foot of capitals
    if (p.style & (style::superscript | style::subscript)) {
        if (p.style & style::subscript) top += base * rp * (1 - kSmallScale);
        rp *= kSmallScale;
    }
    // Each column of the matrix is struck once, twice for wide characters.
    const int kx = std::max(1, static_cast<int>(std::min(colPitch * 100 + 0.25, kMaxStrikes)));
    const int ky = std::max(1, static_cast<int>(std::min(rp / kDotPitch + 0.25, kMaxStrikes)));
    auto add = [&](double x, double y) {
        out.push_back({x, y});
        if (p.style & style::emphasised) out.push_back({x + kEmphasisShift, y});
        if (p.style & style::doubleStrike) out.push_back({x, y + kStrikeShift});
    };
    for (int r = 0; r < fh; ++r) {
        std::uint32_t bits = glyphs.rows[p.byte][static_cast<std::size_t>(r)];
        if (!bits) continue;
        double shift = (p.style & style::italic) ? (base - r - 0.5) * rp * kSlant : 0;
        for (int c = 0; c < fw; ++c) {
            if (!glyphs.pixel(p.byte, c, r)) continue;
            for (int j = 0; j < kx; ++j)
                for (int i = 0; i < ky; ++i)
                    add(p.x + c * colPitch + (j + 0.5) * colPitch / kx + shift,
                        top + r * rp + (i + 0.5) * rp / ky);
        }
    }
    auto rule = [&](double y) {
        int n = std::max(1, static_cast<int>(std::lround(std::min(p.width * 120, kMaxRuleDots))));
        for (int k = 0; k < n; ++k)
            add(p.x + (k + 0.5) * p.width / n, y);
    };
    // The ninth wire underlines; overscore runs along the top row.
    if (p.style & style::underline)
        rule(p.y + (fh * ((p.style & style::tall) ? 2 : 1) + 0.5) * rowPitch);
    if (p.style & style::overscore) rule(p.y + 0.5 * rowPitch);
}

void stampDot(std::uint8_t* layer, int width, int height, double cx, double cy, double r) {
    // Far off the layer (a pitch of absurd width): nothing to stamp.
    if (!(cx > -r - 1 && cy > -r - 1 && cx < width + r + 1 && cy < height + r + 1)) return;
    int x0 = std::max(0, static_cast<int>(std::floor(cx - r)));
    int x1 = std::min(width - 1, static_cast<int>(std::floor(cx + r)));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
    int y1 = std::min(height - 1, static_cast<int>(std::floor(cy + r)));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            if (cover <= 0) continue;
            auto add = static_cast<unsigned>(std::lround(cover * kPassInk));
            std::uint8_t& v = layer[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(px)];
            // Ink over ink darkens, as a second pass of the ribbon does.
            v = static_cast<std::uint8_t>(v + add - v * add / 255);
        }
}

void imageDots(const BitImage& image, std::vector<InkDot>& out) {
    out.clear();
    const int dots = image.mode.dots;
    const int bytes = dots / 8;
    const double colPitch = 1 / image.mode.columnsPerInch;
    const double rowPitch = image.mode.rowPitch;
    const double top = image.y + bandLanding(image.y);
    const long columns = image.columns();
    auto inked = [&](long c, int k) {
        if (c >= columns || k >= dots) return false;
        auto b = static_cast<std::uint8_t>(image.data[static_cast<std::size_t>(c * bytes + k / 8)]);
        return (b & (0x80 >> (k % 8))) != 0;
    };
    // Dots of one needle that touch run into one another on paper, smeared
    // along the head's travel: the ink between two neighbours in a row is
    // drawn too. The needles' rows stay apart, so a band struck once shows
    // its gaps.
    // Dots far closer than their size already overlap; dots further apart
    // than it do not meet.
    const double ratio = colPitch / image.mode.dotDiameter;
    const bool join = ratio > 0.8 && ratio < 1.02;
    for (long c = 0; c < columns; ++c)
        for (int k = 0; k < dots; ++k) {
            if (!inked(c, k)) continue;
            const double x = image.x + (static_cast<double>(c) + 0.5) * colPitch;
            const double y = top + (k + 0.5) * rowPitch;
            out.push_back({x, y});
            if (join && inked(c + 1, k)) out.push_back({x + colPitch / 2, y, kJoinSize});
        }
}

void LabelPicture::stamp(std::vector<std::uint8_t>& layer, double x, double y, double r) const {
    stampDot(layer.data(), width_, stockHeight_, (x + kLinerMarginInches) * layout_.dpi,
             (y + kTopMarginInches) * layout_.dpi, r);
}

LabelPicture::Bounds LabelPicture::boundsOf(const std::vector<Dot>& dots) {
    Bounds b{dots[0].x, dots[0].x, dots[0].y, dots[0].y};
    for (const Dot& d : dots) {
        b.minX = std::min(b.minX, d.x), b.maxX = std::max(b.maxX, d.x);
        b.minY = std::min(b.minY, d.y), b.maxY = std::max(b.maxY, d.y);
    }
    return b;
}

// Inside when every dot centre lies on one label of the row it was printed
// with.
bool LabelPicture::inside(const Placement& p, const Bounds& b) const {
    return inside(p.label, b);
}

bool LabelPicture::inside(long label, const Bounds& b) const {
    const double eps = 1e-6;
    const double top = static_cast<double>(label) * layout_.rowPitch;
    if (b.minY < top - eps || b.maxY > top + layout_.labelHeight + eps) return false;
    for (int col = 0; col < layout_.across; ++col) {
        double left = col * layout_.acrossPitch;
        if (b.minX >= left - kEdgeSlack && b.maxX <= left + layout_.labelWidth + kEdgeSlack)
            return true;
    }
    return false;
}

const std::optional<LabelPicture::Bounds>& LabelPicture::shapeOf(const Placement& p) {
    auto key = std::make_tuple(p.byte, p.dosTable, p.style, p.width);
    if (auto it = shapes_.find(key); it != shapes_.end()) return it->second;
    if (shapes_.size() >= kMaxShapes) shapes_.clear();
    Placement corner = p;
    corner.x = corner.y = 0;
    dotsOf(corner, dots_);
    std::optional<Bounds> shape;
    if (!dots_.empty()) shape = boundsOf(dots_);
    return shapes_.emplace(key, shape).first->second;
}

bool LabelPicture::print(const Placement& p) {
    // The shape of each kind of character is worked out once: a character
    // off the picture or past the budget costs no dots.
    const auto& shape = shapeOf(p);
    if (!shape) return true;
    const Bounds b{shape->minX + p.x, shape->maxX + p.x, shape->minY + p.y, shape->maxY + p.y};
    const bool in = inside(p, b);
    double r = dotRadius_ / layout_.dpi;
    if (b.maxX + r < -kLinerMarginInches || b.maxY + r < -kTopMarginInches ||
        b.minX - r > static_cast<double>(width_) / layout_.dpi ||
        b.minY - r > static_cast<double>(stockHeight_) / layout_.dpi || cut_)
        return in;
    dotsOf(p, dots_);
    stampDots(in && !p.standIn, dotRadius_);
    return in;
}

void LabelPicture::stampDots(bool in, double radius) {
    if (cut_) return;
    if (dots_.size() > dotsLeft_) {
        cut_ = true;
        return;
    }
    dotsLeft_ -= dots_.size();
    auto& layer = in ? ink_ : warn_;
    for (const Dot& d : dots_)
        stamp(layer, d.x, d.y, radius * d.size);
}

bool LabelPicture::print(const BitImage& image, InkArea* box) {
    imageDots(image, dots_);
    if (dots_.empty()) return true;
    const Bounds b = boundsOf(dots_);
    const bool in = inside(image.label, b);
    const double r = image.mode.dotDiameter / 2;
    if (box) *box = InkArea{b.minX - r, b.minY - r, b.maxX + r, b.maxY + r};
    stampDots(in, r * layout_.dpi);
    return in;
}

RgbImage LabelPicture::finish(const std::vector<LegendLine>& legend) const {
    const LegendLayout lay = legendLayout(glyphs_, layout_.dpi, width_);
    std::vector<LegendLine> lines = wrapLegend(legend, lay.perLine);
    // The legend is cut where the picture would outgrow what checkSize allows.
    const double room = kMaxPixels / width_ - stockHeight_ - 2 * lay.pad;
    const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor(room / lay.lineH)));
    if (lines.size() > fit) {
        const std::size_t more = lines.size() - fit + 1;
        lines.resize(fit - 1);
        lines.push_back({"The legend is cut here: " + std::to_string(more) + " more lines.", true});
    }
    RgbImage img;
    img.width = width_;
    img.height = stockHeight_ + 2 * lay.pad + static_cast<int>(lines.size()) * lay.lineH;
    img.pixels.assign(
        static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3, 0);
    drawStock(img);
    drawInk(img);
    drawLegend(img, stockHeight_, glyphs_, lay, lines);
    return img;
}

std::vector<std::uint8_t> LabelPicture::inkLayer() const {
    std::vector<std::uint8_t> out(ink_.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::max(ink_[i], warn_[i]);
    return out;
}

void LabelPicture::drawStock(RgbImage& img) const {
    Canvas cv{img};
    cv.fill(0, 0, width_, stockHeight_, kLiner);
    // Tractor holes every half inch down both strips.
    for (double y = 0.25; y < static_cast<double>(stockHeight_) / layout_.dpi; y += 0.5)
        for (double x : {kLinerMarginInches / 2,
                         static_cast<double>(width_) / layout_.dpi - kLinerMarginInches / 2})
            cv.disc(x * layout_.dpi, y * layout_.dpi, 5.0 / 64 * layout_.dpi, kHole);
    const int line = std::max(1, layout_.dpi / 100);
    for (long row = 0; row < layout_.labelRows; ++row)
        for (int col = 0; col < layout_.across; ++col) {
            int x0 = layout_.px(col * layout_.acrossPitch);
            int x1 = layout_.px(col * layout_.acrossPitch + layout_.labelWidth);
            int y0 = layout_.py(static_cast<double>(row) * layout_.rowPitch);
            int y1 = layout_.py(static_cast<double>(row) * layout_.rowPitch + layout_.labelHeight);
            cv.fill(x0 - line, y0 - line, x1 + line, y1 + line, kOutline);
            cv.fill(x0, y0, x1, y1, kLabel);
        }
}

void LabelPicture::drawInk(RgbImage& img) const {
    for (int y = 0; y < stockHeight_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x);
            if (!ink_[k] && !warn_[k]) continue;
            std::size_t i = k * 3;
            for (int ch = 0; ch < 3; ++ch) {
                int shift = 16 - 8 * ch;
                std::uint8_t v = img.pixels[i + static_cast<std::size_t>(ch)];
                // Warning dots go on second, so they show over ordinary ink where the two meet.
                v = blend(v, static_cast<std::uint8_t>(kInk >> shift), ink_[k]);
                v = blend(v, static_cast<std::uint8_t>(kWarn >> shift), warn_[k]);
                img.pixels[i + static_cast<std::size_t>(ch)] = v;
            }
        }
}

namespace {

// libpng's output gathered in memory.
void appendPng(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}

void flushNothing(png_structp) {}

// The picture as PNG bytes. A label picture is mostly flat: each pixel
// against its left neighbour and zlib's level 3 make a file a little smaller
// than libpng's defaults (every filter tried on each row, level 6) in a third
// of the time.
bool encodePng(const RgbImage& image, std::string& out, std::string& why) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    why = "the picture cannot be encoded";
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() +
                                        y * static_cast<std::size_t>(image.width) * 3);
    // libpng reports its errors by a long jump back here; nothing between
    // holds a destructor.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendPng, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Status writePng(const RgbImage& image, const std::filesystem::path& path) {
    // Made in memory, then put in place as a label is saved: an old picture
    // stays whole when the disk is full.
    std::string bytes, why;
    bytes.reserve(image.pixels.size() / 8 + 4096);
    if (!encodePng(image, bytes, why)) return fail(path.string() + ": " + why);
    return replaceFile(path, bytes);
}

Result<RgbImage> readPng(const std::filesystem::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return fail(path.string() + ": " + png.message);
    // The format must be set between the two libpng calls: PNG_IMAGE_SIZE depends on it, and it
    // makes files of other colour types arrive as three bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    RgbImage img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr))
        return fail(path.string() + ": " + png.message);
    return img;
}

} // namespace tagwell

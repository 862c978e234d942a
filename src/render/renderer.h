// A picture of the label stock as the printer will print a byte stream.
#pragma once

#include "base/result.h"
#include "render/label_picture.h"
#include "render/psf_font.h"
#include "render/stream_reader.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct PrinterProfile;

inline constexpr int kDefaultDpi = 150;
inline constexpr long kDefaultRows = 3;

struct RenderOptions {
    int dpi = kDefaultDpi;
    long rows = kDefaultRows;  // label rows drawn
    int across = 0;            // 1 or 2; 0: as the stream's lines show
    bool rowsByCaller = false; // rows end at endRow, not at a blank line
    long firstRow = 1;         // the number of the stream's first row in its run
    // Decode every symbol drawn and say in the legend what each reads;
    // expectedKind names a symbol that reads as nothing ("QR code").
    bool decode = false;
    std::string expectedKind;
    // Seconds decoding may take (0: no limit); the symbols after are named
    // as not decoded.
    double decodeSeconds = 0;
};

struct RenderSummary {
    long rowsInRun = 0;
    bool countStopped = false; // the stream was too long to count to its end
    long rowsShown = 0;
    int across = 1;
    long outside = 0; // characters outside their label
};

// A patch of bit-image dots that hang together (a barcode, a 2D code), as
// the picture shows it: what a decoder is given.
struct SymbolArea {
    long row = 1;   // the run's row number it was printed with
    int column = 0; // 0 the left label, 1 the right one of two across
    InkArea inches; // from the first label's corner
    bool inside = true;
};

struct RenderedPicture {
    RgbImage image;
    RenderSummary summary;
    std::vector<LegendLine> legend;
    StockLayout layout; // where an inch of stock lies in image
    std::vector<SymbolArea> symbols;
    // The ink over the stock, image.width a row, as LabelPicture::inkLayer;
    // kept only when the picture shows symbols.
    std::vector<std::uint8_t> ink;
    std::vector<BitImage> images; // the bit images drawn, as the stream gave them
};

// Where a symbol lies in the picture, in pixels (x0, y0 inclusive, x1, y1
// exclusive), widened by margin inches for a quiet zone, kept on the stock.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
PixelBox pixelBox(const RenderedPicture& pic, const InkArea& area, double margin);

// The legend's words for a symbol: "the graphics on row 2" and the like,
// naming the label when the run prints two across. kind names what it is
// ("QR code"), empty for graphics the picture cannot name.
std::string symbolName(const SymbolArea& symbol, int across, std::string_view kind = {});

// Fed the stream in pieces; draws the rows asked for and counts the rest.
class LabelRenderer {
  public:
    // glyphs: of the profile's table; dosGlyphs: of 437, which a reset brings
    // back until the profile's table is selected (needed only then).
    LabelRenderer(const PrinterProfile& profile, const GlyphSet& glyphs,
                  const RenderOptions& options, const GlyphSet* dosGlyphs = nullptr);
    ~LabelRenderer();
    LabelRenderer(const LabelRenderer&) = delete;
    LabelRenderer& operator=(const LabelRenderer&) = delete;

    // standIn: the text bytes of the piece print in place of characters the
    // table lacks.
    void feed(std::string_view bytes, bool standIn = false);
    // The end of a label row, for a caller that composed the rows.
    void endRow();
    // Rows of the run after those fed, counted by the caller.
    void addRows(long rows);
    // A line for the legend, below what the stream itself shows.
    void addNote(LegendLine line);
    // False once the stream has been read as far as it is worth reading.
    bool wantsMore() const;
    RenderedPicture finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Options the picture cannot be made with (a dpi or row count out of range,
// a picture too large to hold).
Status checkRenderOptions(const RenderOptions& options);

// Renders what file holds (read to its end, or as far as is needed).
Result<RenderedPicture> renderFile(std::FILE* file, const PrinterProfile& profile,
                                   const GlyphSet& glyphs, const RenderOptions& options,
                                   const GlyphSet* dosGlyphs = nullptr);

} // namespace tagwell

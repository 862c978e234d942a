// A picture of the label stock as the printer will print a byte stream.
#pragma once

#include "render/label_picture.h"
#include "render/psf_font.h"
#include "render/stream_reader.h"
#include "textio/result.h"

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
};

struct RenderSummary {
    long rowsInRun = 0;
    bool countStopped = false; // the stream was too long to count to its end
    long rowsShown = 0;
    int across = 1;
    long outside = 0; // characters outside their label
};

struct RenderedPicture {
    RgbImage image;
    RenderSummary summary;
    std::vector<LegendLine> legend;
};

// Fed the stream in pieces; draws the rows asked for and counts the rest.
class LabelRenderer {
  public:
    LabelRenderer(const PrinterProfile& profile, const GlyphSet& glyphs, RenderOptions options);
    ~LabelRenderer();
    LabelRenderer(const LabelRenderer&) = delete;
    LabelRenderer& operator=(const LabelRenderer&) = delete;

    void feed(std::string_view bytes);
    // The end of a label row, for a caller that composed the rows.
    void endRow();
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
                                   const GlyphSet& glyphs, const RenderOptions& options);

} // namespace tagwell

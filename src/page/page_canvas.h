// The drawing of label pages with cairo: text in DejaVu Sans Mono on the
// character grid (a character advances exactly 1/cpi inch, as on the
// character printer), code modules as filled rectangles. One canvas writes
// a PDF (fonts embedded as subsets) or draws each page as a PNG picture:
// the PDF and the preview come from the same calls.
#pragma once

#include "base/result.h"
#include "page/style_looks.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

class CharTable;

// Where the bytes of a PDF or of a page's PNG go; a failure stops the
// canvas with the sink's reason.
using PageSink = std::function<Status(std::string_view bytes)>;

// A rectangle in inches from the page's top-left corner.
struct PageRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct PageText {
    double x = 0;          // inches: the left edge of the first character's cell
    double y = 0;          // inches: the top of its line
    double cpi = 10;       // the pitch's characters per inch
    double lineHeight = 0; // inches: its line (1/6 or 1/8)
    Look look;
    std::string_view text; // bytes in the canvas's character table; blanks print nothing
};

// Where a run's glyphs stand: the baseline below the line's top, the
// size of the face, and each character's advance (inches).
struct TextMetrics {
    double baseline = 0;
    double emHeight = 0;
    double advance = 0;
};
TextMetrics textMetrics(const PageText& run);

class PageCanvas {
  public:
    // A PDF whose bytes go to sink as cairo makes them (title in its
    // information); a PNG a page at dpi dots per inch, each whole page to
    // the sink that pageSink gives for it (pages from 1).
    static Result<std::unique_ptr<PageCanvas>> pdf(PageSink sink, const CharTable& table,
                                                   const std::string& title);
    static Result<std::unique_ptr<PageCanvas>> png(std::function<PageSink(int page)> pageSink,
                                                   double dpi, const CharTable& table);
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    // Starts a page of the size given (inches).
    void beginPage(double width, double height);
    void text(const PageText& run);
    void fill(const PageRect& rect);
    // A thin grey outline (the preview's label edges; never in a PDF).
    void outline(const PageRect& rect);
    // Ends the page; a PNG canvas sends the page's picture now.
    Status endPage();
    // Ends the document: a PDF's fonts and trailer go out.
    Status finish();

    int pages() const { return pages_; }

    struct Impl;

  private:
    explicit PageCanvas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int pages_ = 0;
};

// Whether the faces of DejaVu Sans Mono are found through fontconfig; the
// reason (the package to install) when not.
Status pageFontsFound();

} // namespace tagwell

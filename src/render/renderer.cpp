#include "render/renderer.h"

#include "base/termination.h"
#include "profile/printer_profile.h"
#include "render/symbol_reading.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace tagwell {

namespace {

// Past this much of a stream the rows are no longer counted.
constexpr std::uint64_t kCountBudget = 256u << 20;
// Characters kept for the picture; a stream that overprints more is cut.
constexpr std::size_t kMaxPlacements = 1u << 20;
// Bytes of bit images kept, likewise, each image counted with what keeping
// it costs besides its data (a stream of one-column images).
constexpr std::size_t kMaxImageBytes = 16u << 20;
constexpr std::size_t kImageCost = sizeof(BitImage);
// No barcode or 2D code tagwell prints is lower than this.
constexpr double kShortestCodeInches = 0.25;
// Patches of graphics told apart; the images past them are drawn only.
constexpr std::size_t kMaxSymbols = 1024;
// Patches listed in the legend and decoded, for each label drawn: a label
// holds a code or two, a stream may draw thousands of specks on one.
constexpr std::size_t kListedPerLabel = 2;
constexpr std::size_t kListedAtLeast = 8;
// Images this close to each other make one symbol (the bands of a code).
constexpr double kSymbolGapInches = 0.05;

// Adds an image's dots to the symbol they touch, or starts one; false when
// there is no room for another.
bool gather(std::vector<SymbolArea>& symbols, const SymbolArea& part) {
    for (SymbolArea& s : symbols) {
        const InkArea& a = s.inches;
        const InkArea& b = part.inches;
        if (s.row != part.row || s.column != part.column) continue;
        if (b.left > a.right + kSymbolGapInches || b.right < a.left - kSymbolGapInches ||
            b.top > a.bottom + kSymbolGapInches || b.bottom < a.top - kSymbolGapInches)
            continue;
        s.inches = InkArea{std::min(a.left, b.left), std::min(a.top, b.top),
                           std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
        s.inside = s.inside && part.inside;
        return true;
    }
    if (symbols.size() >= kMaxSymbols) return false;
    symbols.push_back(part);
    return true;
}

std::string inchText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
// A line of the stream that runs this far past a label's right edge is
// taken for a line of one label more across (5 in on the original stock).
constexpr double kPastTheLabelInches = 1.5;

const char* acrossText(int across) {
    static const char* const names[] = {"one", "two", "three", "four"};
    return names[std::clamp(across, 1, 4) - 1];
}

// The labels across a stream's widest line shows: at least two may be
// told on any stock, as on the original one.
int acrossShown(double widest, const StockLayout& l, int stockAcross) {
    int across = 1;
    while (across < std::max(stockAcross, 2) &&
           widest > (across - 1) * l.acrossPitch + l.labelWidth + kPastTheLabelInches)
        ++across;
    return across;
}

// "Stock: 4 across of 2.5 x 15/16 in labels on 1 in rows (10.3 in)."
std::string stockLine(const LabelStock& stock, const StockLayout& l) {
    auto inches = [](double v) {
        // Odd eighths and sixteenths as the stock's makers write them (15/16,
        // 1-7/16), the rest in decimals.
        const long sixteenths = std::lround(v * 16);
        if (std::fabs(v * 16 - static_cast<double>(sixteenths)) < 1e-9 && sixteenths % 4 != 0) {
            long whole = sixteenths / 16, part = sixteenths % 16, den = 16;
            while (part % 2 == 0)
                part /= 2, den /= 2;
            return (whole ? std::to_string(whole) + "-" : "") + std::to_string(part) + "/" +
                   std::to_string(den);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    return "Stock: " + std::to_string(stock.across) + " across of " + inches(l.labelWidth) + " x " +
           inches(l.labelHeight) + " in labels on " + inches(l.rowPitch) + " in rows (" +
           inches(stock.stockWidth()) + " in).";
}

// Gives "1 row" but "3 rows".
std::string rowsText(long n) {
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

// The legend's first line: the printer, the rows drawn and how many the run has.
std::string summaryLine(const std::string& printer, long firstRow, const RenderSummary& sum) {
    std::string head = printer + ": ";
    const long first = std::max(1L, firstRow);
    if (sum.rowsInRun == 0)
        head += sum.countStopped ? "no label rows in the first 256 MB of the stream"
                                 : "the stream prints no label rows";
    else
        head += (sum.rowsShown == 1 ? "row " + std::to_string(first)
                                    : "rows " + std::to_string(first) + " to " +
                                          std::to_string(first + sum.rowsShown - 1)) +
                " of " + (sum.countStopped ? "more than " : "") +
                std::to_string(first - 1 + sum.rowsInRun) + ", " + acrossText(sum.across) +
                " across";
    return head + ".";
}

// The legend's lines of the first listed patches of graphics, and how many
// more there are.
void listSymbols(std::vector<LegendLine>& legend, const std::vector<SymbolArea>& symbols,
                 int across, std::size_t listed, bool symbolsCut) {
    for (std::size_t k = 0; k < std::min(listed, symbols.size()); ++k) {
        const SymbolArea& s = symbols[k];
        std::string name = symbolName(s, across);
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        legend.push_back({name + ": " + inchText(s.inches.right - s.inches.left) + " x " +
                              inchText(s.inches.bottom - s.inches.top) + " in, " +
                              (s.inside ? "inside its label." : "outside its label (in red)."),
                          !s.inside});
    }
    if (symbols.size() > listed || symbolsCut)
        legend.push_back({std::string(symbolsCut ? "More than " : "") +
                              std::to_string(symbols.size() - std::min(listed, symbols.size())) +
                              " further patches of graphics are drawn, neither named nor decoded.",
                          true});
}

} // namespace

struct LabelRenderer::Impl {
    const PrinterProfile& profile;
    const GlyphSet& glyphs;
    const GlyphSet* dosGlyphs;
    RenderOptions options;
    std::vector<Placement> placed;
    std::vector<BitImage> images;
    std::size_t imageBytes = 0;
    bool placementsCut = false;
    long lastLabel = 0;
    double lowest = 0; // the lowest line top placed, inches
    StreamReader reader;
    std::vector<LegendLine> notes;
    bool standIn = false; // of the piece being fed
    long addedRows = 0;   // counted by the caller

    Impl(const PrinterProfile& p, const GlyphSet& g, const RenderOptions& o, const GlyphSet* dos)
        : profile(p), glyphs(g), dosGlyphs(dos), options(o),
          reader(
              p, o.rows, [this](const Placement& pl) { keep(pl); },
              [this](const BitImage& im) { keep(im); }) {
        if (o.rowsByCaller) reader.rowsByCaller();
    }

    void keep(const Placement& pl) {
        lastLabel = std::max(lastLabel, pl.label);
        lowest = std::max(lowest, pl.y);
        if (placed.size() < kMaxPlacements) {
            placed.push_back(pl);
            placed.back().standIn = standIn;
        } else {
            placementsCut = true;
        }
    }

    void keep(const BitImage& im) {
        lastLabel = std::max(lastLabel, im.label);
        lowest = std::max(lowest, im.y);
        if (imageBytes + im.data.size() + kImageCost <= kMaxImageBytes) {
            imageBytes += im.data.size() + kImageCost;
            images.push_back(im);
        } else {
            placementsCut = true;
        }
    }

    // Draws the rows kept; sum gets all but countStopped. cut: more patches
    // of graphics than are told apart.
    LabelPicture draw(RenderSummary& sum, std::vector<SymbolArea>& symbols, bool& cut) const;
    // The summary line, then what the picture cannot show; the first listed
    // symbols named.
    std::vector<LegendLine> legend(const RenderSummary& sum, bool drawnWhole,
                                   const std::vector<SymbolArea>& symbols, std::size_t listed,
                                   bool symbolsCut) const;
};

LabelRenderer::LabelRenderer(const PrinterProfile& profile, const GlyphSet& glyphs,
                             const RenderOptions& options, const GlyphSet* dosGlyphs)
    : impl_(std::make_unique<Impl>(profile, glyphs, options, dosGlyphs)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
LabelRenderer::~LabelRenderer() = default;

void LabelRenderer::feed(std::string_view bytes, bool standIn) {
    impl_->standIn = standIn;
    impl_->reader.feed(bytes);
    impl_->standIn = false;
}

void LabelRenderer::endRow() {
    impl_->reader.endRow();
}

void LabelRenderer::addRows(long rows) {
    impl_->addedRows += rows;
}

void LabelRenderer::addNote(LegendLine line) {
    impl_->notes.push_back(std::move(line));
}

// Bytes count whether they were placed or merely counted. The limit does not bind feed, which
// takes what it is given; callers are expected to ask between pieces.
bool LabelRenderer::wantsMore() const {
    return impl_->reader.bytesRead() < kCountBudget;
}

RenderedPicture LabelRenderer::finish() {
    Impl& m = *impl_;
    m.reader.finish();
    RenderedPicture out;
    out.summary.countStopped = !wantsMore();
    bool symbolsCut = false;
    LabelPicture picture = m.draw(out.summary, out.symbols, symbolsCut);
    out.layout = picture.layout();
    out.image.width = picture.width();
    if (!out.symbols.empty()) {
        out.ink = picture.inkLayer();
        out.images = std::move(m.images);
    }
    const std::size_t listed = std::max(
        kListedAtLeast, kListedPerLabel * static_cast<std::size_t>(std::max(1L, m.options.rows)) *
                            static_cast<std::size_t>(out.summary.across));
    out.legend = m.legend(out.summary, picture.drawnWhole(), out.symbols, listed, symbolsCut);
    if (m.options.decode && !out.symbols.empty()) {
        auto read = decodeSymbols(out, Decoders::both, {listed, m.options.decodeSeconds});
        if (!read)
            out.legend.push_back({"The codes are not decoded: " + read.reason() + ".", true});
        else
            for (const ReadSymbol& r : *read) {
                // Graphics lower than the 1/4 inch the shortest barcode
                // takes (the head test's bands, a rule) are no code.
                const InkArea& a = r.area.inches;
                if (!r.symbol.decoded && r.skipped == ReadSymbol::Skipped::no &&
                    m.options.expectedKind.empty() && a.bottom - a.top < kShortestCodeInches)
                    continue;
                out.legend.push_back(readLine(r, out.summary.across, m.options.expectedKind));
            }
    }
    out.image = picture.finish(out.legend);
    return out;
}

LabelPicture LabelRenderer::Impl::draw(RenderSummary& sum, std::vector<SymbolArea>& symbols,
                                       bool& cut) const {
    sum.rowsInRun = reader.rowCount() + addedRows;
    sum.rowsShown = std::min(options.rows, sum.rowsInRun);
    StockLayout layout = StockLayout::of(profile.stock, options.dpi, 1, 1);
    sum.across = options.across > 0
                     ? options.across
                     : acrossShown(reader.widestLine(), layout, profile.stock.across);
    layout.across = sum.across;
    // Every row shown, and the labels that rows drifting down print onto.
    auto reached = static_cast<long>(std::floor(lowest / layout.rowPitch)) + 1;
    layout.labelRows =
        std::clamp(std::max({sum.rowsShown, lastLabel + 1, reached}), 1L, options.rows + 1);
    LabelPicture picture(glyphs, layout, dosGlyphs);
    for (const Placement& p : placed)
        if (!picture.print(p)) ++sum.outside;
    for (const BitImage& im : images) {
        SymbolArea part;
        part.row = options.firstRow + im.row;
        part.inches.right = -1;
        part.inside = picture.print(im, &part.inches);
        // By where its dots start: an image may begin with blank columns.
        part.column =
            std::clamp(static_cast<int>(std::floor((part.inches.left + 0.05) / layout.acrossPitch)),
                       0, sum.across - 1);
        if (part.inches.right >= part.inches.left && !gather(symbols, part)) cut = true;
    }
    return picture;
}

std::vector<LegendLine> LabelRenderer::Impl::legend(const RenderSummary& sum, bool drawnWhole,
                                                    const std::vector<SymbolArea>& symbols,
                                                    std::size_t listed, bool symbolsCut) const {
    std::vector<LegendLine> legend;
    legend.push_back({summaryLine(profile.printerName, options.firstRow, sum), false});
    if (profile.stock.fromKeys)
        legend.push_back(
            {stockLine(profile.stock, StockLayout::of(profile.stock, options.dpi, 1, 1)), false});
    if (sum.outside > 0)
        legend.push_back({std::to_string(sum.outside) +
                              (sum.outside == 1 ? " character falls outside its label"
                                                : " characters fall outside their label") +
                              " (in red).",
                          true});
    else
        legend.push_back({"Every character is inside its label.", false});
    listSymbols(legend, symbols, sum.across, listed, symbolsCut);
    const ReadNotes& stream = reader.notes();
    std::string notShown, unread;
    for (std::size_t j = 0; j < stream.plainStyles.size(); ++j) {
        std::string& list = stream.plainStyles[j] == 2 ? unread : notShown;
        if (stream.plainStyles[j] == 0) continue;
        list += (list.empty() ? "" : " ") + std::string(1, kStyleLetters[j]);
    }
    if (!unread.empty())
        legend.push_back({"Styles drawn plain, their codes not understood: " + unread + ".", true});
    if (!notShown.empty())
        legend.push_back(
            {"Styles drawn plain, the picture does not show what they do: " + notShown + ".",
             false});
    if (stream.unknownCodes > 0)
        legend.push_back(
            {std::to_string(stream.unknownCodes) + " control codes not understood were skipped.",
             true});
    if (stream.truncated) legend.push_back({"The stream ends inside a control code.", true});
    if (stream.stoppedPlacing || placementsCut || !drawnWhole)
        legend.push_back({"Drawing stopped early: the stream holds more than a picture of " +
                              rowsText(options.rows) + " can show.",
                          true});
    legend.insert(legend.end(), notes.begin(), notes.end());
    return legend;
}

std::string symbolName(const SymbolArea& symbol, int across, std::string_view kind) {
    std::string name = kind.empty() ? "the graphics" : "the " + std::string(kind);
    name += " on row " + std::to_string(symbol.row);
    if (across == 2) name += symbol.column == 0 ? ", left label" : ", right label";
    return name;
}

PixelBox pixelBox(const RenderedPicture& pic, const InkArea& area, double margin) {
    const StockLayout& l = pic.layout;
    // Rows of the stock's own pitch, 1.5 inches on the taller stock.
    const int stockBottom = l.py(static_cast<double>(l.labelRows) * l.rowPitch);
    PixelBox b;
    b.x0 = std::max(0, l.px(area.left - margin));
    b.y0 = std::max(0, l.py(area.top - margin));
    b.x1 = std::min(pic.image.width, l.px(area.right + margin) + 1);
    b.y1 = std::min({pic.image.height, stockBottom, l.py(area.bottom + margin) + 1});
    return b;
}

Status checkRenderOptions(const RenderOptions& options) {
    if (options.dpi < 30 || options.dpi > 600) return fail("--dpi must lie between 30 and 600");
    if (options.rows < 1 || options.rows > 1000) return fail("--rows must lie between 1 and 1000");
    // A stream may turn out more across than asked.
    StockLayout layout;
    layout.dpi = options.dpi;
    layout.across = options.across == 1 ? 1 : std::max(2, options.across);
    layout.labelRows = options.rows + 1;
    return LabelPicture::checkSize(layout, 8);
}

Result<RenderedPicture> renderFile(std::FILE* file, const PrinterProfile& profile,
                                   const GlyphSet& glyphs, const RenderOptions& options,
                                   const GlyphSet* dosGlyphs) {
    if (auto ok = checkRenderOptions(options); !ok) return fail(ok.reason());
    LabelRenderer renderer(profile, glyphs, options, dosGlyphs);
    std::vector<char> buf(1u << 16);
    while (renderer.wantsMore()) {
        checkTermination(); // 256 MB of /dev/zero take a while
        std::size_t n = std::fread(buf.data(), 1, buf.size(), file);
        if (n > 0) renderer.feed(std::string_view(buf.data(), n));
        if (n < buf.size()) {
            if (std::ferror(file) && errno == EINTR) {
                // A signal while a pipe is waited for.
                std::clearerr(file);
                continue;
            }
            if (std::ferror(file)) return fail(std::strerror(errno));
            break;
        }
    }
    return renderer.finish();
}

} // namespace tagwell

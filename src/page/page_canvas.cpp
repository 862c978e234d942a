/*
 * Draws pages given in inches onto cairo surfaces, through a user space of 72 units to the inch:
 * one PDF stream for the whole document, or a fresh bitmap for each page. Both factory functions
 * check the fonts first and then build the byte-to-glyph tables, so text() only has to place
 * glyphs it finds there. The calls go beginPage, drawing, endPage for each page, and finish once
 * at the end. Output leaves through one write callback, which keeps a sink's failure in sinkStatus
 * so that the caller gets that reason and not cairo's general one.
 */
#include "page/page_canvas.h"

#include "textio/char_table.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cmath>
#include <mutex>

namespace tagwell {

namespace {

constexpr double kPoints = 72; // user units of the canvas: points
// DejaVu Sans Mono advances every glyph by 1233/2048 of its em.
constexpr double kAdvancePerEm = 1233.0 / 2048.0;
// The face's height on every pitch, as a dot-matrix head prints one height
// of character at every pitch; the width comes from the pitch.
constexpr double kEmHeightInches = 9.5 / kPoints;
// A 1/8 inch line is 9 points tall, so this leaves 1.5 points under the baseline there, and 4.5 on
// a 1/6 inch line.
constexpr double kBaselineInches = 7.5 / kPoints;

// The values index the names in fontFaces(), its faces and Impl::glyphs, so the order here and
// there must agree; kFaces is the count.
enum Face { kRegular, kBold, kOblique, kBoldOblique, kFaces };

struct FontFaces {
    // Held until the process ends. Entries from the first face not found onwards stay null, so
    // missing must be checked before these are used.
    std::array<cairo_font_face_t*, kFaces> faces{};
    std::string missing; // why the faces are not there
};

// The four faces of DejaVu Sans Mono, found once for the process.
const FontFaces& fontFaces() {
    static FontFaces fonts;
    static std::once_flag once;
    // A failed look-up is final as well: a font installed later is seen only by a new process.
    std::call_once(once, [] {
        static const char* const names[kFaces] = {
            "DejaVu Sans Mono:style=Book", "DejaVu Sans Mono:style=Bold",
            "DejaVu Sans Mono:style=Oblique", "DejaVu Sans Mono:style=Bold Oblique"};
        for (int f = 0; f < kFaces; ++f) {
            FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(names[f]));
            FcConfigSubstitute(nullptr, want, FcMatchPattern);
            FcDefaultSubstitute(want);
            FcResult result = FcResultNoMatch;
            FcPattern* found = FcFontMatch(nullptr, want, &result);
            FcPatternDestroy(want);
            // Fontconfig answers with its nearest match even when the family is not installed, so
            // getting a pattern proves nothing; the family name has to be compared.
            FcChar8* family = nullptr;
            if (!found || FcPatternGetString(found, FC_FAMILY, 0, &family) != FcResultMatch ||
                std::string_view(reinterpret_cast<const char*>(family)) != "DejaVu Sans Mono") {
                if (found) FcPatternDestroy(found);
                fonts.missing = std::string("the font ") + names[f] +
                                " is not installed (Debian package fonts-dejavu-core)";
                return;
            }
            // The face keeps the pattern.
            fonts.faces[static_cast<std::size_t>(f)] = cairo_ft_font_face_create_for_pattern(found);
            FcPatternDestroy(found);
        }
    });
    return fonts;
}

// A refused write reaches cairo only as a general write error, so the sink's own reason goes first
// when there is one.
Status cairoFailure(cairo_status_t status, const Status& sinkStatus) {
    if (!sinkStatus) return sinkStatus;
    return fail(std::string("drawing the page failed: ") + cairo_status_to_string(status));
}

} // namespace

struct PageCanvas::Impl {
    const CharTable& table;
    bool isPdf = true;
    double dpi = 72;
    // For a PDF, set once; for PNG, replaced in each endPage() by what pageSink gives.
    PageSink sink;
    std::function<PageSink(int)> pageSink;
    Status sinkStatus;
    // On a PNG canvas both stay null until the first beginPage(), since the bitmap's size is not
    // known earlier.
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // Each byte's glyph in each face, and its UTF-8 form.
    std::array<std::array<unsigned long, 256>, kFaces> glyphs{};
    std::array<std::string, 256> utf8{};
    std::vector<cairo_glyph_t> runGlyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string runText;
    int page = 0;

    explicit Impl(const CharTable& t) : table(t) {}
    // A PDF surface holds this object's address as its write closure, and the destructor releases
    // the cairo objects, so a copy would break both.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Destroying a PDF surface that was not finished makes cairo write its remaining bytes. The
    // members still exist while this body runs, so write() can use them then.
    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<Impl*>(closure);
        // After one failure the sink is not called again, and its first reason is kept.
        if (!self->sinkStatus) return CAIRO_STATUS_WRITE_ERROR;
        self->sinkStatus = self->sink(std::string_view(reinterpret_cast<const char*>(data),
                                                       static_cast<std::size_t>(length)));
        return self->sinkStatus ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    // The glyph of every byte in every face, looked up once.
    void mapGlyphs(cairo_t* context) {
        for (int b = 0; b < 256; ++b)
            utf8[static_cast<std::size_t>(b)] = table.toUtf8(std::string(1, static_cast<char>(b)));
        for (int f = 0; f < kFaces; ++f) {
            cairo_set_font_face(context, fontFaces().faces[static_cast<std::size_t>(f)]);
            // The size does not matter here: only glyph indexes are kept, and text() sets its own
            // font matrix.
            cairo_set_font_size(context, 10);
            cairo_scaled_font_t* scaled = cairo_get_scaled_font(context);
            for (int b = 0; b < 256; ++b) {
                const std::string& text = utf8[static_cast<std::size_t>(b)];
                cairo_glyph_t* gl = nullptr;
                int count = 0;
                unsigned long index = 0;
                // A byte whose text does not give exactly one glyph keeps index 0, the font's
                // missing-glyph shape, so each byte still fills one cell.
                if (cairo_scaled_font_text_to_glyphs(
                        scaled, 0, 0, text.data(), static_cast<int>(text.size()), &gl, &count,
                        nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                    count == 1)
                    index = gl[0].index;
                cairo_glyph_free(gl);
                glyphs[static_cast<std::size_t>(f)][static_cast<std::size_t>(b)] = index;
            }
        }
    }
};

// Double height scales the baseline and the em but not the advance: 7.5 and 9.5 points become 15
// and 19, and the column grid stays as it was.
TextMetrics textMetrics(const PageText& run) {
    const double tall = run.look.doubleHeight ? 2 : 1;
    return {kBaselineInches * tall, kEmHeightInches * tall, run.look.advance() / run.cpi};
}

PageCanvas::PageCanvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PageCanvas::~PageCanvas() = default;

Status pageFontsFound() {
    const FontFaces& f = fontFaces();
    if (!f.missing.empty()) return fail(f.missing);
    return {};
}

Result<std::unique_ptr<PageCanvas>> PageCanvas::pdf(PageSink sink, const CharTable& table,
                                                    const std::string& title) {
    if (Status fonts = pageFontsFound(); !fonts) return Failure{fonts.reason()};
    auto impl = std::make_unique<Impl>(table);
    impl->sink = std::move(sink);
    // The size is provisional, as beginPage() sets each page's own. The closure pointer stays good
    // when impl is moved into the canvas, because only the unique_ptr moves.
    impl->surface = cairo_pdf_surface_create_for_stream(&Impl::write, impl.get(), 612, 792);
    impl->cr = cairo_create(impl->surface);
    // cairo_create returns a context in an error state instead of null, and takes over the
    // surface's error, so one check covers both calls.
    if (cairo_status_t s = cairo_status(impl->cr); s != CAIRO_STATUS_SUCCESS)
        return Failure{cairoFailure(s, impl->sinkStatus).reason()};
    cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_CREATOR, "tagwell");
    // Glyphs at their exact places: no hinting of outlines or metrics.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(impl->cr, options);
    cairo_font_options_destroy(options);
    impl->mapGlyphs(impl->cr);
    return std::unique_ptr<PageCanvas>(new PageCanvas(std::move(impl)));
}

Result<std::unique_ptr<PageCanvas>> PageCanvas::png(std::function<PageSink(int)> pageSink,
                                                    double dpi, const CharTable& table) {
    if (Status fonts = pageFontsFound(); !fonts) return Failure{fonts.reason()};
    auto impl = std::make_unique<Impl>(table);
    impl->isPdf = false;
    impl->dpi = dpi;
    impl->pageSink = std::move(pageSink);
    // Looking up glyphs needs a context, and no page exists yet, so a one-pixel surface serves for
    // it.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(probe);
    impl->mapGlyphs(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(probe);
    return std::unique_ptr<PageCanvas>(new PageCanvas(std::move(impl)));
}

void PageCanvas::beginPage(double width, double height) {
    Impl& m = *impl_;
    ++m.page;
    if (m.isPdf) {
        // Cairo takes a new size only before anything is drawn on the page, so this has to come
        // first.
        cairo_pdf_surface_set_size(m.surface, width * kPoints, height * kPoints);
    } else {
        if (m.cr) cairo_destroy(m.cr);
        if (m.surface) cairo_surface_destroy(m.surface);
        m.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                               static_cast<int>(std::lround(width * m.dpi)),
                                               static_cast<int>(std::lround(height * m.dpi)));
        m.cr = cairo_create(m.surface);
        // A new RGB24 image starts out black, so the paper is painted white.
        cairo_set_source_rgb(m.cr, 1, 1, 1);
        cairo_paint(m.cr);
        // From here on both kinds of canvas take points: at 144 dpi one unit covers 2 pixels.
        cairo_scale(m.cr, m.dpi / kPoints, m.dpi / kPoints);
    }
    cairo_set_source_rgb(m.cr, 0, 0, 0);
}

void PageCanvas::text(const PageText& run) {
    Impl& m = *impl_;
    const TextMetrics metrics = textMetrics(run);
    const Face face = run.look.bold ? (run.look.italic ? kBoldOblique : kBold)
                                    : (run.look.italic ? kOblique : kRegular);
    const double advance = metrics.advance * kPoints;
    cairo_set_font_face(m.cr, fontFaces().faces[face]);
    cairo_matrix_t size;
    // Width and height scale separately. An advance of 7.2 points (1/10 inch) gives about 11.96
    // across, while the height stays 9.5, so the glyph fills its cell at any pitch.
    cairo_matrix_init_scale(&size, advance / kAdvancePerEm, metrics.emHeight * kPoints);
    cairo_set_font_matrix(m.cr, &size);

    const double x0 = run.x * kPoints;
    const double baseline = (run.y + metrics.baseline) * kPoints;
    m.runGlyphs.clear();
    m.clusters.clear();
    m.runText.clear();
    std::size_t last = 0; // one past the last character printed
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(run.text[i]);
        // A blank adds no glyph but i still counts it, so the characters after it keep their
        // columns.
        if (b == ' ') continue;
        const std::string& u = m.utf8[b];
        m.runGlyphs.push_back({m.glyphs[face][b], x0 + static_cast<double>(i) * advance, baseline});
        // One glyph for u.size() bytes of UTF-8. The clusters must add up to the whole of runText
        // and runGlyphs, or cairo refuses the call; they let a PDF's text be searched and copied.
        m.clusters.push_back({static_cast<int>(u.size()), 1});
        m.runText += u;
        last = i + 1;
    }
    // This return also guarantees that the underline below finds a character that is not blank.
    if (m.runGlyphs.empty()) return;
    cairo_show_text_glyphs(m.cr, m.runText.data(), static_cast<int>(m.runText.size()),
                           m.runGlyphs.data(), static_cast<int>(m.runGlyphs.size()),
                           m.clusters.data(), static_cast<int>(m.clusters.size()),
                           cairo_text_cluster_flags_t{});
    if (run.look.underline) {
        // From the first character printed to the last, under the baseline.
        std::size_t first = run.text.find_first_not_of(' ');
        const double tall = run.look.doubleHeight ? 2 : 1;
        // For "  AB C " first is 2 and last is 6, so the line spans 4 cells, the inner blank
        // included and the outer ones not.
        cairo_rectangle(m.cr, x0 + static_cast<double>(first) * advance, baseline + 1.2 * tall,
                        static_cast<double>(last - first) * advance, 0.6 * tall);
        cairo_fill(m.cr);
    }
}

void PageCanvas::fill(const PageRect& r) {
    Impl& m = *impl_;
    cairo_rectangle(m.cr, r.x * kPoints, r.y * kPoints, r.width * kPoints, r.height * kPoints);
    cairo_fill(m.cr);
}

void PageCanvas::outline(const PageRect& r) {
    Impl& m = *impl_;
    if (m.isPdf) return;
    // Save and restore keep the grey and the line width from reaching later text and fills, which
    // count on the black set in beginPage().
    cairo_save(m.cr);
    cairo_set_source_rgb(m.cr, 0.75, 0.75, 0.75);
    // One pixel in user units: at 144 dpi, 0.5 point.
    cairo_set_line_width(m.cr, kPoints / m.dpi);
    cairo_rectangle(m.cr, r.x * kPoints, r.y * kPoints, r.width * kPoints, r.height * kPoints);
    cairo_stroke(m.cr);
    cairo_restore(m.cr);
}

Status PageCanvas::endPage() {
    Impl& m = *impl_;
    ++pages_;
    if (m.isPdf) {
        cairo_show_page(m.cr);
        // A cairo context keeps its first error and ignores later drawing, so this check also
        // covers the calls made since beginPage().
        if (cairo_status_t s = cairo_status(m.cr); s != CAIRO_STATUS_SUCCESS)
            return cairoFailure(s, m.sinkStatus);
        return m.sinkStatus;
    }
    cairo_surface_flush(m.surface);
    // The page's sink must be in place, and the last page's status cleared, before the PNG is
    // written, because write() uses both.
    m.sink = m.pageSink(m.page);
    m.sinkStatus = {};
    cairo_status_t s = cairo_surface_write_to_png_stream(m.surface, &Impl::write, &m);
    if (s != CAIRO_STATUS_SUCCESS) return cairoFailure(s, m.sinkStatus);
    return m.sinkStatus;
}

Status PageCanvas::finish() {
    Impl& m = *impl_;
    if (!m.isPdf) return {};
    // Finishing sends the remaining bytes through write(), so a sink can still fail here; nothing
    // can be drawn afterwards.
    cairo_surface_finish(m.surface);
    if (cairo_status_t s = cairo_surface_status(m.surface); s != CAIRO_STATUS_SUCCESS)
        return cairoFailure(s, m.sinkStatus);
    return m.sinkStatus;
}

} // namespace tagwell

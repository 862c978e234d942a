#include "print/escp_encoder.h"

#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tagwell {

namespace {

// Copies text into field from position from (from 0); nothing passes the end.
void writeInto(char* field, std::size_t size, std::size_t from, std::string_view text) {
    if (from >= size) return;
    std::size_t n = std::min(text.size(), size - from);
    std::copy_n(text.data(), n, field + from);
}

constexpr char kEsc = 27;

// ESC J n, as many as a long move needs.
void appendFeed(std::string& out, int steps) {
    while (steps > 0) {
        int n = std::min(steps, 255);
        out += kEsc;
        out += 'J';
        out += static_cast<char>(n);
        steps -= n;
    }
}

// Room past the end of a band's columns for the last run's whole words.
constexpr std::size_t kPaintSlack = 32;

// n bytes at p, the 24-byte pattern of words repeated: three words at a
// time, up to 24 bytes past the end unless exact; the run painted next,
// left to right, covers them. Runs begin at a column, so the pattern of a
// 24-pin column's three bytes begins with its first.
inline void paintRun(char* p, std::size_t n, const std::uint64_t* words, bool exact) {
    std::size_t k = 0;
    if (exact) {
        for (; k + 24 <= n; k += 24)
            std::memcpy(p + k, words, 24);
        std::memcpy(p + k, words, n - k);
        return;
    }
    do {
        std::memcpy(p + k, words, 24);
        k += 24;
    } while (k < n);
}

constexpr std::uint64_t kWhite[3] = {};

} // namespace

EscpEncoder::EscpEncoder(const PrinterProfile& profile)
    : profile_(profile), reset_(profile.resetSequence()) {}

void EscpEncoder::makeLineBytes(const TextLine& line, LineBytes& kept) const {
    kept.valid = true;
    kept.refused = line.refused;
    kept.sixth = line.sixth;
    kept.pitch = line.pitch;
    kept.field = line.field;
    kept.styles = line.styles;
    std::string& out = kept.bytes;
    out = reset_;
    out += line.sixth ? profile_.sixLpiCode : profile_.eightLpiCode;
    kept.fieldAt = out.size();
    if (line.refused) return;
    if (line.pitch == 0) {
        out += kCrLf;
        return;
    }
    out += profile_.pitches[static_cast<std::size_t>(line.pitch - 1)].selectCode;
    for (char c : line.styles) {
        std::size_t pos = kStyleLetters.find(c);
        if (pos != std::string_view::npos) out += profile_.styleCodes[pos];
    }
    kept.fieldAt = out.size();
    out.append(line.field, ' ');
    out += kCrLf;
}

void EscpEncoder::text(const TextLine& line, std::string& out) const {
    const auto n = static_cast<std::size_t>(line.line);
    if (n >= lineBytes_.size()) {
        LineBytes made;
        makeLineBytes(line, made);
        appendText(line, made, out);
        return;
    }
    LineBytes& kept = lineBytes_[n];
    if (!kept.valid || kept.refused != line.refused || kept.sixth != line.sixth ||
        kept.pitch != line.pitch || kept.field != line.field || kept.styles != line.styles)
        makeLineBytes(line, kept);
    appendText(line, kept, out);
}

void EscpEncoder::appendText(const TextLine& line, const LineBytes& kept, std::string& out) {
    const std::size_t at = out.size() + kept.fieldAt;
    out += kept.bytes;
    if (line.refused || line.pitch == 0) return;
    char* field = out.data() + at;
    for (const TextRun& run : line.runs)
        writeInto(field, line.field, run.column, run.text);
}

const BitImageMode& EscpEncoder::mode() {
    // The layout is made only where the mode reads.
    if (!mode_) {
        auto read = bitImageMode(profile_);
        mode_ = read ? *read : BitImageMode{};
    }
    return *mode_;
}

std::size_t EscpEncoder::imageOf(Bands& b, const Band& band) const {
    const auto per = static_cast<std::size_t>(std::max(1, mode_->bytesPerColumn()));
    BandImage image;
    unsigned char column[24] = {};
    for (std::size_t k = 0; k < sizeof column; ++k)
        column[k] = static_cast<unsigned char>(band.on[k % per]);
    std::memcpy(image.ink, column, sizeof column);
    for (std::size_t k = 0; k < b.images.size(); ++k)
        if (std::memcmp(b.images[k].ink, image.ink, sizeof image.ink) == 0) return k;
    b.images.push_back(std::move(image));
    return b.images.size() - 1;
}

void EscpEncoder::planBands(Bands& b, int bars, int drawn) {
    const BitImageMode& m = mode();
    // Bands of exactly their height follow one another with no white row
    // between them. On a 24-pin head an odd count of 1/8-inch lines leaves
    // half a step of 1/180: the printer's own 1/8-inch line feed (22.5
    // steps, one and a half dot rows less than a band) makes it, as the
    // first move, and every other move is ESC J.
    b.bars = bars;
    b.drawn = drawn;
    b.bands.clear();
    b.images.clear();
    for (Painted& p : b.painted)
        p.valid = false;
    const int dotHalves = 2 * m.dotFeeds();
    const int bandHalves = 2 * m.bandFeeds();
    const int eighth = m.feedsPerInch() / 4;
    bool halfStep = bars % 2 != 0;
    int pos = 0;
    for (;;) {
        int dots = std::min(m.dots, (drawn - pos) / dotHalves);
        if (dots <= 0) break;
        Band band;
        band.dots = dots;
        for (int d = 0; d < dots; ++d)
            band.on[d / 8] = static_cast<char>(band.on[d / 8] | (0x80 >> (d % 8)));
        int step = halfStep && b.bands.empty() ? eighth : bandHalves;
        int next = pos + step;
        bool last = next >= drawn || (drawn - next) / dotHalves <= 0;
        int move = last ? bars - pos : step;
        if (halfStep) {
            band.move = profile_.eightLpiCode + "\r\n";
            move -= eighth;
            halfStep = false;
        }
        appendFeed(band.move, move / 2 - (b.strikeTwice ? 1 : 0));
        band.image = imageOf(b, band);
        b.bands.push_back(std::move(band));
        if (last) break;
        pos = next;
    }
}

std::size_t EscpEncoder::drawSymbol(Bands& b, const BarcodeMark& mark, std::size_t from,
                                    Painted& painted) const {
    const BarcodeModules& m = mark.modules;
    const int base = mark.left;
    const int x = mark.x;
    const auto per = static_cast<std::size_t>(mode_->bytesPerColumn());
    const int bars = base + mark.quietLeft * x;
    auto inkStart = [&](const BarRun& run) {
        return static_cast<std::size_t>(bars + run.start * x) * per;
    };
    // Each bar one column narrower than its modules: ink spreads.
    auto inkEnd = [&](const BarRun& run) {
        return inkStart(run) + static_cast<std::size_t>(run.width * x - 1) * per;
    };
    std::size_t same = 0;
    if (painted.valid && painted.base == base && painted.from == from)
        while (same < m.bars.size() && same < painted.bars.size() &&
               m.bars[same] == painted.bars[same])
            ++same;
    if (same == m.bars.size() && same == painted.bars.size())
        return m.bars.empty() ? from : inkEnd(m.bars.back());
    const std::size_t resume = same == 0 ? from : inkEnd(m.bars[same - 1]);
    std::size_t at = resume;
    for (BandImage& image : b.images) {
        char* p = image.bytes.data();
        at = resume;
        for (std::size_t k = same; k < m.bars.size(); ++k) {
            const std::size_t start = inkStart(m.bars[k]);
            const std::size_t end = inkEnd(m.bars[k]);
            paintRun(p + at, start - at, kWhite, false);
            paintRun(p + start, end - start, image.ink, k + 1 == m.bars.size());
            at = end;
        }
    }
    painted.valid = true;
    painted.base = base;
    painted.from = from;
    painted.bars.resize(same);
    painted.bars.insert(painted.bars.end(), m.bars.begin() + static_cast<std::ptrdiff_t>(same),
                        m.bars.end());
    return at;
}

EscpEncoder::Bands& EscpEncoder::paintBlock(const BarcodeBlockLayout& block, int bars) {
    const BitImageMode& m = mode();
    Bands& b = bands_[block.line];
    if (b.bars != bars || b.drawn != block.drawn || b.strikeTwice != block.strikeTwice) {
        b.strikeTwice = block.strikeTwice;
        planBands(b, bars, block.drawn);
    }
    const std::size_t count = std::min<std::size_t>(block.symbols.size(), kMaxAcross);
    auto end = [&](const BarcodeMark& mark) {
        return mark.left + (mark.quietLeft + mark.modules.width) * mark.x;
    };
    const int columns = count ? end(block.symbols[count - 1]) : 0;
    // The columns of a whole band, in an image for each set of dots.
    const auto perColumn = static_cast<std::size_t>(m.bytesPerColumn());
    const auto width = static_cast<std::size_t>(columns);
    for (BandImage& image : b.images)
        if (image.bytes.size() < width * perColumn + kPaintSlack)
            image.bytes.resize(width * perColumn + kPaintSlack);
    std::size_t painted = 0;
    std::array<bool, kMaxAcross> drawn{};
    for (std::size_t j = 0; j < count; ++j) {
        const auto label =
            static_cast<std::size_t>(std::clamp(block.symbols[j].label, 0, kMaxAcross - 1));
        painted = drawSymbol(b, block.symbols[j], painted, b.painted[label]);
        drawn[label] = true;
    }
    // A label without a symbol this row is painted anew when it comes back.
    for (std::size_t j = 0; j < drawn.size(); ++j)
        if (!drawn[j]) b.painted[j].valid = false;
    for (BandImage& image : b.images)
        paintRun(image.bytes.data() + painted, width * perColumn - painted, kWhite, false);
    return b;
}

void EscpEncoder::barcode(const BarcodeBlockLayout& block, std::string& out) {
    const Bands& b = paintBlock(block, block.bars);
    const std::size_t count = std::min<std::size_t>(block.symbols.size(), kMaxAcross);
    out += reset_;
    out += block.firstSixth ? profile_.sixLpiCode : profile_.eightLpiCode;
    Span spans[kMaxAcross];
    for (std::size_t j = 0; j < count; ++j)
        spans[j] = inkSpan(block.symbols[j]);
    appendBands(out, b, std::span<const Span>(spans, count));
    // Back to the left margin, where the next line begins: ESC J leaves the
    // head where the last image ended.
    out += '\r';
    // The blank line after a row moves as far as the last line's spacing says.
    if (block.textUnder)
        text(*block.textUnder, out);
    else
        out += block.lastSixth ? profile_.sixLpiCode : profile_.eightLpiCode;
}

EscpEncoder::Span EscpEncoder::inkSpan(const BarcodeMark& mark) {
    const BarcodeModules& m = mark.modules;
    const int bars = mark.left + mark.quietLeft * mark.x;
    if (m.bars.empty())
        return {static_cast<std::size_t>(mark.left), static_cast<std::size_t>(mark.left)};
    // Each bar one column narrower than its modules, as drawSymbol paints it.
    const BarRun& last = m.bars.back();
    return {static_cast<std::size_t>(bars + m.bars.front().start * mark.x),
            static_cast<std::size_t>(bars + (last.start + last.width) * mark.x - 1)};
}

std::size_t EscpEncoder::blankColumnsFor(std::span<const Span> spans) const {
    // The bands follow a reset, which brings 10 cpi back (no pitch code is
    // sent before them); without a reset code the pitch in force is unknown.
    const bool known = !profile_.resetCode.empty() && mode_->dpi % 10 == 0;
    const std::size_t blankColumns = known ? static_cast<std::size_t>(mode_->dpi / 10) : 0;
    // Each label's symbol is an image of its own, from its first bar to its
    // last one's ink; the head moves over the white before it in blanks
    // where a blank fits, and the columns left over are the image's.
    bool blanks = false;
    for (std::size_t j = 0; j < spans.size(); ++j)
        blanks = blanks ||
                 (blankColumns > 0 && spans[j].from >= (j ? spans[j - 1].to : 0) + blankColumns);
    return blanks ? blankColumns : 0;
}

void EscpEncoder::appendStrike(std::string& out, const Bands& b, std::span<const Span> spans,
                               const Band& band, std::size_t blankColumns,
                               bool& unidirectional) const {
    std::size_t head = 0;
    for (const Span& span : spans) {
        if (blankColumns > 0) {
            const std::size_t n = (span.from - head) / blankColumns;
            out.append(n, ' ');
            head += n * blankColumns;
        }
        if (!unidirectional) out += "\x1bU\x01";
        unidirectional = true;
        appendImage(out, b, head, span.to, band);
        head = span.to;
    }
}

void EscpEncoder::appendBands(std::string& out, const Bands& b, std::span<const Span> spans) const {
    const std::size_t blankColumns = blankColumnsFor(spans);
    // ESC U 1 just before the first image: before blanks it would be read
    // as a style of their text.
    bool unidirectional = blankColumns == 0;
    if (unidirectional) out += "\x1bU\x01";
    for (std::size_t k = 0; k < b.bands.size(); ++k) {
        const Band& band = b.bands[k];
        out += '\r';
        for (int strike = 0; strike < (b.strikeTwice ? 2 : 1); ++strike) {
            // 1/216 inch lower: the second strike fills the dots a worn
            // ribbon leaves out of a one-column bar.
            if (strike == 1) out += "\r\x1bJ\x01";
            appendStrike(out, b, spans, band, blankColumns, unidirectional);
        }
        if (k + 1 == b.bands.size()) out += std::string_view("\x1bU\0", 3);
        out += band.move;
    }
}

void EscpEncoder::appendImage(std::string& out, const Bands& b, std::size_t from, std::size_t to,
                              const Band& band) const {
    const auto perColumn = static_cast<std::size_t>(mode_->bytesPerColumn());
    const std::size_t columns = to - from;
    out += mode_->command;
    out += static_cast<char>(columns & 0xFF);
    out += static_cast<char>(columns >> 8);
    out.append(b.images[band.image].bytes, from * perColumn, columns * perColumn);
}

const CodeGraphics& EscpEncoder::graphics() {
    // The layout is made only where the graphics read.
    if (!graphics_) {
        auto read = codeGraphicsFor(profile_);
        graphics_ = read ? *read : CodeGraphics{};
    }
    return *graphics_;
}

void EscpEncoder::barcodeEvents(const BarcodeBlockLayout& block, std::vector<CodeEvent>& events) {
    const CodeGraphics& g = graphics();
    const BitImageMode& m = mode();
    // Every band at its own place from the row's top, in whole steps as the
    // row's text lines are: no half step of the printer's line feed here.
    const Bands& b = paintBlock(block, block.bars & ~1);
    const std::size_t count = std::min<std::size_t>(block.symbols.size(), kMaxAcross);
    Span spans[kMaxAcross];
    for (std::size_t j = 0; j < count; ++j)
        spans[j] = inkSpan(block.symbols[j]);
    const int top = static_cast<int>(std::lround(block.top * g.feedsPerInch));
    const int modeFeeds = std::max(1, m.feedsPerInch());
    for (std::size_t k = 0; k < b.bands.size(); ++k) {
        std::string strike;
        bool unidirectional = false;
        appendStrike(strike, b, std::span<const Span>(spans, count), b.bands[k], 0, unidirectional);
        strike += '\r';
        const long steps = static_cast<long>(k) * m.bandFeeds();
        const int at = top + static_cast<int>(steps * g.feedsPerInch / modeFeeds);
        // 1/216 inch lower, as the band alone is struck again.
        if (b.strikeTwice) events.push_back({at + 1, 2, strike});
        events.push_back({at, 1, std::move(strike)});
    }
    if (block.textUnder) {
        std::string bytes;
        text(*block.textUnder, bytes);
        if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
        events.push_back(
            {static_cast<int>(std::lround(block.textUnder->top * g.feedsPerInch)), 0, bytes});
    }
}

void EscpEncoder::strikeEvents(const RowLayout& row, std::vector<CodeEvent>& events) {
    const CodeGraphics& g = graphics();
    // The symbols, one a label, side by side in each band's image.
    std::vector<CodeBands> bands;
    std::size_t bandCount = 0;
    for (const MatrixMark& mark : row.matrices) {
        bands.push_back(codeBands(mark.matrix, g));
        bandCount = std::max(bandCount, bands.back().bands.size());
    }
    for (std::size_t b = 0; b < bandCount; ++b) {
        // One image a label, each from where the one before left the head:
        // blank columns up to the label's symbol, then its columns.
        std::string strike = g.unidirectional;
        long head = 0;
        for (std::size_t j = 0; j < bands.size(); ++j) {
            if (b >= bands[j].bands.size()) continue;
            const long lead = std::max(0L, row.matrices[j].column - head);
            std::string image(static_cast<std::size_t>(lead * g.bytesPerColumn), '\0');
            image += bands[j].bands[b];
            strike += bandImage(g, image);
            head += lead + bands[j].columns;
        }
        strike += "\r";
        const int at = row.matrixTop + static_cast<int>(b) * g.bandFeed;
        events.push_back({at, 1, strike});
        // 1/216 inch lower, the rows of the second strike fill the seams of the first.
        if (g.strikeTwice) events.push_back({at + 1, 2, strike});
    }
}

// The row, from its top: each text line where its line spacing puts it and
// the symbol's bands from the top of its dark modules. Lines of text stand
// 1/6 or 1/8 inch apart and bands 24 units apart (24/216 inch on a 9-pin
// head, 22/180 on a 24-pin one), so the two interleave: the row is worked
// out as a list of positions, each printed where it lies, and ESC J feeds
// the paper from one to the next. A text line ends in CR alone (its line
// feed would skip the bands below it); where a line and a band stand at one
// position they go without a feed between. The positions are absolute (1/8
// inch, 22.5/180 on a 24-pin head, is rounded to the nearer step, never
// summed), and the row ends with a feed to its pitch less 1/6 inch and a
// blank line at 1/6, so it takes exactly its pitch.
void EscpEncoder::matrixRow(const RowLayout& row, std::string& out) {
    const CodeGraphics& g = graphics();
    const int u = g.feedsPerInch;
    std::vector<CodeEvent> events;
    for (const RowItem& item : row.items) {
        if (!item.text) continue;
        std::string bytes;
        text(*item.text, bytes);
        if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
        events.push_back({static_cast<int>(std::lround(item.text->top * u)), 0, std::move(bytes)});
    }
    for (const RowItem& item : row.items)
        if (item.barcode) barcodeEvents(*item.barcode, events);
    strikeEvents(row, events);
    std::stable_sort(events.begin(), events.end(), [](const CodeEvent& a, const CodeEvent& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // Every row starts at its reset, a symbol on its first line too.
    if (row.matrixLine == 1) out += reset_;
    int at = 0;
    for (const CodeEvent& e : events) {
        appendFeed(out, e.at - at);
        at = std::max(at, e.at);
        out += e.bytes;
    }
    const int end = row.rowSixths * u / 6;
    out += g.bidirectional;
    if (at > end - u / 6) {
        // Bars reach into the row's last sixth: fed to its end in steps.
        appendFeed(out, end - at);
        out += '\r';
        return;
    }
    out += profile_.sixLpiCode;
    appendFeed(out, end - u / 6 - at);
    out += "\r\n";
}

bool EscpEncoder::row(const RowLayout& row, std::string& out) {
    if (row.mode == RunMode::matrix && !row.refusedLine) {
        matrixRow(row, out);
        return true;
    }
    for (const RowItem& item : row.items) {
        if (item.text) text(*item.text, out);
        if (item.barcode) barcode(*item.barcode, out);
    }
    if (row.refusedLine) return false;
    out += kCrLf;
    return true;
}

} // namespace tagwell

#include "print/code_line.h"

#include "label/line_kind.h"
#include "print/compose.h"
#include "profile/printer_profile.h"
#include "textio/char_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tagwell {

namespace {

// The label is the row less the liner's gap below it (15/16 inch of a one
// inch row).
constexpr double kGapBelowLabel = 1.0 / 16;

// Label beyond the quiet zone across, so that stock a little off across
// does not cut into it.
constexpr double kEdgeMargin = 1.0 / 16;

// Data Matrix squares up to those a label could ever hold.
constexpr int kMatrixSizes[] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40, 44, 48, 52};

std::string inchText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string sizeText(int n) {
    return std::to_string(n) + " x " + std::to_string(n);
}

// A feed of n units, in as many ESC J as it takes.
void feed(std::string& out, int n) {
    while (n > 0) {
        int step = std::min(n, 255);
        out += "\x1bJ";
        out += static_cast<char>(step);
        n -= step;
    }
}

} // namespace

namespace {

// Inches across the smallest symbol of a kind takes with its quiet zone.
double smallestWidth(CodeKind kind, const CodeGraphics& g) {
    return kind == CodeKind::qr ? (21 + 8) * g.moduleWidth() : (10 + 2) * g.moduleWidth();
}

} // namespace

std::optional<CodeSpec> readCodeSpec(std::string_view styles) {
    std::optional<CodeSpec> spec;
    int level = 1; // M
    bool right = false;
    for (char c : kindPart(styles)) {
        if (c == 'Y' || c == 'Z') {
            spec = CodeSpec{};
            spec->kind = c == 'Y' ? CodeKind::qr : CodeKind::dataMatrix;
        }
        if (c == '+') ++level;
        if (c == '-') --level;
        if (c == '>') right = true;
    }
    if (!spec) return spec;
    spec->level = "LMQH"[std::clamp(level, 0, 3)];
    spec->right = right;
    return spec;
}

Result<std::string> codeData(std::string_view text, std::optional<WideInt> serial,
                             const PrinterProfile& profile) {
    std::string data(text);
    std::size_t open = data.find('|');
    std::size_t close = open == std::string::npos ? open : data.find('|', open + 1);
    if (close != std::string::npos && serial) {
        const std::size_t width = close - open - 1;
        if (*serial < 0) return fail("the serial number " + serial->text() + " is negative");
        std::string digits = serial->text();
        if (digits.size() > width)
            return fail("the serial number " + digits + " is wider than its field of " +
                        std::to_string(width) + " digits");
        digits.insert(0, width - digits.size(), '0');
        data.replace(open, close - open + 1, digits);
    }
    std::size_t first = data.find_first_not_of(' ');
    if (first == std::string::npos) return fail("the code has no data");
    data = data.substr(first, data.find_last_not_of(' ') - first + 1);
    return profile.charTable->toUtf8(data);
}

int largestSymbol(CodeKind kind, const CodeGraphics& g, double labelHeight) {
    const int modules = static_cast<int>(std::floor(labelHeight / g.moduleHeight() + 1e-9));
    if (kind == CodeKind::qr) {
        int allowed = modules - 8;
        return allowed < 21 ? 0 : 21 + (allowed - 21) / 4 * 4;
    }
    int best = 0;
    for (int s : kMatrixSizes)
        if (s + 2 <= modules) best = s;
    return best;
}

Status CodeRows::prepare(const CodeSpec& spec, int line, int lineCount,
                         const PrinterProfile& profile) {
    spec_ = spec;
    line_ = line;
    lineCount_ = lineCount;
    profile_ = &profile;
    auto g = codeGraphicsFor(profile);
    if (!g) return fail(std::string(kindName(spec.kind)) + "s cannot print: " + g.reason());
    g_ = *g;
    const double labelHeight = profile.stock.rowSixths / 6.0 - kGapBelowLabel;
    maxModules_ = largestSymbol(spec.kind, g_, labelHeight);
    if (maxModules_ == 0)
        return fail("no " + std::string(kindName(spec.kind)) + " fits a label " +
                    inchText(labelHeight) + " in tall");
    // Across, the label holds the symbol with its quiet zone and the margin
    // beyond it; a code is never cut, as a barcode is not.
    const double across =
        (profile.stock.width - kEdgeMargin) / g_.moduleWidth() * g_.moduleHeight();
    const int wide = largestSymbol(spec.kind, g_, across);
    if (wide == 0)
        return fail("no " + std::string(kindName(spec.kind)) + " fits a label " +
                    inchText(profile.stock.width) + " in wide (the smallest needs " +
                    inchText(smallestWidth(spec.kind, g_) + kEdgeMargin) +
                    " in with its quiet zone and 1/16 in of label beyond it); a code is never cut");
    maxModules_ = std::min(maxModules_, wide);
    const int quiet = spec.kind == CodeKind::qr ? 4 : 1;
    room_ = (maxModules_ + 2 * quiet) * g_.moduleWidth() + kEdgeMargin;
    return {};
}

struct CodeEvent {
    int at;    // in ESC J units from the row's top
    int order; // text first, then the strikes of a band
    std::string bytes;
};

void CodeRows::textEvents(const std::vector<PreparedLine>& lines, long row,
                          std::vector<CodeEvent>& events) const {
    const int u = g_.feedsPerInch;
    double y = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        if (n != line_) {
            std::string bytes;
            lines[k].appendTo(bytes, row);
            if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
            events.push_back({static_cast<int>(std::lround(y * u)), 0, std::move(bytes)});
        }
        y += profile_->stock.sixthLine(lineCount_, n) ? 1.0 / 6 : 1.0 / 8;
    }
}

long CodeRows::startColumnOf(double labelLeft, double width) const {
    const double x =
        labelLeft + (spec_.right ? profile_->stock.width - width - kEdgeMargin : kEdgeMargin);
    // Whole columns that keep the margin: up from the left edge, down from
    // the right.
    const double column = std::max(0.0, x) * g_.columnsPerInch;
    return static_cast<long>(spec_.right ? std::floor(column + 1e-9) : std::ceil(column - 1e-9));
}

int CodeRows::symbolTop(int largest) const {
    // The row's largest symbol centred in the label's height, its quiet zone
    // inside the label; the others from the same top.
    const int quiet = spec_.kind == CodeKind::qr ? 4 : 1;
    const double labelHeight = profile_->stock.rowSixths / 6.0 - kGapBelowLabel;
    const double spare = std::max(0.0, labelHeight - largest * g_.moduleHeight()) / 2;
    return static_cast<int>(
        std::lround(std::max(spare, quiet * g_.moduleHeight()) * g_.feedsPerInch));
}

Status CodeRows::bandEvents(const std::vector<std::string>& data,
                            const std::vector<double>& labelLeft,
                            std::vector<CodeEvent>& events) const {
    // The symbols, one a label, side by side in each band's image.
    std::vector<CodeBands> bands;
    std::vector<long> startColumn;
    std::size_t bandCount = 0;
    int largest = 0;
    for (std::size_t j = 0; j < data.size(); ++j) {
        auto m = encodeMatrix(spec_.kind, data[j], spec_.level);
        if (!m) return fail(m.reason());
        if (m->size > maxModules_)
            return fail("the " + std::string(kindName(spec_.kind)) + " of \"" + data[j] +
                        "\" needs " + sizeText(m->size) + " modules (" +
                        inchText(m->withQuiet() * g_.moduleHeight()) +
                        " in with its quiet zone); the label holds " + sizeText(maxModules_));
        bands.push_back(codeBands(*m, g_));
        startColumn.push_back(startColumnOf(labelLeft[j], bands.back().width));
        bandCount = std::max(bandCount, bands.back().bands.size());
        largest = std::max(largest, m->size);
    }
    const int top = symbolTop(largest);
    for (std::size_t b = 0; b < bandCount; ++b) {
        // One image a label, each from where the one before left the head:
        // blank columns up to the label's symbol, then its columns.
        std::string strike = g_.unidirectional;
        long head = 0;
        for (std::size_t j = 0; j < bands.size(); ++j) {
            if (b >= bands[j].bands.size()) continue;
            const long lead = std::max(0L, startColumn[j] - head);
            std::string image(static_cast<std::size_t>(lead * g_.bytesPerColumn), '\0');
            image += bands[j].bands[b];
            strike += bandImage(g_, image);
            head += lead + bands[j].columns;
        }
        strike += "\r";
        const int at = top + static_cast<int>(b) * g_.bandFeed;
        events.push_back({at, 1, strike});
        // 1/216 inch lower, the rows of the second strike fill the seams of the first.
        if (g_.strikeTwice) events.push_back({at + 1, 2, strike});
    }
    return {};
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
Status CodeRows::append(std::string& out, const std::vector<PreparedLine>& lines, long row,
                        const std::vector<std::string>& data,
                        const std::vector<double>& labelLeft) const {
    std::vector<CodeEvent> events;
    textEvents(lines, row, events);
    if (Status s = bandEvents(data, labelLeft, events); !s) return s;
    std::stable_sort(events.begin(), events.end(), [](const CodeEvent& a, const CodeEvent& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    int at = 0;
    for (const CodeEvent& e : events) {
        feed(out, e.at - at);
        at = std::max(at, e.at);
        out += e.bytes;
    }
    const int end = profile_->stock.rowSixths * g_.feedsPerInch / 6;
    out += g_.bidirectional + profile_->sixLpiCode;
    feed(out, end - g_.feedsPerInch / 6 - at);
    out += "\r\n";
    return {};
}

} // namespace tagwell

#include "print/code_line.h"

#include "label/label_design.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/compose.h"
#include "print/merge_source.h"
#include "print/row_layout.h"
#include "profile/printer_profile.h"
#include "textio/ascii.h"
#include "textio/char_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tagwell {

namespace {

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

} // namespace

namespace {

// Inches across the smallest symbol of a kind takes with its quiet zone.
double smallestWidth(CodeKind kind, const CodeGraphics& g) {
    return kind == CodeKind::qr ? (21 + 8) * g.moduleWidth() : (10 + 2) * g.moduleWidth();
}

} // namespace

Result<std::string> codeData(std::string_view text, std::optional<WideInt> serial,
                             const PrinterProfile& profile) {
    // One rule for the serial field of every symbol.
    Result<std::string> filled = serialData(text, serial, "a 2D code");
    if (!filled) return filled;
    const std::string data(trimBlanks(*filled));
    if (data.empty()) return fail("the code has no data");
    return profile.charTable->toUtf8(data);
}

Status checkCodeLine(const LabelDesign& design, int line, const PrinterProfile& profile) {
    auto kind = lineKindOf(design, line);
    if (!kind) return fail(kind.reason());
    if (!kind->code) return {};
    const LabelLine& l = design.line(line);
    const MergeDirective merge = findMergeDirective(design);
    const bool merged = merge.directiveLine > 0 && line >= merge.directiveLine &&
                        line < merge.directiveLine + std::max(1, merge.linesPerRecord);
    CodeRows code;
    if (Status room = code.prepare(*kind->code, line, design.lineCount, profile); !room)
        return room;
    if (merged || l.text.find_first_not_of(' ') == std::string::npos) return {};
    std::optional<WideInt> serial;
    if (auto start = serialStart(l.text)) serial = start->roundedPlus(0);
    auto data = codeData(l.text, serial, profile);
    if (!data) return fail(data.reason());
    RowLayout scratch;
    return code.layOut({*data}, {0.0}, scratch);
}

std::size_t codeCapacity(const LabelDesign& design, int line, const PrinterProfile& profile) {
    auto kind = lineKindOf(design, line);
    if (!kind || !kind->code) return 0;
    CodeRows code;
    if (!code.prepare(*kind->code, line, design.lineCount, profile)) return 0;
    auto fits = [&](std::size_t n) {
        auto m = encodeMatrix(kind->code->kind, std::string(n, '1'), kind->code->level);
        return m && m->size <= code.largest();
    };
    // The most that fits, found by halving: a few encodings.
    std::size_t lo = 0, hi = 1024;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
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

Status CodeRows::prepare(const MatrixKind& spec, int line, int lineCount,
                         const PrinterProfile& profile) {
    spec_ = spec;
    line_ = line;
    lineCount_ = lineCount;
    profile_ = &profile;
    auto g = codeGraphicsFor(profile);
    if (!g) return fail(std::string(kindName(spec.kind)) + "s cannot print: " + g.reason());
    g_ = *g;
    const double labelHeight = profile.stock.labelHeight();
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

Status CodeRows::layOut(const std::vector<std::string>& data, const std::vector<double>& labelLeft,
                        RowLayout& out) const {
    out.matrixLine = line_;
    out.matrices.clear();
    int largest = 0;
    for (std::size_t j = 0; j < data.size(); ++j) {
        auto m = encodeMatrix(spec_.kind, data[j], spec_.level);
        if (!m) return fail(m.reason());
        if (m->size > maxModules_)
            // The sizes first: a one-row message cut at a blank keeps them.
            return fail("the label holds a " + std::string(kindName(spec_.kind)) + " of up to " +
                        sizeText(maxModules_) + " modules: \"" + data[j] + "\" needs " +
                        sizeText(m->size) + " (" + inchText(m->withQuiet() * g_.moduleHeight()) +
                        " in with its quiet zone)");
        const double width = m->withQuiet() * g_.moduleColumns / g_.columnsPerInch;
        largest = std::max(largest, m->size);
        MatrixMark& mark = out.matrices.emplace_back();
        mark.label = static_cast<int>(j);
        mark.data = data[j];
        mark.matrix = std::move(*m);
        mark.column = startColumnOf(labelLeft[j], width);
    }
    out.matrixTop = symbolTop(largest);
    return {};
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
    const double labelHeight = profile_->stock.labelHeight();
    const double spare = std::max(0.0, labelHeight - largest * g_.moduleHeight()) / 2;
    return static_cast<int>(
        std::lround(std::max(spare, quiet * g_.moduleHeight()) * g_.feedsPerInch));
}

} // namespace tagwell

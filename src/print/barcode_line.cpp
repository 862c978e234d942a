#include "print/barcode_line.h"

#include "label/label_design.h"
#include "label/line_geometry.h"
#include "print/compose.h"
#include "print/merge_source.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tagwell {

namespace {

constexpr char kEsc = 27;

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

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

} // namespace

int barStrikes(const PrinterProfile& profile) {
    const auto strikes = static_cast<int>(profile.options.number(kBarStrikesKey, 2, 1, 2));
    if (strikes != 1 && strikes != 2)
        profile.options.refuse(kBarStrikesKey, "a band of bars is struck 1 or 2 times");
    return strikes;
}

int barcodeModuleColumns(int dpi) {
    // 0.42 mm is 1/60 inch: 2 columns at 120 dpi, 3 at 180.
    return std::max(2, (dpi + 59) / 60);
}

Result<std::string> barcodeData(std::string_view text, std::optional<WideInt> value) {
    std::size_t open = text.find('|');
    std::size_t close = open == std::string_view::npos ? open : text.find('|', open + 1);
    if (close == std::string_view::npos || !value) return trimmed(text);
    const std::size_t width = close - open - 1;
    const bool negative = value->negative();
    std::string number = value->text();
    std::string digits = number.substr(negative ? 1 : 0);
    if (number.size() > width)
        return fail("the serial number " + number + " is wider than its field \"" +
                    std::string(text.substr(open, close - open + 1)) + "\" (" +
                    std::to_string(width) + (width == 1 ? " character" : " characters") +
                    "), and a barcode is never cut");
    std::string padded = (negative ? "-" : "") + std::string(width - number.size(), '0') + digits;
    std::string out(text.substr(0, open));
    out += padded;
    out += text.substr(close + 1);
    return trimmed(out);
}

int lineHalfSteps(bool sixth, const BitImageMode& mode) {
    return sixth ? mode.feedsPerInch() / 3 : mode.feedsPerInch() / 4;
}

BarcodeBlock barcodeBlock(const LabelDesign& design, int line) {
    BarcodeBlock block{line, 1};
    int last = std::clamp<int>(design.lineCount, 0, kLabelSlots);
    while (line + block.lines <= last && design.line(line + block.lines).text.empty())
        ++block.lines;
    return block;
}

Status BarcodeLine::prepare(const BarcodeSetup& setup, const PrinterProfile& profile,
                            const PitchTable& table) {
    setup_ = setup;
    table_ = table;
    for (int k = 1; k <= kPitchCount; ++k) {
        const PitchEntry& entry = profile.pitches[static_cast<std::size_t>(k - 1)];
        cpi_[static_cast<std::size_t>(k)] = entry.cpi;
        selectCodes_[static_cast<std::size_t>(k)] = entry.selectCode;
    }
    const BitImageMode& mode = setup.mode;
    x_ = barcodeModuleColumns(mode.dpi);
    strikeTwice_ = mode.head != 24 && setup.strikeTwice;
    labelColumns_ = static_cast<int>(std::lround(profile.stock.width * mode.dpi));
    text_ = setup.kind.textUnder;
    const int first = setup.block.first;
    if (text_ && setup.block.lines < 2)
        return fail("the text under the bars needs an empty line under the barcode's line");
    const int barLines = setup.block.lines - (text_ ? 1 : 0);
    int bars = 0;
    for (int n = first; n < first + barLines; ++n)
        bars += lineHalfSteps(setup.sixth[static_cast<std::size_t>(n - 1)], mode);
    if (bars < mode.feedsPerInch() / 2)
        return fail(std::string("the bars need 1/4 inch: leave the line under the barcode's "
                                "empty") +
                    (text_ ? ", and one more for the text" : ""));
    chooseBlank(profile);
    auto k = table.fit(setup.pitch, 1);
    if (!k) return fail("pitch is not one of 1 to 8");
    double cpi = cpi_[static_cast<std::size_t>(*k)];
    rightStart_ = labelColumns_;
    if (cpi > 0) {
        double inches = table.labelAt(*k, 1) / cpi;
        rightStart_ = std::max(labelColumns_, static_cast<int>(std::lround(inches * mode.dpi)));
    }

    // White of 1/36 inch under the bars, where the room allows, so that the
    // text of the next line does not touch them.
    const int gap = mode.feedsPerInch() / 18;
    drawn_ = bars - gap >= mode.feedsPerInch() / 2 ? bars - gap : bars;
    planBands(bars, drawn_);
    return {};
}

double BarcodeLine::barInches() const {
    return drawn_ / 2.0 / setup_.mode.feedsPerInch();
}

void BarcodeLine::planBands(int bars, int drawn) {
    const BitImageMode& mode = setup_.mode;
    // Bands of exactly their height follow one another with no white row
    // between them. On a 24-pin head an odd count of 1/8-inch lines leaves
    // half a step of 1/180: the printer's own 1/8-inch line feed (22.5
    // steps, one and a half dot rows less than a band) makes it, as the
    // first move, and every other move is ESC J.
    bands_.clear();
    images_.clear();
    paintedLeft_.valid = paintedRight_.valid = false;
    const auto per = static_cast<std::size_t>(std::max(1, mode.bytesPerColumn()));
    auto bandImage = [&](const Band& band) {
        BandImage image;
        unsigned char column[24] = {};
        for (std::size_t k = 0; k < sizeof column; ++k)
            column[k] = static_cast<unsigned char>(band.on[k % per]);
        std::memcpy(image.ink, column, sizeof column);
        for (std::size_t k = 0; k < images_.size(); ++k)
            if (std::memcmp(images_[k].ink, image.ink, sizeof image.ink) == 0) return k;
        images_.push_back(std::move(image));
        return images_.size() - 1;
    };
    const int dotHalves = 2 * mode.dotFeeds();
    const int bandHalves = 2 * mode.bandFeeds();
    const int eighth = mode.feedsPerInch() / 4;
    bool halfStep = bars % 2 != 0;
    int pos = 0;
    for (;;) {
        int dots = std::min(mode.dots, (drawn - pos) / dotHalves);
        if (dots <= 0) break;
        Band band;
        band.dots = dots;
        for (int d = 0; d < dots; ++d)
            band.on[d / 8] = static_cast<char>(band.on[d / 8] | (0x80 >> (d % 8)));
        int step = halfStep && bands_.empty() ? eighth : bandHalves;
        int next = pos + step;
        bool last = next >= drawn || (drawn - next) / dotHalves <= 0;
        int move = last ? bars - pos : step;
        if (halfStep) {
            band.move = setup_.eighthLine + "\r\n";
            move -= eighth;
            halfStep = false;
        }
        appendFeed(band.move, move / 2 - (strikeTwice_ ? 1 : 0));
        band.image = bandImage(band);
        bands_.push_back(std::move(band));
        if (last) break;
        pos = next;
    }
}

void BarcodeLine::chooseBlank(const PrinterProfile& profile) {
    // The bands follow a reset, which brings 10 cpi back (no pitch code is
    // sent before them); without a reset code the pitch in force is unknown.
    const bool known = !profile.resetCode.empty() && setup_.mode.dpi % 10 == 0;
    blankColumns_ = known ? static_cast<std::size_t>(setup_.mode.dpi / 10) : 0;
}

int BarcodeLine::symbolColumns(const BarcodeModules& m) const {
    const QuietZone q = quietZone(setup_.kind.symbology);
    return (q.left + m.width + q.right) * x_;
}

int BarcodeLine::symbolLeft(const BarcodeModules& m) const {
    return setup_.centred ? std::max(0, (labelColumns_ - symbolColumns(m)) / 2) : 0;
}

Status BarcodeLine::encodeInto(std::string_view data, BarcodeModules& out) const {
    if (Status ok = encoder_.encode(setup_.kind.symbology, data, out); !ok) return ok;
    int columns = symbolColumns(out);
    if (columns > labelColumns_) {
        char inches[32];
        std::snprintf(inches, sizeof inches, "%.2f",
                      static_cast<double>(columns) / setup_.mode.dpi);
        return fail("the " + std::string(symbologyName(setup_.kind.symbology)) + " of \"" +
                    std::string(data) + "\" needs " + inches +
                    " inches with its quiet zones, and the label is 3.5 wide; a barcode is "
                    "never cut");
    }
    return {};
}

Status BarcodeLine::check(std::string_view data) const {
    return encodeInto(data, left_);
}

namespace {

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

std::size_t BarcodeLine::drawSymbol(const BarcodeModules& m, int base, std::size_t from,
                                    Painted& painted) const {
    const auto per = static_cast<std::size_t>(setup_.mode.bytesPerColumn());
    const int bars = base + quietZone(setup_.kind.symbology).left * x_;
    auto inkStart = [&](const BarRun& run) {
        return static_cast<std::size_t>(bars + run.start * x_) * per;
    };
    // Each bar one column narrower than its modules: ink spreads.
    auto inkEnd = [&](const BarRun& run) {
        return inkStart(run) + static_cast<std::size_t>(run.width * x_ - 1) * per;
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
    for (BandImage& image : images_) {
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

Status BarcodeLine::append(std::string& out, std::string_view left,
                           const std::optional<std::string>& right) const {
    if (Status ok = encodeInto(left, left_); !ok) return ok;
    if (right)
        if (Status ok = encodeInto(*right, right_); !ok) return ok;
    const int leftBase = symbolLeft(left_);
    const int rightBase = right ? rightStart_ + symbolLeft(right_) : 0;
    auto end = [&](const BarcodeModules& m, int base) {
        return base + (quietZone(setup_.kind.symbology).left + m.width) * x_;
    };
    const int columns = right ? end(right_, rightBase) : end(left_, leftBase);
    // The columns of a whole band, in an image for each set of dots.
    const auto perColumn = static_cast<std::size_t>(setup_.mode.bytesPerColumn());
    const auto width = static_cast<std::size_t>(columns);
    for (BandImage& image : images_)
        if (image.bytes.size() < width * perColumn + kPaintSlack)
            image.bytes.resize(width * perColumn + kPaintSlack);
    std::size_t painted = drawSymbol(left_, leftBase, 0, paintedLeft_);
    if (right)
        painted = drawSymbol(right_, rightBase, painted, paintedRight_);
    else
        paintedRight_.valid = false; // painted anew when it comes back
    for (BandImage& image : images_)
        paintRun(image.bytes.data() + painted, width * perColumn - painted, kWhite, false);

    out += setup_.firstCodes;
    const Span spans[2] = {inkSpan(left_, leftBase), right ? inkSpan(right_, rightBase) : Span{}};
    appendBands(out, std::span(spans, right ? 2 : 1));
    // Back to the left margin, where the next line begins: ESC J leaves the
    // head where the last image ended.
    out += '\r';
    // The blank line after a row moves as far as the last line's spacing says.
    if (text_)
        appendText(out, leftBase, right ? &right_ : nullptr, rightBase);
    else
        out += setup_.lastSpacing;
    return {};
}

void BarcodeLine::appendBands(std::string& out, std::span<const Span> spans) const {
    // Each label's symbol is an image of its own, from its first bar to its
    // last one's ink; the head moves over the white before it in blanks
    // where a blank fits, and the columns left over are the image's.
    bool blanks = false;
    for (std::size_t j = 0; j < spans.size(); ++j)
        blanks = blanks ||
                 (blankColumns_ > 0 && spans[j].from >= (j ? spans[j - 1].to : 0) + blankColumns_);
    // ESC U 1 just before the first image: before blanks it would be read
    // as a style of their text.
    bool unidirectional = !blanks;
    if (unidirectional) out += "\x1bU\x01";
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        const Band& band = bands_[b];
        out += '\r';
        for (int strike = 0; strike < (strikeTwice_ ? 2 : 1); ++strike) {
            // 1/216 inch lower: the second strike fills the dots a worn
            // ribbon leaves out of a one-column bar.
            if (strike == 1) out += "\r\x1bJ\x01";
            std::size_t head = 0;
            for (const Span& span : spans) {
                if (blanks) {
                    const std::size_t n = (span.from - head) / blankColumns_;
                    out.append(n, ' ');
                    head += n * blankColumns_;
                }
                if (!unidirectional) out += "\x1bU\x01";
                unidirectional = true;
                appendImage(out, head, span.to, band);
                head = span.to;
            }
        }
        if (b + 1 == bands_.size()) out += std::string_view("\x1bU\0", 3);
        out += band.move;
    }
}

BarcodeLine::Span BarcodeLine::inkSpan(const BarcodeModules& m, int base) const {
    const int bars = base + quietZone(setup_.kind.symbology).left * x_;
    if (m.bars.empty()) return {static_cast<std::size_t>(base), static_cast<std::size_t>(base)};
    // Each bar one column narrower than its modules, as drawSymbol paints it.
    const BarRun& last = m.bars.back();
    return {static_cast<std::size_t>(bars + m.bars.front().start * x_),
            static_cast<std::size_t>(bars + (last.start + last.width) * x_ - 1)};
}

void BarcodeLine::appendImage(std::string& out, std::size_t from, std::size_t to,
                              const Band& band) const {
    const BitImageMode& mode = setup_.mode;
    const auto perColumn = static_cast<std::size_t>(mode.bytesPerColumn());
    const std::size_t columns = to - from;
    out += mode.command;
    out += static_cast<char>(columns & 0xFF);
    out += static_cast<char>(columns >> 8);
    out.append(images_[band.image].bytes, from * perColumn, columns * perColumn);
}

void BarcodeLine::appendText(std::string& out, int leftBase, const BarcodeModules* right,
                             int rightBase) const {
    const std::string& text = left_.text;
    auto k = table_.fit(setup_.pitch, text.size());
    int pitch = k.value_or(1);
    auto width = static_cast<std::size_t>(table_.charsPerLine(pitch));
    const bool two = setup_.across == 2;
    std::string field(table_.fieldSize(pitch, two ? 2 : 1), ' ');
    const auto rightAt = static_cast<std::size_t>(table_.labelAt(pitch, 1));
    const double cpi = cpi_[static_cast<std::size_t>(pitch)];
    // Centred under its bars, within its label.
    auto place = [&](const BarcodeModules& m, int base, std::size_t labelStart) {
        const std::string& t = m.text;
        const double bars = quietZone(setup_.kind.symbology).left + m.width / 2.0;
        double middle = (base + bars * x_) * cpi / setup_.mode.dpi;
        long at = std::lround(middle - static_cast<double>(t.size()) / 2);
        long room = static_cast<long>(width) - static_cast<long>(t.size());
        at = std::clamp(at, 0L, std::max(0L, room));
        auto from = labelStart + static_cast<std::size_t>(at);
        if (from >= field.size()) return;
        std::copy_n(t.begin(), std::min(t.size(), field.size() - from),
                    field.begin() + static_cast<std::ptrdiff_t>(from));
    };
    place(left_, leftBase, 0);
    if (right) place(*right, rightBase - rightStart_, rightAt);
    out += setup_.textLineCodes;
    out += selectCodes_[static_cast<std::size_t>(pitch)];
    out += setup_.styleCodes;
    out += field;
    out += kCrLf;
}

BarcodeSetup barcodeSetup(const LabelDesign& design, int line, const BarcodeKind& kind,
                          const BitImageMode& mode, const PrinterProfile& profile, int across,
                          long labelCount) {
    const LabelLine& l = design.line(line);
    BarcodeSetup setup;
    setup.kind = kind;
    setup.mode = mode;
    setup.block = barcodeBlock(design, line);
    setup.lineCount = design.lineCount;
    setup.centred = l.center.centred();
    setup.across = across;
    setup.labelCount = labelCount;
    setup.pitch = pitchNumber(l);
    for (char c : l.styles) {
        std::size_t pos = kStyleLetters.find(c);
        if (pos != std::string_view::npos) setup.styleCodes += profile.styleCodes[pos];
    }
    auto spacing = [&](int n) {
        return profile.stock.sixthLine(design.lineCount, n) ? profile.sixLpiCode
                                                            : profile.eightLpiCode;
    };
    for (int n = 1; n <= kLabelSlots; ++n)
        setup.sixth[static_cast<std::size_t>(n - 1)] = profile.stock.sixthLine(design.lineCount, n);
    const int last = line + setup.block.lines - 1;
    setup.firstCodes = profile.resetSequence() + spacing(line);
    setup.textLineCodes = profile.resetSequence() + spacing(last);
    setup.lastSpacing = spacing(last);
    setup.eighthLine = profile.eightLpiCode;
    setup.strikeTwice = barStrikes(profile) == 2;
    return setup;
}

Status checkBarcodeLine(const LabelDesign& design, int line, const PrinterProfile& profile) {
    const LabelLine& l = design.line(line);
    auto kind = readBarcodeKind(l.styles.field());
    if (!kind) return fail(kind.reason());
    if (!*kind) return {};
    // A line with no text is no barcode: it prints nothing, as before.
    MergeDirective merge = findMergeDirective(design);
    bool merged = merge.directiveLine > 0 && line >= merge.directiveLine &&
                  line < merge.directiveLine + std::max(1, merge.linesPerRecord);
    if (l.text.empty() && !merged) return {};
    auto mode = bitImageMode(profile);
    if (!mode) return fail("barcodes cannot print: " + mode.reason());
    BarcodeLine barcode;
    if (Status room = barcode.prepare(barcodeSetup(design, line, **kind, *mode, profile, 1, 1),
                                      profile, PitchTable(profile));
        !room)
        return room;
    if (merged) return {};
    std::optional<WideInt> serial;
    if (auto start = serialStart(l.text)) serial = start->roundedPlus(0);
    auto data = barcodeData(l.text, serial);
    if (!data) return fail(data.reason());
    if (Status s = barcode.check(*data); !s) return s;
    // A check digit typed once is wrong for the next serial number.
    const Symbology sym = kind->value().symbology;
    const bool checkDigitGiven = (sym == Symbology::Ean13 && data->size() == 13) ||
                                 (sym == Symbology::Ean8 && data->size() == 8) ||
                                 (sym == Symbology::UpcA && data->size() == 12);
    if (serial && checkDigitGiven)
        return fail("with a serial number the check digit changes from label to label: give "
                    "the digits without it, and it is added");
    return {};
}

LineFault checkDesignBarcodes(const LabelDesign& design, const PrinterProfile& profile) {
    int last = std::clamp<int>(design.lineCount, 0, kLabelSlots);
    for (int n = 1; n <= last; ++n)
        if (Status s = checkBarcodeLine(design, n, profile); !s) return {n, s.reason()};
    return {};
}

namespace {

constexpr double kMmPerInch = 25.4;

// The height a symbology asks at this X, in inches; 0 for none.
double nominalHeight(Symbology symbology, double x, int modules) {
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::UpcA: return 22.85 / 0.33 * x;
    case Symbology::Code128:
        return modules > 0 ? std::max(0.15 * modules * x, 6.35 / kMmPerInch) : 0;
    default: return 0;
    }
}

std::string millimetres(double inches) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f mm", inches * kMmPerInch);
    return buf;
}

} // namespace

std::vector<HeightNote> barcodeHeightNotes(const LabelDesign& design,
                                           const PrinterProfile& profile) {
    std::vector<HeightNote> notes;
    auto mode = bitImageMode(profile);
    if (!mode) return notes;
    const MergeDirective merge = findMergeDirective(design);
    const int last = std::clamp<int>(design.lineCount, 0, kLabelSlots);
    for (int n = 1; n <= last; ++n) {
        const LabelLine& l = design.line(n);
        auto kind = readBarcodeKind(l.styles.field());
        if (!kind || !*kind || !checkBarcodeLine(design, n, profile)) continue;
        const bool merged = merge.directiveLine > 0 && n >= merge.directiveLine &&
                            n < merge.directiveLine + std::max(1, merge.linesPerRecord);
        if (l.text.empty() && !merged) continue;
        BarcodeLine barcode;
        const BarcodeSetup setup = barcodeSetup(design, n, **kind, *mode, profile, 1, 1);
        if (!barcode.prepare(setup, profile, PitchTable(profile))) continue;
        int modules = 0;
        if (!merged) {
            std::optional<WideInt> serial;
            if (auto start = serialStart(l.text)) serial = start->roundedPlus(0);
            auto data = barcodeData(l.text, serial);
            if (data && barcode.check(*data)) modules = barcode.checkedWidth();
        }
        const double want = nominalHeight(kind->value().symbology, barcode.moduleInches(), modules);
        const double have = barcode.barInches();
        if (want <= have + 1e-9) continue;
        const int lastLine = setup.block.first + setup.block.lines - 1;
        const double lineInches =
            setup.sixth[static_cast<std::size_t>(lastLine - 1)] ? 1.0 / 6 : 1.0 / 8;
        const auto more = static_cast<long>(std::ceil((want - have) / lineInches - 1e-9));
        notes.push_back({n, "Line " + std::to_string(n) + ": the " +
                                std::string(symbologyName(kind->value().symbology)) +
                                "'s bars are " + millimetres(have) + " tall, under the " +
                                millimetres(want) + " its size asks; " + std::to_string(more) +
                                (more == 1 ? " more empty line" : " more empty lines") +
                                " under it would reach that. It prints."});
    }
    return notes;
}

} // namespace tagwell

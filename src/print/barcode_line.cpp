/*
 * Turns a label line's text into a bar code placed on the printer's dot grid, with its readable
 * text on the character grid below. barcodeSetup() gathers what the design says,
 * BarcodeLine::prepare() works out the sizes and label starts once, and layOut() then encodes and
 * places each row's data from them. prepare() must have succeeded before check() or layOut() is
 * called, as both use its results. The design checks and height notes go through the same steps
 * with one label across, so they measure bars as the printing does.
 */
#include "print/barcode_line.h"

#include "label/label_design.h"
#include "label/line_geometry.h"
#include "label/line_kind.h"
#include "print/code_line.h"
#include "print/compose.h"
#include "print/merge_source.h"
#include "profile/printer_profile.h"
#include "textio/ascii.h"
#include "textio/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tagwell {

int barStrikes(const PrinterProfile& profile) {
    return static_cast<int>(profile.options.value(profile_key::barStrikes));
}

// Rounds up, so a module is not narrower than 1/60 inch: 144 dpi gives 203 / 60 = 3 columns. The
// floor of 2 matters at 60 dpi and below.
int barcodeModuleColumns(int dpi) {
    // 0.42 mm is 1/60 inch: 2 columns at 120 dpi, 3 at 180.
    return std::max(2, (dpi + 59) / 60);
}

// Puts the serial number in place of the first field between two '|' signs, padded with zeros to
// the field's width: "LOT|0000|A" with 42 gives "LOT0042A". With no closed field or no value the
// text comes back as it is, its '|' signs included.
Result<std::string> serialData(std::string_view text, std::optional<WideInt> value,
                               std::string_view symbol) {
    std::size_t open = text.find('|');
    std::size_t close = open == std::string_view::npos ? open : text.find('|', open + 1);
    if (close == std::string_view::npos || !value) return std::string(text);
    const std::size_t width = close - open - 1;
    const bool negative = value->negative();
    std::string number = value->text();
    std::string digits = number.substr(negative ? 1 : 0);
    // The sign takes a place of the width as well. A number too wide is an error, because dropping
    // digits would encode a different number.
    if (number.size() > width)
        return fail("the serial number " + number + " is wider than its field \"" +
                    std::string(text.substr(open, close - open + 1)) + "\" (" +
                    std::to_string(width) + (width == 1 ? " character" : " characters") +
                    "), and " + std::string(symbol) + " is never cut");
    // The zeros go between the sign and the digits: -5 in a field of 3 becomes "-05".
    std::string padded = (negative ? "-" : "") + std::string(width - number.size(), '0') + digits;
    std::string out(text.substr(0, open));
    out += padded;
    out += text.substr(close + 1);
    return out;
}

// The blanks are trimmed after the serial number is in place, so those at the ends of the typed
// text do not reach the encoder.
Result<std::string> barcodeData(std::string_view text, std::optional<WideInt> value) {
    Result<std::string> data = serialData(text, value, "a barcode");
    if (!data) return data;
    return std::string(trimBlanks(*data));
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
    const BitImageMode& mode = setup.mode;
    x_ = barcodeModuleColumns(mode.dpi);
    // A 24 head never strikes twice, whatever the setup asks.
    strikeTwice_ = mode.head != 24 && setup.strikeTwice;
    labelWidth_ = profile.stock.width;
    labelColumns_ = static_cast<int>(std::lround(profile.stock.width * mode.dpi));
    text_ = setup.kind.textUnder;
    const int first = setup.block.first;
    if (text_ && setup.block.lines < 2)
        return fail("the text under the bars needs an empty line under the barcode's line");
    // The readable text takes the block's last line, and the bars share the others.
    const int barLines = setup.block.lines - (text_ ? 1 : 0);
    int bars = 0;
    for (int n = first; n < first + barLines; ++n)
        bars += lineHalfSteps(setup.sixth[static_cast<std::size_t>(n - 1)], mode);
    // feedsPerInch() / 2 half steps are 1/4 inch. At 72 feeds that is 36, so a single 1/6 inch
    // line (24) is refused and two (48) pass.
    if (bars < mode.feedsPerInch() / 2)
        return fail(std::string("the bars need 1/4 inch: leave the line under the barcode's "
                                "empty") +
                    (text_ ? ", and one more for the text" : ""));
    auto k = table.fit(setup.pitch, 1);
    if (!k) return fail("pitch is not one of 1 to 8");
    double cpi = table.cpi(*k);
    // Beside a 2D code the bars have what it leaves of the label, as the text has.
    const int reserved = table.reserved(*k);
    const bool left = table.reservedLeft();
    int edge = 0;
    codeRoom_ = 0;
    if (reserved > 0 && cpi > 0) {
        // The room kept for the 2D code is counted in characters and turned into dots through the
        // pitch: 10 characters at 10 cpi are 1 inch, 120 columns at 120 dpi.
        edge = static_cast<int>(std::lround(reserved / cpi * mode.dpi));
        codeRoom_ = reserved / cpi;
    }
    usable_ = labelColumns_ - edge;
    // Each label after the first starts at the farther of two places, the sum of the label widths
    // before it and where the character grid puts it, so that bars and text keep together. With
    // the 2D code on the left its room is taken off the grid's place first and added back as edge,
    // which moves the first label's bars too.
    for (int j = 0; j < kMaxAcross; ++j) {
        int start = j * labelColumns_;
        if (j > 0 && cpi > 0) {
            const double inches = (table.labelAt(*k, j) - (left ? reserved : 0)) / cpi;
            start = std::max(start, static_cast<int>(std::lround(inches * mode.dpi)));
        }
        starts_[static_cast<std::size_t>(j)] = start + (left ? edge : 0);
    }

    // White of 1/36 inch under the bars, where the room allows, so that the
    // text of the next line does not touch them.
    const int gap = mode.feedsPerInch() / 18;
    bars_ = bars;
    // With 72 feeds the gap is 4 half steps: bars of 48 are drawn 44 tall, but bars of 36 stay
    // whole, since 32 would be under 1/4 inch.
    drawn_ = bars - gap >= mode.feedsPerInch() / 2 ? bars - gap : bars;
    return {};
}

// Half steps to inches: 44 at 72 feeds per inch are 44 / 2 / 72, about 0.31 inch.
double BarcodeLine::barInches() const {
    return drawn_ / 2.0 / setup_.mode.feedsPerInch();
}

// The quiet zones count as part of the width: 95 modules between zones of 11 and 7 make 113, or
// 226 columns at 2 columns a module.
int BarcodeLine::symbolColumns(const BarcodeModules& m) const {
    const QuietZone q = quietZone(setup_.kind.symbology);
    return (q.left + m.width + q.right) * x_;
}

// The left edge of the quiet zone, not of the first bar, counted from the label's start. A symbol
// of 226 columns centred in 420 starts at 97.
int BarcodeLine::symbolLeft(const BarcodeModules& m) const {
    return setup_.centred ? std::max(0, (usable_ - symbolColumns(m)) / 2) : 0;
}

// Width is compared in whole dots; the inches are worked out just for the message. By then out
// already holds the encoded symbol, even when it is refused as too wide.
Status BarcodeLine::encodeInto(std::string_view data, BarcodeModules& out) const {
    if (Status ok = encoder_.encode(setup_.kind.symbology, data, out); !ok) return ok;
    int columns = symbolColumns(out);
    if (columns > usable_) {
        char inches[32], label[32], room[32];
        std::snprintf(inches, sizeof inches, "%.2f",
                      static_cast<double>(columns) / setup_.mode.dpi);
        std::snprintf(label, sizeof label, "%g", labelWidth_);
        std::snprintf(room, sizeof room, "%.2f", labelWidth_ - codeRoom_);
        return fail("the " + std::string(symbologyName(setup_.kind.symbology)) + " of \"" +
                    std::string(data) + "\" needs " + inches +
                    " inches with its quiet zones, and the label is " + label + " wide" +
                    (codeRoom_ > 0 ? std::string(", ") + room + " beside its 2D code" : "") +
                    "; a barcode is never cut");
    }
    return {};
}

// The symbol stays in scratch_ until the next check overwrites it.
Status BarcodeLine::check(std::string_view data) const {
    return encodeInto(data, scratch_);
}

// A missing right label gives a list of one, so its place is not looked at.
Status BarcodeLine::layOut(std::string_view left, const std::optional<std::string>& right,
                           BarcodeBlockLayout& out) const {
    const std::string_view data[2] = {left, right ? std::string_view(*right) : std::string_view()};
    return layOut(std::span<const std::string_view>(data, right ? 2 : 1), out);
}

// out is meant to be used again row after row: its marks are overwritten in place and their memory
// kept. After a failure it may hold a mix of this row's marks and an earlier row's, so it is
// usable only when the Status is good.
Status BarcodeLine::layOut(std::span<const std::string_view> data, BarcodeBlockLayout& out) const {
    out.line = setup_.block.first;
    out.lines = setup_.block.lines;
    const int last = setup_.block.first + setup_.block.lines - 1;
    // Lines are numbered from 1 and sixth from 0, hence the - 1.
    out.firstSixth = setup_.sixth[static_cast<std::size_t>(setup_.block.first - 1)];
    out.lastSixth = setup_.sixth[static_cast<std::size_t>(last - 1)];
    out.bars = bars_;
    out.drawn = drawn_;
    out.strikeTwice = strikeTwice_;
    std::size_t n = 0;
    for (std::size_t j = 0; j < data.size() && j < starts_.size(); ++j) {
        // A label without data gets no mark, so a mark's index is not its label number: "" and
        // "123" give one mark, with label 1.
        if (data[j].empty()) continue;
        if (out.symbols.size() <= n) out.symbols.emplace_back();
        BarcodeMark& mark = out.symbols[n++];
        mark.label = static_cast<int>(j);
        mark.data.assign(data[j]);
        if (Status ok = encodeInto(mark.data, mark.modules); !ok) return ok;
        mark.x = x_;
        const QuietZone q = quietZone(setup_.kind.symbology);
        mark.quietLeft = q.left;
        mark.quietRight = q.right;
        mark.labelStart = starts_[j];
        mark.left = mark.labelStart + symbolLeft(mark.modules);
    }
    // Drops marks left from an earlier row that had more labels filled.
    out.symbols.resize(n);
    // A layout used before for a line with text under its bars would otherwise keep that text.
    if (!text_) out.textUnder.reset();
    if (text_) {
        if (!out.textUnder) out.textUnder.emplace();
        layText(*out.textUnder, out.symbols);
        out.textUnder->line = last;
        out.textUnder->sixth = out.lastSixth;
    }
    return {};
}

// One pitch serves all labels of the row, chosen for the longest text. If none fits, pitch 1 is
// used.
void BarcodeLine::layText(TextLine& out, std::span<const BarcodeMark> marks) const {
    std::size_t longest = 0;
    for (const BarcodeMark& m : marks)
        longest = std::max(longest, m.modules.text.size());
    auto k = table_.fit(setup_.pitch, longest);
    int pitch = k.value_or(1);
    auto width = static_cast<std::size_t>(table_.charsPerLine(pitch));
    out.pitch = pitch;
    out.cpi = table_.cpi(pitch);
    out.styles = setup_.styles;
    out.field = table_.fieldSize(pitch, std::clamp(setup_.across, 1, kMaxAcross));
    // Over the last row's runs, their memory kept.
    out.runs.resize(marks.size());
    const double cpi = out.cpi;
    // Centred under its bars, within its label.
    auto place = [&](const BarcodeMark& m, std::size_t labelStart, TextRun& run) {
        const std::string& t = m.modules.text;
        const int base = m.left - m.labelStart;
        const double bars = m.quietLeft + m.modules.width / 2.0;
        // The middle of the bars, from dots to character columns. With base 97, a left zone of 11,
        // 95 modules of 2 columns, 10 cpi and 120 dpi it is (97 + 58.5 * 2) * 10 / 120 = 17.83, so
        // 13 characters start at column 11.
        double middle = (base + bars * x_) * cpi / setup_.mode.dpi;
        long at = std::lround(middle - static_cast<double>(t.size()) / 2);
        long room = static_cast<long>(width) - static_cast<long>(t.size());
        // Keeps the text inside its label when the bars stand near an edge. A text wider than the
        // label starts at column 0.
        at = std::clamp(at, 0L, std::max(0L, room));
        run.label = m.label;
        run.column = labelStart + static_cast<std::size_t>(at);
        run.text.assign(t);
    };
    for (std::size_t j = 0; j < marks.size(); ++j)
        place(marks[j], static_cast<std::size_t>(table_.labelAt(pitch, marks[j].label)),
              out.runs[j]);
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
    // Characters that are not style letters are left out here.
    for (char c : l.styles)
        if (kStyleLetters.find(c) != std::string_view::npos) setup.styles += c;
    // Filled for every slot, not just the block's, so any line number up to kLabelSlots can be
    // looked up.
    for (int n = 1; n <= kLabelSlots; ++n)
        setup.sixth[static_cast<std::size_t>(n - 1)] = profile.stock.sixthLine(design.lineCount, n);
    setup.strikeTwice = barStrikes(profile) == 2;
    return setup;
}

// Tries the line as printing would and returns the first reason it cannot print. Lines that are no
// barcode pass, and those with the other kind of code are handed to checkCodeLine().
Status checkBarcodeLine(const LabelDesign& design, int line, const PrinterProfile& profile) {
    const LabelLine& l = design.line(line);
    auto kind = lineKindOf(design, line);
    if (!kind) return fail(kind.reason());
    if (kind->code) return checkCodeLine(design, line, profile);
    if (!kind->barcode) return {};
    // A line with no text is no barcode: it prints nothing, as before.
    MergeDirective merge = findMergeDirective(design);
    bool merged = merge.fills(line, 1);
    if (l.text.empty() && !merged) return {};
    auto mode = bitImageMode(profile);
    if (!mode) return fail("barcodes cannot print: " + mode.reason());
    BarcodeLine barcode;
    // The room for the bars is checked before any data, so a merged line is held to it as well.
    if (Status room =
            barcode.prepare(barcodeSetup(design, line, *kind->barcode, *mode, profile, 1, 1),
                            profile, PitchTable(profile));
        !room)
        return room;
    // A merged line's data comes with its records, so there is nothing to encode yet.
    if (merged) return {};
    std::optional<WideInt> serial;
    // Adding 0 gives the run's first serial number, the one used for the trial.
    if (auto start = serialStart(l.text)) serial = start->roundedPlus(0);
    auto data = barcodeData(l.text, serial);
    if (!data) return fail(data.reason());
    if (Status s = barcode.check(*data); !s) return s;
    // A check digit typed once is wrong for the next serial number.
    const Symbology sym = kind->barcode->symbology;
    // These are the full lengths with the check digit: 13 digits for EAN-13, 8 for EAN-8 and 12
    // for UPC-A. A shorter number has its digit added when it is encoded.
    const bool checkDigitGiven = (sym == Symbology::Ean13 && data->size() == 13) ||
                                 (sym == Symbology::Ean8 && data->size() == 8) ||
                                 (sym == Symbology::UpcA && data->size() == 12);
    if (serial && checkDigitGiven)
        return fail("with a serial number the check digit changes from label to label: give "
                    "the digits without it, and it is added");
    return {};
}

// Stops at the first line at fault and returns its number with the reason. A design without one
// gives an empty fault.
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
    // EAN and UPC bars are 22.85 mm tall at a module of 0.33 mm and scale with it: at 1/60 inch
    // they should be 1.154 inch, or 29.3 mm.
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::UpcA: return 22.85 / 0.33 * x;
    case Symbology::Code128:
        // The larger of 15 % of the symbol's width and 6.35 mm. With no module count the width is
        // unknown, and 0 means no height is asked.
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

// These are hints, not errors: a line that checkBarcodeLine() refuses is passed over here, as its
// fault is reported there.
std::vector<HeightNote> barcodeHeightNotes(const LabelDesign& design,
                                           const PrinterProfile& profile) {
    std::vector<HeightNote> notes;
    auto mode = bitImageMode(profile);
    if (!mode) return notes;
    const MergeDirective merge = findMergeDirective(design);
    const int last = std::clamp<int>(design.lineCount, 0, kLabelSlots);
    for (int n = 1; n <= last; ++n) {
        const LabelLine& l = design.line(n);
        auto kind = lineKindOf(design, n);
        if (!kind || !kind->barcode || !checkBarcodeLine(design, n, profile)) continue;
        const bool merged = merge.fills(n, 1);
        if (l.text.empty() && !merged) continue;
        BarcodeLine barcode;
        const BarcodeSetup setup = barcodeSetup(design, n, *kind->barcode, *mode, profile, 1, 1);
        if (!barcode.prepare(setup, profile, PitchTable(profile))) continue;
        int modules = 0;
        // For a merged line modules stays 0, so Code 128 gets no note, while EAN and UPC heights
        // need no data and are still compared.
        if (!merged) {
            std::optional<WideInt> serial;
            if (auto start = serialStart(l.text)) serial = start->roundedPlus(0);
            auto data = barcodeData(l.text, serial);
            if (data && barcode.check(*data)) modules = barcode.checkedWidth();
        }
        const double want =
            nominalHeight(kind->barcode->symbology, barcode.moduleInches(), modules);
        const double have = barcode.barInches();
        // This also skips a symbology that asks no height, whose want is 0.
        if (want <= have + 1e-9) continue;
        const int lastLine = setup.block.first + setup.block.lines - 1;
        const double lineInches =
            setup.sixth[static_cast<std::size_t>(lastLine - 1)] ? 1.0 / 6 : 1.0 / 8;
        // Counts added lines at the pitch of the block's last one: 1.154 inch wanted and 0.5 there
        // leave 0.654, which is 3.92 lines of 1/6 inch, so 4. The 1e-9 keeps an exact fit from
        // being rounded up to one line more.
        const auto more = static_cast<long>(std::ceil((want - have) / lineInches - 1e-9));
        notes.push_back({n, "Line " + std::to_string(n) + ": the " +
                                std::string(symbologyName(kind->barcode->symbology)) +
                                "'s bars are " + millimetres(have) + " tall, under the " +
                                millimetres(want) + " its size asks; " + std::to_string(more) +
                                (more == 1 ? " more empty line" : " more empty lines") +
                                " under it would reach that. It prints."});
    }
    return notes;
}

} // namespace tagwell

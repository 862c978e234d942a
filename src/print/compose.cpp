/*
 * Turns the text of a label line into placed runs for a printed row and writes the row's serial
 * numbers over the field between two bars. A table of pitches fixes how many characters fit and
 * where each label starts. One path prepares a text once and then lays it out for row after row;
 * the other places a separate text in each label of a single row. Both overwrite the bars in the
 * copied text, so a text keeps its length and the placement stays valid. Lines of both kinds reuse
 * the caller's run memory, and bytes for the printer appear only when a single line is composed on
 * its own.
 */
#include "print/compose.h"

#include "label/label_design.h"
#include "label/line_geometry.h"
#include "print/escp_encoder.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tagwell {

namespace {

struct Bars {
    std::size_t open;  // b1, from 0
    std::size_t close; // b2, from 0
};

// Only the first two bars count, so a third one prints as typed. In "No|001|" the bars are at 2
// and 6, which gives a width of 4 and five characters to replace.
std::optional<Bars> serialBars(std::string_view text) {
    std::size_t open = text.find('|');
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t close = text.find('|', open + 1);
    // A lone bar is no serial field: the line prints as typed.
    if (close == std::string_view::npos) return std::nullopt;
    return Bars{open, close};
}

// The start number written between the bars.
ExactDecimal barsNumber(std::string_view text, Bars bars) {
    return parseExactDecimal(text.substr(bars.open + 1, bars.close - bars.open - 1));
}

// The w + 1 characters that replace a serial field from bar to bar: the
// value right-aligned, then one blank; a value too long keeps its last
// characters. out holds at least w + 1 characters.
void serialCharacters(std::size_t w, std::int64_t value, char* out) {
    // Negating in unsigned arithmetic keeps the lowest int64 defined, whose magnitude no int64 can
    // hold.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Written from the right, so that what does not fit is what is left off.
    char* p = out + w;
    *p = ' ';
    // The body runs before the test so that 0 still prints one digit. With w = 4, the value 42
    // gives two blanks, "42" and the closing blank; with w = 3, 12345 gives "345" and the blank.
    do {
        if (p == out) return;
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    // Digits that fill the field exactly leave no place for a sign: -42 prints as "42" at w = 2
    // and as "-42" at w = 3.
    if (p == out) return;
    *--p = value < 0 ? '-' : ' ';
    std::fill(out, p, ' ');
}

// The same for a number past int64, from its digits.
void serialCharacters(std::size_t w, const WideInt& value, char* out) {
    if (value.fitsInt64()) return serialCharacters(w, value.clampedInt64(), out);
    const std::string number = value.text();
    out[w] = ' ';
    // The sign is part of the text here, so it is the first character dropped when the number is
    // too long.
    const std::size_t n = std::min(w, number.size());
    std::fill(out, out + (w - n), ' ');
    std::copy_n(number.data() + (number.size() - n), n, out + (w - n));
}

} // namespace

// Counts characters without building a string for values within int64. For -120 the count starts
// at 2 for the sign and one digit, and two divisions by ten bring it to 4.
bool serialFits(const WideInt& wide, std::size_t width) {
    if (!wide.fitsInt64()) return wide.text().size() <= width;
    const std::int64_t value = wide.clampedInt64();
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::size_t chars = value < 0 ? 2 : 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++chars;
    }
    return chars <= width;
}

std::optional<ExactDecimal> serialStart(std::string_view text) {
    auto bars = serialBars(text);
    if (!bars) return std::nullopt;
    return barsNumber(text, *bars);
}

// The result is as long as the text, since w + 1 characters replace w + 1. "A|001|" with 7 becomes
// "A", three blanks, "7" and a blank.
std::string fillSerialField(std::string_view text, const WideInt& value) {
    std::string out(text);
    if (auto bars = serialBars(text))
        serialCharacters(bars->close - bars->open, value, &out[bars->open]);
    return out;
}

std::optional<int> fitPitch(long pitchValue, std::size_t textLength,
                            const PrinterProfile& profile) {
    return PitchTable(profile).fit(pitchValue, textLength);
}

// Pitches count from 1 while the profile's array counts from 0. Entry 0 keeps its zeros, so a line
// without a pitch has no characters.
PitchTable::PitchTable(const PrinterProfile& profile) {
    for (int k = 1; k <= kPitchCount; ++k) {
        cpl_[k] = profile.charsPerLine(k);
        cpi_[k] = static_cast<double>(profile.pitches[static_cast<std::size_t>(k - 1)].cpi);
        at_[static_cast<std::size_t>(k)] = profile.stock.columns(
            static_cast<double>(profile.pitches[static_cast<std::size_t>(k - 1)].cpi), cpl_[k]);
    }
}

// Each call takes characters from what the table still has, while reserved_ keeps only the latest
// amount, so a table is reserved once, before lines are fitted to it.
void PitchTable::reserveEdge(double inches, bool left) {
    reservedLeft_ = left;
    for (std::size_t k = 1; k <= kPitchCount; ++k) {
        // A column covered in part is lost whole: 0.55 in at 10 cpi takes 6 characters. The small
        // subtraction stops rounding noise from taking one more, and the minimum keeps the count
        // from going below zero.
        int n = std::min(cpl_[k], static_cast<int>(std::ceil(inches * cpi_[k] - 1e-9)));
        reserved_[k] = n;
        cpl_[k] -= n;
        if (left)
            for (int& at : at_[k])
                at += n;
    }
}

std::optional<int> PitchTable::fit(long pitchValue, std::size_t textLength) const {
    if (pitchValue > kPitchCount) return std::nullopt;
    if (textLength == 0) return static_cast<int>(std::max(pitchValue, 0L));
    // Every pitch below 1 has no characters, so any text moves on to pitch 1.
    int k = static_cast<int>(std::max(pitchValue, 1L));
    // The last pitch is taken without a test, so a text too long for every pitch still gets one
    // and can be wider than its label.
    while (k < kPitchCount && textLength > static_cast<std::size_t>(charsPerLine(k)))
        ++k;
    return k;
}

LineShape::LineShape(const LabelLine& l, const LineRequest& request, const PrinterProfile& profile)
    : line(request.lineNumber), pitch(pitchNumber(l)), centred(l.center.centred()),
      sixth(profile.stock.sixthLine(request.lineCount, request.lineNumber)) {
    for (char c : l.styles)
        if (kStyleLetters.find(c) != std::string_view::npos) styles += c;
}

// The pitch and field stay 0 until the caller has fitted a text, so a blank or refused line
// carries no stale values from the row before.
void LineShape::layShape(TextLine& out) const {
    out.line = line;
    out.sixth = sixth;
    out.pitch = 0;
    out.cpi = 0;
    out.refused = false;
    out.styles = styles;
    out.field = 0;
    out.top = 0;
}

// Everything is reset before the early returns. An empty or refused line therefore has no copies
// and a text size of 0, which makes layOut give no runs and replaceText return false. The labels
// across must be 1 to 4, the places at_ has.
void PreparedLine::prepare(std::string_view text, const LineShape& shape,
                           const LineRequest& request, const PitchTable& table,
                           const SerialShift& serialShift) {
    across_ = request.across;
    refused_ = false;
    width_ = 0;
    textSize_ = 0;
    shape_.line = shape.line;
    shape_.sixth = shape.sixth;
    shape_.styles = shape.styles;
    shape_.pitch = 0;
    shape_.cpi = 0;
    shape_.field = 0;
    shape_.refused = false;
    copies_ = 0;
    // Tested before the pitch, so an empty line is not refused even with a pitch value above the
    // last.
    if (text.empty()) return;
    auto k = table.fit(shape.pitch, text.size());
    if (!k) {
        refused_ = shape_.refused = true;
        return;
    }
    const auto width = static_cast<std::size_t>(table.charsPerLine(*k));
    shape_.pitch = *k;
    shape_.cpi = table.cpi(*k);
    shape_.field = table.fieldSize(*k, request.across);
    // A centred text wider than the field starts at the field's start and is
    // cut like a left-aligned one, so nothing lands before the field.
    long start =
        shape.centred
            ? std::max(1L, placementStart(static_cast<long>(width), static_cast<long>(text.size())))
            : 1L;
    // A count below the labels across fills only as many (the original
    // two-across rule: a count of 1 leaves the right label blank).
    copies_ = request.labelCount < request.across
                  ? static_cast<int>(std::max(1L, request.labelCount))
                  : request.across;
    for (int j = 0; j < copies_; ++j)
        at_[static_cast<std::size_t>(j)] =
            static_cast<std::size_t>(table.labelAt(*k, j)) + static_cast<std::size_t>(start - 1);
    textSize_ = text.size();
    // Must be set before placeText, which moves the start number by it.
    serialShift_ = serialShift;
    placeText(text);
}

// Pitch and centring depend on the text's length alone, so an equal length keeps the places in at_
// right. The serial field is looked for again, since the bars may have moved or gone.
bool PreparedLine::replaceText(std::string_view text) {
    if (textSize_ == 0 || text.size() != textSize_) return false;
    placeText(text);
    return true;
}

namespace {
// to = from, the common case of a text as long as the last one copied
// without the general assignment's checks.
inline void assignText(std::string& to, std::string_view from) {
    if (to.size() == from.size())
        std::memcpy(to.data(), from.data(), from.size());
    else
        to.assign(from);
}
} // namespace

void PreparedLine::placeText(std::string_view text) {
    assignText(text_, text);
    // Cleared first, so that a new text without bars does not keep the serial field of the one
    // before.
    width_ = 0;
    if (auto bars = serialBars(text)) {
        width_ = bars->close - bars->open;
        open_ = bars->open;
        start_ = moveBy(barsNumber(text, *bars), serialShift_.from, serialShift_.to);
    }
}

// Copies the text with its bars into each run, then writes the numbers over them. Calls may come
// in any row order, as each value is worked out from the row and not from the last call.
void PreparedLine::layOut(long row, TextLine& out) const {
    out.line = shape_.line;
    out.sixth = shape_.sixth;
    out.pitch = shape_.pitch;
    out.cpi = shape_.cpi;
    out.refused = shape_.refused;
    if (out.styles != shape_.styles) out.styles = shape_.styles;
    out.field = shape_.field;
    out.runs.resize(static_cast<std::size_t>(copies_));
    for (int j = 0; j < copies_; ++j) {
        TextRun& run = out.runs[static_cast<std::size_t>(j)];
        run.label = j;
        run.column = at_[static_cast<std::size_t>(j)];
        assignText(run.text, text_);
    }
    if (!width_) return;
    // Numbers within int64 keep to it: every run but the widest, at its speed.
    std::int64_t first = 0;
    // Two across, row 3 and a start of 100 give 104 and 105. The limit leaves space to add the
    // label's index without overflow; otherwise the wide numbers below take over.
    if (start_.roundedPlusInt64(static_cast<std::int64_t>(across_) * (row - 1), first) &&
        first <= std::numeric_limits<std::int64_t>::max() - copies_) {
        for (int j = 0; j < copies_; ++j)
            serialCharacters(width_, first + j, &out.runs[static_cast<std::size_t>(j)].text[open_]);
        return;
    }
    WideInt s = serialValue(row);
    for (int j = 0; j < copies_; ++j) {
        serialCharacters(width_, s, &out.runs[static_cast<std::size_t>(j)].text[open_]);
        s = s + 1;
    }
}

void writeSerialCharacters(std::size_t w, const WideInt& value, char* out) {
    serialCharacters(w, value, out);
}

// Unlike a prepared line, this fits and places anew on each call, because the longest text can
// change from row to row.
void layLabelsLine(TextLine& out, const LineShape& shape, std::span<const std::string> texts,
                   long row, int across, const PitchTable& table, const SerialShift& serialShift) {
    shape.layShape(out);
    std::size_t longest = 0;
    for (const std::string& text : texts)
        longest = std::max(longest, text.size());
    auto k = table.fit(shape.pitch, longest);
    if (longest == 0 || !k) {
        // Only a line with text counts as refused; a row of empty texts is just blank, whatever
        // its pitch.
        out.refused = longest > 0;
        out.runs.clear();
        return;
    }
    out.pitch = *k;
    out.cpi = table.cpi(*k);
    out.field = table.fieldSize(*k, across);
    const long width = table.charsPerLine(*k);
    // Counts the runs filled, which can be fewer than the labels. Each run carries its own label
    // index, so skipping a blank label does not shift the ones after it.
    std::size_t used = 0;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        std::string_view text = texts[j];
        if (text.empty()) continue;
        long start = shape.centred
                         ? std::max(1L, placementStart(width, static_cast<long>(text.size())))
                         : 1L;
        // The row before's runs, their strings' memory kept.
        if (used == out.runs.size()) out.runs.emplace_back();
        TextRun& run = out.runs[used++];
        run.label = static_cast<int>(j);
        run.column = static_cast<std::size_t>(table.labelAt(*k, static_cast<int>(j))) +
                     static_cast<std::size_t>(start - 1);
        run.text.assign(text);
        if (auto bars = serialBars(text)) {
            // The label's index j is used, not the run's, so a blank label still uses up its
            // number. Three across, row 2 and j = 2 add 5 to the start.
            WideInt value = moveBy(barsNumber(text, *bars), serialShift.from, serialShift.to)
                                .roundedPlus(static_cast<std::int64_t>(across) * (row - 1) +
                                             static_cast<std::int64_t>(j));
            serialCharacters(bars->close - bars->open, value, &run.text[bars->open]);
        }
    }
    // Drops runs left from an earlier row that had more labels filled.
    out.runs.resize(used);
}

ComposedLine composeLabelLine(const LabelLine& line, const LineRequest& request,
                              const PrinterProfile& profile) {
    // Builds a whole pitch table for one line, so a run of many rows is better served by one
    // shared table and a prepared line. prepare copies what it needs, so the temporary shape and
    // table may end with the call.
    PreparedLine prepared;
    prepared.prepare(line.text, LineShape(line, request, profile), request, PitchTable(profile));
    TextLine laid;
    prepared.layOut(request.row, laid);
    ComposedLine out;
    EscpEncoder(profile).text(laid, out.bytes);
    out.refused = prepared.refused();
    return out;
}

} // namespace tagwell

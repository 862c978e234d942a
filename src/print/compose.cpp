#include "print/compose.h"

#include "label/label_design.h"
#include "label/line_geometry.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tagwell {

namespace {

struct Bars {
    std::size_t open;  // b1, from 0
    std::size_t close; // b2, from 0
};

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

// Copies text into field from position from (from 0); nothing passes the end.
void writeInto(char* field, std::size_t size, std::size_t from, std::string_view text) {
    if (from >= size) return;
    std::size_t n = std::min(text.size(), size - from);
    std::copy_n(text.data(), n, field + from);
}

int acrossGap(float cpi) {
    if (cpi > 12) return 2;
    if (cpi > 5) return 1;
    return 0;
}

// The w + 1 characters that replace a serial field from bar to bar: the
// value right-aligned, then one blank; a value too long keeps its last
// characters. out holds at least w + 1 characters.
void serialCharacters(std::size_t w, std::int64_t value, char* out) {
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Written from the right, so that what does not fit is what is left off.
    char* p = out + w;
    *p = ' ';
    do {
        if (p == out) return;
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (p == out) return;
    *--p = value < 0 ? '-' : ' ';
    std::fill(out, p, ' ');
}

} // namespace

std::optional<ExactDecimal> serialStart(std::string_view text) {
    auto bars = serialBars(text);
    if (!bars) return std::nullopt;
    return barsNumber(text, *bars);
}

std::string fillSerialField(std::string_view text, std::int64_t value) {
    std::string out(text);
    if (auto bars = serialBars(text))
        serialCharacters(bars->close - bars->open, value, &out[bars->open]);
    return out;
}

std::optional<int> fitPitch(long pitchValue, std::size_t textLength,
                            const PrinterProfile& profile) {
    return PitchTable(profile).fit(pitchValue, textLength);
}

PitchTable::PitchTable(const PrinterProfile& profile) {
    for (int k = 1; k <= kPitchCount; ++k) {
        cpl_[k] = profile.charsPerLine(k);
        gap_[k] = acrossGap(profile.pitches[static_cast<std::size_t>(k - 1)].cpi);
    }
}

std::optional<int> PitchTable::fit(long pitchValue, std::size_t textLength) const {
    if (pitchValue > kPitchCount) return std::nullopt;
    if (textLength == 0) return static_cast<int>(std::max(pitchValue, 0L));
    // Every pitch below 1 has no characters, so any text moves on to pitch 1.
    int k = static_cast<int>(std::max(pitchValue, 1L));
    while (k < kPitchCount && textLength > static_cast<std::size_t>(charsPerLine(k)))
        ++k;
    return k;
}

LineShape::LineShape(const LabelLine& line, const LineRequest& request,
                     const PrinterProfile& profile)
    : pitch(pitchNumber(line)), centred(line.center == "Y") {
    bool sixLpi = request.lineCount == 5 || (request.lineCount != 7 && request.lineNumber <= 3);
    codes = profile.resetSequence() + (sixLpi ? profile.sixLpiCode : profile.eightLpiCode);
    std::string styles;
    for (char c : line.styles) {
        std::size_t pos = kStyleLetters.find(c);
        if (pos != std::string_view::npos) styles += profile.styleCodes[pos];
    }
    const PitchTable table(profile);
    for (int k = 1; k <= kPitchCount; ++k) {
        auto width = static_cast<std::size_t>(table.charsPerLine(k));
        std::size_t field =
            request.across == 2 ? 2 * width + static_cast<std::size_t>(table.gap(k)) : width;
        blankLines[static_cast<std::size_t>(k)] =
            codes + profile.pitches[static_cast<std::size_t>(k - 1)].selectCode + styles +
            std::string(field, ' ') + std::string(kCrLf);
    }
}

void PreparedLine::prepare(std::string_view text, const LineShape& shape,
                           const LineRequest& request, const PitchTable& table,
                           const SerialShift& serialShift) {
    across_ = request.across;
    refused_ = false;
    width_ = 0;
    textSize_ = 0;
    if (text.empty()) {
        bytes_.assign(shape.codes);
        bytes_ += kCrLf;
        return;
    }
    auto k = table.fit(shape.pitch, text.size());
    if (!k) {
        bytes_.assign(shape.codes);
        refused_ = true;
        return;
    }
    const bool twoAcross = request.across == 2;
    const auto width = static_cast<std::size_t>(table.charsPerLine(*k));
    const std::size_t gap = twoAcross ? static_cast<std::size_t>(table.gap(*k)) : 0;
    // The codes, the field of blanks and CR LF in one piece, then the text.
    bytes_.assign(shape.blankLines[static_cast<std::size_t>(*k)]);
    fieldSize_ = twoAcross ? 2 * width + gap : width;
    fieldAt_ = bytes_.size() - fieldSize_ - kCrLf.size();
    // A centred text wider than the field starts at the field's start and is
    // cut like a left-aligned one, so nothing lands before the field.
    long start =
        shape.centred
            ? std::max(1L, placementStart(static_cast<long>(width), static_cast<long>(text.size())))
            : 1L;
    leftAt_ = static_cast<std::size_t>(start - 1);
    rightAt_ = width + gap + leftAt_;
    right_ = twoAcross && request.labelCount != 1;
    textSize_ = text.size();
    serialShift_ = serialShift;
    placeText(text);
}

bool PreparedLine::replaceText(std::string_view text) {
    if (textSize_ == 0 || text.size() != textSize_) return false;
    placeText(text);
    return true;
}

void PreparedLine::placeText(std::string_view text) {
    char* field = bytes_.data() + fieldAt_;
    writeInto(field, fieldSize_, leftAt_, text);
    if (right_) writeInto(field, fieldSize_, rightAt_, text);

    width_ = 0;
    if (auto bars = serialBars(text)) {
        width_ = bars->close - bars->open;
        open_ = bars->open;
        start_ = moveBy(barsNumber(text, *bars), serialShift_.from, serialShift_.to);
        overlap_ = right_ && leftAt_ + text.size() > rightAt_;
        if (overlap_) text_.assign(text);
    }
}

void PreparedLine::writeSerial(char* field, long row) const {
    std::int64_t s = serialValue(row);
    std::int64_t next =
        s < std::numeric_limits<std::int64_t>::max() ? s + 1 : s; // the right label's
    if (overlap_) {
        // The right copy overwrites the left one where they meet: both again, in order.
        std::string copy = text_;
        serialCharacters(width_, s, &copy[open_]);
        writeInto(field, fieldSize_, leftAt_, copy);
        serialCharacters(width_, next, &copy[open_]);
        writeInto(field, fieldSize_, rightAt_, copy);
        return;
    }
    putSerial(field, leftAt_ + open_, s);
    if (right_) putSerial(field, rightAt_ + open_, next);
}

void PreparedLine::putSerial(char* field, std::size_t at, std::int64_t value) const {
    if (at + width_ + 1 <= fieldSize_) {
        serialCharacters(width_, value, field + at);
        return;
    }
    // The field's end cuts the number short.
    std::string chars(width_ + 1, ' ');
    serialCharacters(width_, value, chars.data());
    writeInto(field, fieldSize_, at, chars);
}

ComposedLine composeLabelLine(const LabelLine& line, const LineRequest& request,
                              const PrinterProfile& profile) {
    PreparedLine prepared;
    prepared.prepare(line.text, LineShape(line, request, profile), request, PitchTable(profile));
    ComposedLine out;
    prepared.appendTo(out.bytes, request.row);
    out.refused = prepared.refused();
    return out;
}

} // namespace tagwell

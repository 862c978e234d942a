#include "print/compose.h"

#include "label/label_design.h"
#include "label/line_geometry.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>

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

// Copies text into field from position start (from 1); nothing passes the end.
void writeInto(char* field, std::size_t size, long start, std::string_view text) {
    if (start < 1) start = 1;
    auto from = static_cast<std::size_t>(start - 1);
    if (from >= size) return;
    std::size_t n = std::min(text.size(), size - from);
    std::copy_n(text.data(), n, field + from);
}

int acrossGap(float cpi) {
    if (cpi > 12) return 2;
    if (cpi > 5) return 1;
    return 0;
}

} // namespace

std::string fillSerialField(std::string_view text, std::int64_t value) {
    std::string out(text);
    auto bars = serialBars(text);
    if (!bars) return out;
    std::size_t w = bars->close - bars->open;
    std::string padded = std::string(w, ' ') + numberText(value);
    out.replace(bars->open, w + 1, padded.substr(padded.size() - (w + 1)));
    return out;
}

std::optional<int> fitPitch(long pitchValue, std::size_t textLength,
                            const PrinterProfile& profile) {
    if (pitchValue > kPitchCount) return std::nullopt;
    if (textLength == 0) return static_cast<int>(std::max(pitchValue, 0L));
    // Every pitch below 1 has no characters, so any text moves on to pitch 1.
    int k = static_cast<int>(std::max(pitchValue, 1L));
    while (k < kPitchCount && textLength > static_cast<std::size_t>(profile.charsPerLine(k)))
        ++k;
    return k;
}

ComposedLine composeLabelLine(const LabelLine& line, const LineRequest& request,
                              const PrinterProfile& profile) {
    ComposedLine out;
    out.bytes = profile.resetCode;
    bool sixLpi = request.lineCount == 5 || (request.lineCount != 7 && request.lineNumber <= 3);
    out.bytes += sixLpi ? profile.sixLpiCode : profile.eightLpiCode;
    if (line.text.empty()) {
        out.bytes += kCrLf;
        return out;
    }

    const bool twoAcross = request.across == 2;
    // Copies only when a serial number changes the text.
    std::string_view left = line.text;
    std::string_view right = line.text;
    std::string leftSerial, rightSerial;
    if (auto bars = serialBars(line.text)) {
        std::string_view inner =
            std::string_view(line.text).substr(bars->open + 1, bars->close - bars->open - 1);
        double n = parseNumber(inner);
        std::int64_t s = roundHalfEven(n + static_cast<double>(request.across) *
                                               static_cast<double>(request.row - 1));
        leftSerial = fillSerialField(line.text, s);
        left = leftSerial;
        if (twoAcross) {
            rightSerial = fillSerialField(line.text, s + 1);
            right = rightSerial;
        }
    }

    auto k = fitPitch(pitchNumber(line), line.text.size(), profile);
    if (!k) {
        out.refused = true;
        return out;
    }
    const PitchEntry& entry = profile.pitches[static_cast<std::size_t>(*k - 1)];
    out.bytes += entry.selectCode;

    for (char c : line.styles) {
        std::size_t pos = kStyleLetters.find(c);
        if (pos != std::string_view::npos) out.bytes += profile.styleCodes[pos];
    }

    const long width = profile.charsPerLine(*k);
    const long gap = twoAcross ? acrossGap(entry.cpi) : 0;
    const auto size = static_cast<std::size_t>(twoAcross ? 2 * width + gap : width);
    const std::size_t base = out.bytes.size();
    out.bytes.reserve(base + size + kCrLf.size());
    out.bytes.append(size, ' ');
    char* field = out.bytes.data() + base;
    // A centred text wider than the field starts at the field's start and is
    // cut like a left-aligned one, so nothing lands before the field.
    long start = line.center == "Y"
                     ? std::max(1L, placementStart(width, static_cast<long>(line.text.size())))
                     : 1L;
    writeInto(field, size, start, left);
    if (twoAcross && request.labelCount != 1) writeInto(field, size, width + gap + start, right);
    out.bytes += kCrLf;
    return out;
}

} // namespace tagwell

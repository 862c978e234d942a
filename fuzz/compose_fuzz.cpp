// Line composition over arbitrary lines, run values and profiles, with its
// invariants checked.
#include "label/label_design.h"
#include "label/line_geometry.h"
#include "print/compose.h"
#include "profile/printer_profile.h"

#include <cstdint>
#include <string>

namespace {

// Takes bytes off the front of the input.
struct Input {
    const std::uint8_t* p;
    std::size_t n;
    // Gives 0 once the input is spent, so a short input still fills in a whole case instead of
    // ending early.
    std::uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    // The first byte picks a length from 0 to max; if the input runs out first, the text is
    // shorter than that.
    std::string text(std::size_t max) {
        std::size_t len = byte() % (max + 1);
        std::string s;
        for (std::size_t i = 0; i < len && n; ++i)
            s.push_back(static_cast<char>(byte()));
        return s;
    }
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    Input in{data, size};
    PrinterProfile profile;
    profile.resetCode = in.text(4);
    profile.sixLpiCode = in.text(3);
    profile.eightLpiCode = in.text(3);
    for (auto& pitch : profile.pitches) {
        // Byte values 0 to 255 give -10 to 117.5 cpi in half steps, so zero and negative pitches
        // are tried too.
        pitch.cpi = static_cast<float>(static_cast<int>(in.byte()) - 20) / 2.0f;
        pitch.selectCode = in.text(3);
    }
    for (auto& style : profile.styleCodes)
        style = in.text(2);

    LabelLine line;
    line.pitch = in.text(3);
    line.center = in.text(1);
    line.styles = in.text(6);
    LineRequest req;
    req.lineCount = in.byte() % 13;
    // A row's lines are 1..n and the blank line after them, n + 1.
    req.lineNumber = 1 + in.byte() % (req.lineCount + 1);
    req.across = 1 + in.byte() % 2;
    // The cast lets the count go negative: two bytes of 0xFF give -1.
    req.labelCount = static_cast<std::int16_t>(in.byte() | (in.byte() << 8));
    req.row = 1 + (in.byte() | (in.byte() << 8));
    line.text = in.text(255);

    ComposedLine a = composeLabelLine(line, req, profile);
    ComposedLine b = composeLabelLine(line, req, profile);
    // Composing must depend on its arguments alone, so a second call has to give the same bytes.
    check(a.bytes == b.bytes && a.refused == b.refused);
    check(a.bytes.compare(0, profile.resetCode.size(), profile.resetCode) == 0);

    bool eight = req.lineCount == 7 || (req.lineCount != 5 && req.lineNumber >= 4);
    std::string prefix = profile.resetCode + (eight ? profile.eightLpiCode : profile.sixLpiCode);
    check(a.bytes.compare(0, prefix.size(), prefix) == 0);
    if (line.text.empty()) {
        check(a.bytes == prefix + "\r\n");
        return 0;
    }
    // Pitch numbers start at 1, hence the - 1 on each index below. A refused line keeps its reset
    // and spacing codes but has no line end.
    auto pitch = fitPitch(pitchNumber(line), line.text.size(), profile);
    if (!pitch) {
        check(a.refused && a.bytes == prefix);
        return 0;
    }
    check(!a.refused);
    std::string codes = prefix + profile.pitches[static_cast<std::size_t>(*pitch - 1)].selectCode;
    // Codes follow the order of the letters in the field; a repeated letter repeats its code and
    // an unknown one adds nothing.
    for (char c : line.styles) {
        auto k = kStyleLetters.find(c);
        if (k != std::string_view::npos) codes += profile.styleCodes[k];
    }
    check(a.bytes.size() >= codes.size() + 2 && a.bytes.compare(0, codes.size(), codes) == 0);
    check(a.bytes.compare(a.bytes.size() - 2, 2, "\r\n") == 0);
    // What lies between the codes and the CR LF is the printed field; the size check above keeps
    // this from going below zero.
    long field = static_cast<long>(a.bytes.size() - codes.size() - 2);
    long w = profile.charsPerLine(*pitch);
    float cpi = profile.pitches[static_cast<std::size_t>(*pitch - 1)].cpi;
    // At 10 cpi the gap is 1, so a width of 35 must give 71 characters two across and 35 one
    // across.
    long gap = cpi > 12 ? 2 : (cpi > 5 ? 1 : 0);
    check(field == (req.across == 2 ? 2 * w + gap : w));
    return 0;
}

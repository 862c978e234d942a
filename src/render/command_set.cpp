#include "render/command_set.h"

#include "profile/bit_image.h"
#include "profile/command_family.h"
#include "profile/printer_profile.h"

namespace tagwell {

namespace {

constexpr char kEsc = 27;
// The dots of the needles: a 9-pin head's 0.36 mm across, a shade wider
// than its rows are apart (1/72 inch, 0.353 mm), so that rows struck once
// barely touch and pinholes of white show between them; a 24-pin head's
// 0.2 mm, its rows 1/180 inch apart.
constexpr double k9PinDot = 0.36 / 25.4;
constexpr double k24PinDot = 0.2 / 25.4;

// Plain char may be signed: without the cast a parameter byte of 200 could come out as -56 and
// spoil lengths and positions.
std::uint8_t byteAt(std::string_view b, std::size_t i) {
    return static_cast<std::uint8_t>(b[i]);
}

// Starts from a fresh Command, so that skip and untilNul of the command before do not carry over.
Command make(Op op, std::size_t length, int value = 0) {
    Command c;
    c.op = op;
    c.length = length;
    c.value = value;
    return c;
}

// One byte is enough here, so this never asks for more. Codes without a case are still consumed,
// as ignored.
ParseStatus control(std::uint8_t b, CommandSet set, Command& out) {
    switch (b) {
    case 8: out = make(Op::backspace, 1); break;
    case 9: out = make(Op::tab, 1); break;
    case 10:
    case 11: out = make(Op::lineFeed, 1); break; // VT without tab stops feeds a line
    case 13: out = make(Op::carriageReturn, 1); break;
    case 14: out = make(Op::wideLine, 1, 1); break;
    case 15: out = make(Op::condensed, 1, 1); break;
    case 18:
        // DC2 ends condensed; on the Proprinter it is also 10 cpi.
        out = set == CommandSet::proprinter ? make(Op::pitch, 1, 10) : make(Op::condensed, 1, 0);
        break;
    case 20: out = make(Op::wideLine, 1, 0); break;
    default: out = make(Op::ignored, 1); break;
    }
    return ParseStatus::complete;
}

// A parameter read as a count of units, each `unit` steps.
ParseStatus scaled(ParseStatus s, int unit, Command& out) {
    if (s == ParseStatus::complete) out.value *= unit;
    return s;
}

// ESC c with its parameters; b holds ESC at 0 and c at 1.
// NOLINTNEXTLINE(readability-function-size): one case per printer command.
ParseStatus escape(std::string_view b, const Dialect& dialect, Command& out) {
    const bool ibm = dialect.set == CommandSet::proprinter;
    const bool pins24 = dialect.pins == 24;
    // ESC J and ESC 3 step 1/180 inch on a 24-pin head, 1/216 elsewhere.
    const int feedStep = pins24 ? kStepsPerInch / 180 : kStepsPerInch / 216;
    const auto c = static_cast<char>(byteAt(b, 1));
    // Commands of a fixed number of parameter bytes.
    auto withParams = [&](std::size_t params, Op op) {
        if (b.size() < 2 + params) return ParseStatus::needMore;
        int v = params > 0 ? byteAt(b, 2) : 0;
        out = make(op, 2 + params, v);
        return ParseStatus::complete;
    };
    // Two parameter bytes n1 n2 giving n1 + 256 n2, then data of that length
    // times per.
    auto withData = [&](std::size_t header, std::size_t per) {
        if (b.size() < 2 + header) return ParseStatus::needMore;
        std::size_t n = byteAt(b, 2 + header - 2) + 256u * byteAt(b, 2 + header - 1);
        out = make(Op::notShown, 2 + header);
        out.skip = n * per;
        return ParseStatus::complete;
    };
    auto image = [&](std::size_t header, int dots, double columnsPerInch) {
        auto s = withData(header, static_cast<std::size_t>(dots / 8));
        if (s != ParseStatus::complete) return s;
        out.op = Op::bitImage;
        // An 8-dot image uses every pin of a 9-pin head (1/72 inch apart)
        // and every third of a 24-pin head (1/60).
        double pitch = dots == 24 ? 1.0 / 180 : pins24 ? 1.0 / 60 : 1.0 / 72;
        out.image = ImageMode{dots, columnsPerInch, pitch, pins24 ? k24PinDot : k9PinDot};
        return s;
    };
    switch (c) {
    case '@': return withParams(0, Op::reset);
    case '0': out = make(Op::spacing, 2, kStepsPerInch / 8); return ParseStatus::complete;
    case '1': out = make(Op::spacing, 2, kStepsPerInch * 7 / 72); return ParseStatus::complete;
    case '2': return withParams(0, Op::spacingStart);
    case '3': return scaled(withParams(1, Op::spacing), feedStep, out);
    case 'A': // n/72 inch; n/60 on a 24-pin head
        return scaled(withParams(1, ibm ? Op::spacingSet : Op::spacing),
                      !ibm && pins24 ? kStepsPerInch / 60 : kStepsPerInch / 72, out);
    case '+': return scaled(withParams(1, Op::spacing), kStepsPerInch / 360, out);
    case 'J': return scaled(withParams(1, Op::feed), feedStep, out);
    case 'j':
        if (ibm) return withParams(0, Op::notShown);
        return scaled(withParams(1, Op::feed), -feedStep, out);
    case 'P':
        if (ibm) return withParams(1, Op::notShown); // proportional spacing
        out = make(Op::pitch, 2, 10);
        return ParseStatus::complete;
    case 'M': out = make(Op::pitch, 2, 12); return ParseStatus::complete;
    case 'g': out = make(Op::pitch, 2, 15); return ParseStatus::complete;
    case ':':
        if (ibm) {
            out = make(Op::pitch, 2, 12);
            return ParseStatus::complete;
        }
        return withParams(3, Op::notShown); // copies the ROM characters
    case 15: out = make(Op::condensed, 2, 1); return ParseStatus::complete;
    case 14: out = make(Op::wideLine, 2, 1); return ParseStatus::complete;
    case 'W': return withParams(1, Op::wide);
    case 'w': return withParams(1, Op::tall);
    case 'E': out = make(Op::emphasised, 2, 1); return ParseStatus::complete;
    case 'F': out = make(Op::emphasised, 2, 0); return ParseStatus::complete;
    case 'G': out = make(Op::doubleStrike, 2, 1); return ParseStatus::complete;
    case 'H': out = make(Op::doubleStrike, 2, 0); return ParseStatus::complete;
    case '4':
        if (ibm) return withParams(0, Op::notShown); // top of form here
        out = make(Op::italic, 2, 1);
        return ParseStatus::complete;
    case '5':
        if (ibm) return withParams(1, Op::notShown); // automatic line feed
        out = make(Op::italic, 2, 0);
        return ParseStatus::complete;
    case '%':
        if (ibm) { // ESC % G / ESC % H: italic on the models that have it
            if (b.size() < 3) return ParseStatus::needMore;
            std::uint8_t n = byteAt(b, 2);
            out = n == 'G' || n == 'H' ? make(Op::italic, 3, n == 'G') : make(Op::notShown, 3);
            return ParseStatus::complete;
        }
        return withParams(1, Op::notShown);
    case '-': return withParams(1, Op::underline);
    case '_': return withParams(1, Op::overscore);
    case 'S': return withParams(1, Op::superSub);
    case 'T': out = make(Op::superSubOff, 2); return ParseStatus::complete;
    case '!': return withParams(1, Op::masterSelect);
    case '$': {
        if (b.size() < 4) return ParseStatus::needMore;
        out = make(Op::absolutePos, 4, byteAt(b, 2) + 256 * byteAt(b, 3));
        return ParseStatus::complete;
    }
    case '\\':
        if (ibm) return withData(2, 1); // prints bytes from the all-characters table
        if (b.size() < 4) return ParseStatus::needMore;
        out =
            make(Op::relativePos, 4, static_cast<std::int16_t>(byteAt(b, 2) | (byteAt(b, 3) << 8)));
        return ParseStatus::complete;
    case '*': {
        if (b.size() < 3) return ParseStatus::needMore;
        std::uint8_t mode = byteAt(b, 2);
        switch (mode) {
        case 0: return image(3, 8, 60);
        case 1:
        case 2: return image(3, 8, 120);
        case 3: return image(3, 8, 240);
        case 4: return image(3, 8, 80);
        case 5: return image(3, 8, 72);
        case 6: return image(3, 8, 90);
        case 7: return image(3, 8, 144);
        case 32: return image(3, 24, 60);
        case 33: return image(3, 24, 120);
        case 38: return image(3, 24, 90);
        case 39: return image(3, 24, 180);
        case 40: return image(3, 24, 360);
        default: return withData(3, mode >= 71 ? 6 : mode >= 32 ? 3 : 1);
        }
    }
    case 'K': return image(2, 8, 60);
    case 'L':
    case 'Y': return image(2, 8, 120);
    case 'Z': return image(2, 8, 240);
    case '^':
        if (ibm) return withParams(1, Op::notShown); // one character from the table
        return withData(3, 2);
    case '(':
    case '[': return withData(3, 1);
    case '=':
        if (ibm) return withData(2, 1); // down-line-loaded characters
        return withParams(0, Op::notShown);
    case 'D':
    case 'B':
    case 'b':
        out = make(Op::notShown, 2);
        out.untilNul = true;
        return ParseStatus::complete;
    case 'C':
        if (b.size() < 3) return ParseStatus::needMore;
        return withParams(byteAt(b, 2) == 0 ? 2 : 1, Op::notShown); // page length
    case 'X':
        if (ibm) return withParams(2, Op::notShown); // margins
        return withParams(3, Op::notShown);          // pitch and point size (ESC/P2)
    case 'R':
        if (ibm) return withParams(0, Op::notShown); // tab stops back to default
        return withParams(1, Op::notShown);          // international characters
    case 'e':
    case 'f':
    case '?':
    case 'c': return withParams(2, Op::notShown);
    case 'p':
    case 'x':
    case 'k':
    case 'q':
    case 'U':
    case 'I':
    case 't':
    case 'm':
    case 'N':
    case 'Q':
    case 'l':
    case 'a':
    case 'r':
    case ' ':
    case 'i':
    case 's':
    case '/':
    case 'n':
    case 25: return withParams(1, Op::notShown);
    case '<':
    case 'O':
    case '6':
    case '7':
    case '8':
    case '9':
    case '#':
    case '>': return withParams(0, Op::notShown);
    default: out = make(Op::unknown, 2); return ParseStatus::complete;
    }
}

} // namespace

CommandSet commandSetFor(const PrinterProfile& profile) {
    return commandFamily(profile) == CommandFamily::proprinter ? CommandSet::proprinter
                                                               : CommandSet::escp;
}

Dialect dialectFor(const PrinterProfile& profile) {
    const PrintHead head = printHead(profile);
    Dialect d;
    d.set = head.family == CommandFamily::proprinter ? CommandSet::proprinter : CommandSet::escp;
    // The Proprinter's feeds and images keep their 1/216 inch on any head.
    d.pins = d.set == CommandSet::proprinter ? 9 : head.pins;
    return d;
}

ParseStatus parseCommand(std::string_view bytes, const Dialect& dialect, Command& out) {
    std::uint8_t b = byteAt(bytes, 0);
    if (b >= 32) {
        out = make(Op::text, 1, b);
        return ParseStatus::complete;
    }
    if (b != kEsc) return control(b, dialect.set, out);
    if (bytes.size() < 2) return ParseStatus::needMore;
    return escape(bytes, dialect, out);
}

} // namespace tagwell

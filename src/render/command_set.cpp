/*
 * Splits a stream of printer bytes into commands, one for each call of parseCommand, in the ESC/P
 * or the Proprinter reading. The first byte decides the path: text from 32 up, a single control
 * code, or ESC, which escape reads with its parameters. needMore means that the bytes end inside a
 * command; nothing is kept between calls, so the caller must come again with the same bytes and
 * more behind them. commandSetFor chooses the reading from the codes in the printer profile.
 */
#include "render/command_set.h"

#include "profile/printer_profile.h"

namespace tagwell {

namespace {

constexpr char kEsc = 27;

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

// ESC c with its parameters; b holds ESC at 0 and c at 1.
// NOLINTNEXTLINE(readability-function-size): one case per printer command.
ParseStatus escape(std::string_view b, CommandSet set, Command& out) {
    const bool ibm = set == CommandSet::proprinter;
    const auto c = static_cast<char>(byteAt(b, 1));
    // Commands of a fixed number of parameter bytes.
    auto withParams = [&](std::size_t params, Op op) {
        // The 2 stands for ESC and the command letter. Only the first parameter becomes the value;
        // further ones just count towards the length.
        if (b.size() < 2 + params) return ParseStatus::needMore;
        int v = params > 0 ? byteAt(b, 2) : 0;
        out = make(op, 2 + params, v);
        return ParseStatus::complete;
    };
    // Two parameter bytes n1 n2 giving n1 + 256 n2, then data of that length
    // times per.
    auto withData = [&](std::size_t header, std::size_t per) {
        if (b.size() < 2 + header) return ParseStatus::needMore;
        // The count sits in the last two header bytes: b[2] and b[3] for a header of 2, b[3] and
        // b[4] for a header of 3. The bytes 44 and 1 give 300.
        std::size_t n = byteAt(b, 2 + header - 2) + 256u * byteAt(b, 2 + header - 1);
        // The length covers the header alone. The data is left to the caller through skip, so it
        // need not be in the buffer yet.
        out = make(Op::notShown, 2 + header);
        out.skip = n * per;
        return ParseStatus::complete;
    };
    switch (c) {
    case '@': return withParams(0, Op::reset);
    // Spacing is counted in 1/216 inch: 27 is 1/8 inch and the 21 below is 7/72 inch.
    case '0': out = make(Op::spacing, 2, 27); return ParseStatus::complete;
    case '1': out = make(Op::spacing, 2, 21); return ParseStatus::complete;
    case '2': return withParams(0, Op::spacingStart);
    case '3': return withParams(1, Op::spacing);
    // In ESC/P the parameter is in 1/72 inch, hence times 3: 12 gives 36, which is 1/6 inch. The
    // Proprinter only notes the amount here and puts it into force with ESC 2, so it has an
    // operation of its own.
    case 'A': {
        auto s = withParams(1, ibm ? Op::spacingSet : Op::spacing);
        if (s == ParseStatus::complete && !ibm) out.value *= 3;
        return s;
    }
    case '+': {
        auto s = withParams(1, Op::spacing); // n/360 inch
        // 60 gives 36. The division drops the remainder, so 1 gives 0.
        if (s == ParseStatus::complete) out.value = out.value * 216 / 360;
        return s;
    }
    case 'J': return withParams(1, Op::feed);
    case 'j':
        if (ibm) return withParams(0, Op::notShown);
        if (auto s = withParams(1, Op::feed); s != ParseStatus::complete) return s;
        // A feed backwards is a feed with a negative value.
        out.value = -out.value;
        return ParseStatus::complete;
    case 'P':
        if (ibm) return withParams(1, Op::notShown); // proportional spacing
        // Commands without parameters are built at once, as parseCommand has made sure of the two
        // bytes.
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
            // G gives the value 1 and H the value 0. Another third byte is still consumed, so that
            // it is not taken for text.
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
        // The two bytes form a signed 16-bit number, low byte first, so a move to the left is
        // possible: 246 and 255 give -10.
        out =
            make(Op::relativePos, 4, static_cast<std::int16_t>(byteAt(b, 2) | (byteAt(b, 3) << 8)));
        return ParseStatus::complete;
    case '*': {
        if (b.size() < 3) return ParseStatus::needMore;
        std::uint8_t mode = byteAt(b, 2);
        // The mode tells how many bytes make up one column of dots. Mode 33 with a count of 100
        // leaves 300 bytes to skip.
        return withData(3, mode >= 71 ? 6 : mode >= 32 ? 3 : 1);
    }
    case 'K':
    case 'L':
    case 'Y':
    case 'Z': return withData(2, 1);
    case '^':
        if (ibm) return withParams(1, Op::notShown); // one character from the table
        // A mode byte comes before the count, and each column takes two bytes.
        return withData(3, 2);
    case '(':
    case '[': return withData(3, 1);
    case '=':
        if (ibm) return withData(2, 1); // down-line-loaded characters
        return withParams(0, Op::notShown);
    // These lists carry no count. The length stops after the letter, and untilNul tells the caller
    // to pass over the rest up to the closing NUL.
    case 'D':
    case 'B':
    case 'b':
        out = make(Op::notShown, 2);
        out.untilNul = true;
        return ParseStatus::complete;
    case 'C':
        if (b.size() < 3) return ParseStatus::needMore;
        // A first parameter of 0 means that the length follows in inches in a second one: ESC C 0
        // 11 is four bytes long, ESC C 66 three.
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
    // Although nothing of these is shown, the parameter has to be counted, or it would be printed
    // as a character.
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
    // Only ESC and the letter are consumed; whatever follows is read as new commands or text.
    default: out = make(Op::unknown, 2); return ParseStatus::complete;
    }
}

} // namespace

CommandSet commandSetFor(const PrinterProfile& profile) {
    // ESC @ settles it for ESC/P, even when DC2 occurs as well. Failing that, a DC2 in the reset
    // code or a pitch code means Proprinter, and with neither the answer is ESC/P again.
    if (profile.resetCode.find("\x1b@") != std::string::npos) return CommandSet::escp;
    bool dc2 = profile.resetCode.find('\x12') != std::string::npos;
    for (const PitchEntry& p : profile.pitches)
        dc2 = dc2 || p.selectCode.find('\x12') != std::string::npos;
    return dc2 ? CommandSet::proprinter : CommandSet::escp;
}

ParseStatus parseCommand(std::string_view bytes, CommandSet set, Command& out) {
    // The first byte is read without a test, so bytes must not be empty.
    std::uint8_t b = byteAt(bytes, 0);
    if (b >= 32) {
        out = make(Op::text, 1, b);
        return ParseStatus::complete;
    }
    if (b != kEsc) return control(b, set, out);
    if (bytes.size() < 2) return ParseStatus::needMore;
    return escape(bytes, set, out);
}

} // namespace tagwell

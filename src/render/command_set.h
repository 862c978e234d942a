// The printer command sets the renderer reads a stream with: Epson ESC/P
// (9-pin FX/LX and 24-pin LQ) and the IBM Proprinter set. Where the two give
// one byte sequence different meanings, the profile decides which is meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tagwell {

struct PrinterProfile;

enum class CommandSet { escp, proprinter };

// Proprinter when the reset code holds no ESC @ and the reset or pitch codes
// use DC2 (the Proprinter's 10 cpi); ESC/P otherwise.
CommandSet commandSetFor(const PrinterProfile& profile);

enum class Op : std::uint8_t {
    text,    // a printable byte
    ignored, // a control byte the picture has nothing for (NUL, BEL, ...)
    carriageReturn,
    lineFeed,
    backspace,
    tab,
    reset,
    spacing,      // value: line spacing in 1/216 inch
    spacingSet,   // Proprinter ESC A n: n/72 inch, taking effect at ESC 2
    spacingStart, // ESC 2: 1/6 inch, or the Proprinter's ESC A value
    feed,         // value: paper feed now, in 1/216 inch (negative: back)
    pitch,        // value: 10, 12 or 15 cpi
    condensed,    // value: on (1) or off (0)
    wide,         // ESC W: value on/off
    wideLine,     // SO / DC4: value on/off
    emphasised,
    doubleStrike,
    italic,
    underline,
    overscore,
    tall,
    superSub, // value: 0 superscript, 1 subscript
    superSubOff,
    masterSelect, // value: the ESC ! bits
    absolutePos,  // value: 1/60 inch from the left margin
    relativePos,  // value: signed 1/120 inch
    notShown,     // a command the picture does not show (typeface, quality...)
    unknown,      // ESC and a byte neither set defines
};

struct Command {
    Op op = Op::text;
    int value = 0;
    std::size_t length = 1; // bytes of the command itself
    std::size_t skip = 0;   // data bytes that follow it (bit images and the like)
    bool untilNul = false;  // data runs to a NUL byte (tab stops)
};

enum class ParseStatus { complete, needMore };

// Reads the command at the start of bytes (never empty).
ParseStatus parseCommand(std::string_view bytes, CommandSet set, Command& out);

} // namespace tagwell

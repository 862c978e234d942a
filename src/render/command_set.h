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

// As commandFamily says: the Proprinter's, or ESC/P.
CommandSet commandSetFor(const PrinterProfile& profile);

// Vertical positions in 1/1080 inch: a whole number of steps for the feeds
// of every head (1/216 on a 9-pin head and the Proprinter, 1/180 and 1/360
// on a 24-pin head, n/72 and n/60 spacing).
inline constexpr int kStepsPerInch = 1080;

// What a stream is read as: the command set and the pins of the head, which
// decide the units of ESC J, ESC 3 and ESC A and the dot rows of an image.
struct Dialect {
    CommandSet set = CommandSet::escp;
    int pins = 9; // 9 or 24
};

// The profile's command set and head, as commandFamily says.
Dialect dialectFor(const PrinterProfile& profile);

enum class Op : std::uint8_t {
    text,    // a printable byte
    ignored, // a control byte the picture has nothing for (NUL, BEL, ...)
    carriageReturn,
    lineFeed,
    backspace,
    tab,
    reset,
    spacing,      // value: line spacing in steps (kStepsPerInch)
    spacingSet,   // Proprinter ESC A n: value in steps, taking effect at ESC 2
    spacingStart, // ESC 2: 1/6 inch, or the Proprinter's ESC A value
    feed,         // value: paper feed now, in steps (negative: back)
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
    bitImage,     // skip: its data; image: how its columns print
    notShown,     // a command the picture does not show (typeface, quality...)
    unknown,      // ESC and a byte neither set defines
};

// How a bit image's columns print: dots a column (8 or 24, the most
// significant bit of each byte on top), columns an inch across and the
// distance of its dot rows.
struct ImageMode {
    int dots = 8;
    double columnsPerInch = 60;
    double rowPitch = 1.0 / 72;    // inches
    double dotDiameter = 1.0 / 72; // the needle's dot, inches
};

struct Command {
    Op op = Op::text;
    int value = 0;
    std::size_t length = 1; // bytes of the command itself
    std::size_t skip = 0;   // data bytes that follow it (bit images and the like)
    bool untilNul = false;  // data runs to a NUL byte (tab stops)
    ImageMode image;        // of a bitImage
};

enum class ParseStatus { complete, needMore };

// Reads the command at the start of bytes (never empty).
ParseStatus parseCommand(std::string_view bytes, const Dialect& dialect, Command& out);

} // namespace tagwell

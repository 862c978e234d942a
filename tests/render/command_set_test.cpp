/*
 * Checks parseCommand on short byte strings, with no picture drawn and no stream state kept. The
 * first test walks a table of whole commands and compares the operation, length, value and skip it
 * reports with those expected for one of three dialects. The second feeds it commands that stop
 * before their last parameter and expects a request for more bytes.
 */
#include "render/command_set.h"

#include <gtest/gtest.h>

#include <string>

namespace tagwell {
namespace {

using namespace std::string_literals;

// The three differ from kFx in one thing each: kLq in its pins, which change the unit of a feed,
// and kIbm in its command set, which changes what a code such as DC2 or ESC 4 means.
constexpr Dialect kFx{CommandSet::escp, 9};
constexpr Dialect kLq{CommandSet::escp, 24};
constexpr Dialect kIbm{CommandSet::proprinter, 9};

// Callers with a zero byte in rest need the s suffix: a plain literal would end at the zero, and
// ESC K would lose its high count byte.
std::string esc(std::string rest) {
    // ESC stands in a literal of its own because a hex escape takes in every hex digit after it:
    // "\x1bE" would not be ESC and then E.
    return "\x1b" + rest;
}

// One row a command: the bytes, the head they are read for, and what they
// are read as. Spacing and feeds are in 1/1080 inch.
TEST(CommandSet, EachCommandReadsAsItsPrinterDefinesIt) {
    struct Row {
        const char* what;
        std::string bytes;
        Dialect dialect;
        Op op;
        // Counts ESC and the parameters, but not the data that skip covers.
        std::size_t length;
        int value;
        // Data bytes that follow the command: columns times bytes a column for an image, so 2
        // columns of 24 dots give 2 * 3 = 6.
        std::size_t skip = 0;
    } rows[] = {
        {"text", "A", kFx, Op::text, 1, 'A'},
        {"BS", "\b", kFx, Op::backspace, 1, 0},
        {"HT", "\t", kFx, Op::tab, 1, 0},
        {"LF", "\n", kFx, Op::lineFeed, 1, 0},
        {"VT feeds a line", "\x0b", kFx, Op::lineFeed, 1, 0},
        {"CR", "\r", kFx, Op::carriageReturn, 1, 0},
        {"SO", "\x0e", kFx, Op::wideLine, 1, 1},
        {"DC4", "\x14", kFx, Op::wideLine, 1, 0},
        {"SI", "\x0f", kFx, Op::condensed, 1, 1},
        {"DC2 on ESC/P", "\x12", kFx, Op::condensed, 1, 0},
        {"DC2 on the Proprinter", "\x12", kIbm, Op::pitch, 1, 10},
        {"BEL", "\x07", kFx, Op::ignored, 1, 0},
        {"ESC @", esc("@"s), kFx, Op::reset, 2, 0},
        {"ESC 0: 1/8 inch", esc("0"s), kFx, Op::spacing, 2, 135},
        {"ESC 1: 7/72 inch", esc("1"s), kFx, Op::spacing, 2, 105},
        {"ESC 2", esc("2"s), kFx, Op::spacingStart, 2, 0},
        {"ESC 3 n: n/216", esc("3\x24"s), kFx, Op::spacing, 3, 36 * 5},
        {"ESC 3 n: n/180 on 24 pins", esc("3\x1e"s), kLq, Op::spacing, 3, 30 * 6},
        {"ESC A n: n/72", esc("A\x0c"s), kFx, Op::spacing, 3, 12 * 15},
        {"ESC A n: n/60 on 24 pins", esc("A\x0a"s), kLq, Op::spacing, 3, 10 * 18},
        {"ESC A n: kept for ESC 2 on the Proprinter", esc("A\x0c"s), kIbm, Op::spacingSet, 3,
         12 * 15},
        {"ESC + n: n/360", esc("+\x3c"s), kLq, Op::spacing, 3, 60 * 3},
        {"ESC J n: n/216", esc("J\x09"s), kFx, Op::feed, 3, 9 * 5},
        {"ESC J n: n/180 on 24 pins", esc("J\x09"s), kLq, Op::feed, 3, 9 * 6},
        {"ESC j n: back", esc("j\x09"s), kFx, Op::feed, 3, -9 * 5},
        {"ESC P", esc("P"s), kFx, Op::pitch, 2, 10},
        {"ESC M", esc("M"s), kFx, Op::pitch, 2, 12},
        {"ESC g", esc("g"s), kLq, Op::pitch, 2, 15},
        {"ESC : on the Proprinter", esc(":"s), kIbm, Op::pitch, 2, 12},
        {"ESC SI", esc("\x0f"s), kFx, Op::condensed, 2, 1},
        {"ESC SO", esc("\x0e"s), kFx, Op::wideLine, 2, 1},
        {"ESC W", esc("W\x01"s), kFx, Op::wide, 3, 1},
        {"ESC w", esc("w\x01"s), kLq, Op::tall, 3, 1},
        {"ESC E", esc("E"s), kFx, Op::emphasised, 2, 1},
        {"ESC F", esc("F"s), kFx, Op::emphasised, 2, 0},
        {"ESC G", esc("G"s), kFx, Op::doubleStrike, 2, 1},
        {"ESC H", esc("H"s), kFx, Op::doubleStrike, 2, 0},
        {"ESC 4", esc("4"s), kFx, Op::italic, 2, 1},
        {"ESC 5", esc("5"s), kFx, Op::italic, 2, 0},
        {"ESC 4 on the Proprinter", esc("4"s), kIbm, Op::notShown, 2, 0},
        {"ESC % G on the Proprinter", esc("%G"s), kIbm, Op::italic, 3, 1},
        {"ESC -", esc("-\x01"s), kFx, Op::underline, 3, 1},
        {"ESC _", esc("_\x01"s), kIbm, Op::overscore, 3, 1},
        {"ESC S", esc("S\x01"s), kFx, Op::superSub, 3, 1},
        {"ESC T", esc("T"s), kFx, Op::superSubOff, 2, 0},
        {"ESC !", esc("!\x30"s), kFx, Op::masterSelect, 3, 0x30},
        {"ESC $", esc("$\x2c\x01"s), kFx, Op::absolutePos, 4, 300},
        {"ESC \\ back", esc("\\\xf6\xff"s), kFx, Op::relativePos, 4, -10},
        {"ESC K", esc("K\x05\x00"s), kFx, Op::bitImage, 4, 0, 5},
        {"ESC * 39: 24 dots", esc("*\x27\x02\x00"s), kLq, Op::bitImage, 5, 0, 6},
        {"ESC ( skips its data", esc("(c\x02\x00"s), kFx, Op::notShown, 5, 0, 2},
        {"ESC x", esc("x\x01"s), kFx, Op::notShown, 3, 1},
        {"ESC and no command", esc("~"s), kFx, Op::unknown, 2, 0},
    };
    for (const Row& r : rows) {
        Command c;
        // Stops the test at the first row not read whole, as the fields checked below count only
        // for a complete command.
        ASSERT_EQ(parseCommand(r.bytes, r.dialect, c), ParseStatus::complete) << r.what;
        EXPECT_EQ(c.op, r.op) << r.what;
        EXPECT_EQ(c.length, r.length) << r.what;
        EXPECT_EQ(c.value, r.value) << r.what;
        // The image rows hold no image data, yet must read as complete: the data is announced
        // here, not waited for.
        EXPECT_EQ(c.skip, r.skip) << r.what;
    }
}

TEST(CommandSet, ACommandCutShortWaitsForItsParameters) {
    // The cuts fall after ESC, before a single parameter, between the two bytes of a position or a
    // column count, and before the letter that ESC % needs on the Proprinter.
    for (const std::string& cut :
         {esc(""s), esc("3"s), esc("$\x01"s), esc("*\x27\x02"s), esc("K\x05"s), esc("%"s)}) {
        Command c;
        EXPECT_EQ(parseCommand(cut, kIbm, c), ParseStatus::needMore) << cut.size();
    }
}

} // namespace
} // namespace tagwell

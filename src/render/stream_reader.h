// Reads a printer byte stream as the printer does, with the codes of a
// profile, and says where every character lands on the stock.
#pragma once

#include "render/command_set.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct PrinterProfile;

namespace style {
inline constexpr std::uint16_t emphasised = 1;
inline constexpr std::uint16_t doubleStrike = 2;
inline constexpr std::uint16_t italic = 4;
inline constexpr std::uint16_t underline = 8;
inline constexpr std::uint16_t tall = 16;
inline constexpr std::uint16_t superscript = 32;
inline constexpr std::uint16_t subscript = 64;
inline constexpr std::uint16_t overscore = 128;
} // namespace style

// One printed character. Positions in inches: x from the left edge of the
// first label, y from the top of the first row's label.
struct Placement {
    double x = 0;
    double y = 0;
    double width = 0.1; // the character's cell: 1/cpi inch
    std::uint8_t byte = ' ';
    std::uint16_t style = 0;
    long row = 0;   // the label row it is printed with, from 0
    long label = 0; // the row of labels on the stock that row started on
    // Printed in 437, the table a reset brings back, before the profile's
    // table was selected again.
    bool dosTable = false;
    // Printed in place of a character the table lacks: drawn in the warning
    // colour.
    bool standIn = false;
};

// One bit image as the head prints it: its columns from x on, its top dot
// row at y (inches, as a Placement's). The stream's commanded position: the
// picture decides where the paper really lands.
struct BitImage {
    double x = 0;
    double y = 0;
    ImageMode mode;
    std::string data; // dots / 8 bytes a column
    long row = 0;
    long label = 0;
    long columns() const { return static_cast<long>(data.size()) / (mode.dots / 8); }
};

// What the picture cannot show, for the legend.
struct ReadNotes {
    // Per style letter (A = 0): 0 shown, 1 holds a command the picture does not
    // show, 2 holds a code that neither command set knows.
    std::array<std::uint8_t, 20> plainStyles{};
    long unknownCodes = 0;       // outside the profile's style codes
    bool truncated = false;      // the stream ends inside a control code
    bool stoppedPlacing = false; // the rows wanted did not end within the budget
};

class StreamReader {
  public:
    // rowsWanted: label rows to report placements for; after them the rest
    // of the stream is only counted.
    StreamReader(const PrinterProfile& profile, long rowsWanted,
                 std::function<void(const Placement&)> place,
                 std::function<void(const BitImage&)> image = {});

    void feed(std::string_view bytes);
    void finish();
    // For a caller that knows where rows end (it composed them): from now on
    // only endRow ends a row, and a line with nothing but its line end is a
    // label line like any other.
    void rowsByCaller() { rowsByCaller_ = true; }
    void endRow();

    // Rows of labels in the whole stream: each ends at a line that holds
    // nothing but its line end.
    long rowCount() const;
    bool placing() const { return placing_; }
    double widestLine() const { return widest_; } // inches, while placing
    const ReadNotes& notes() const { return notes_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

  private:
    struct State {
        double cpi = 10;          // of the last pitch command
        bool fromProfile = false; // cpi is the profile's, wide and condensed included
        bool condensed = false;
        bool wide = false;
        bool wideLine = false;
        bool profileCondensed = false; // what the profile's pitch code selected
        bool profileWide = false;
        int spacing = kStepsPerInch / 6;
        int pendingA = -1; // Proprinter ESC A in steps, waiting for ESC 2
        std::uint16_t style = 0;
        bool dosTable = false; // the printer's default table, not the profile's
    };
    struct ProfileCode {
        std::string bytes;
        enum Kind { reset, six, eight, pitch, style, table } kind;
        int index; // pitch (0..7) or style letter (0..19)
    };

    std::size_t step(std::string_view rest, bool atEnd);
    // Past the rows drawn a run of text only marks its line (and how far it
    // reaches), at once: the bytes it takes.
    std::size_t textRun(std::string_view rest);
    void apply(const Command& c, int styleLetter);
    void applyCode(const ProfileCode& code);
    void printable(std::uint8_t byte);
    void resetState();
    // A style's note waits for its text: the same bytes before a bit image
    // are the image's own (ESC U 1 of a 2D code's bands), not the style.
    void settleStyles();
    void endLine();
    void lineFeed(long feed);
    void imageData(std::string_view bytes);
    void interpret(std::string_view code, int styleLetter);
    void markLine();
    void closeRow();
    // atEnd: the stream's last bytes, none held back for the next piece.
    void count(std::string_view bytes, bool atEnd = false);
    double advance() const;

    const PrinterProfile& profile_;
    std::vector<ProfileCode> codes_; // longest first
    std::array<bool, 32> codeStarts_{};
    long rowsWanted_;
    std::function<void(const Placement&)> place_;
    std::function<void(const BitImage&)> image_;
    Dialect dialect_;

    State st_;
    bool resetToDos_ = false; // a reset leaves the profile's table until it is selected
    double x_ = 0;
    long y_ = 0;       // in steps of 1/kStepsPerInch
    BitImage pending_; // the image whose data skip_ counts down
    double widest_ = 0;
    std::size_t skip_ = 0;
    bool imaging_ = false; // the bytes skip_ counts are an image's
    // Once a stream holds images (whose data may hold any byte), its rows are
    // counted command by command, not by its line ends.
    bool exact_ = false;
    // Past the rows drawn, only rows are counted; where the caller tells
    // them, a bit image's bytes cannot pass for line ends and need no
    // reading.
    bool counting() const { return !placing_ && (!exact_ || rowsByCaller_); }
    int untilNul_ = 0;
    std::string carry_;
    std::string countCarry_; // the start of a table selection, counted with the next piece
    bool placing_ = true;
    bool rowsByCaller_ = false;
    bool lineHasBytes_ = false;
    bool rowStarted_ = false;
    bool rowHasFullLine_ = false;
    long rowsDone_ = 0;
    long rowLabel_ = 0;
    std::uint64_t bytesRead_ = 0;
    ReadNotes notes_;
    std::array<std::uint8_t, 20> unsettled_{};
};

} // namespace tagwell

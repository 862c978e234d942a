// The printer profile tagwell.cfg: printer name, screen colours, control codes.
#pragma once

#include "base/result.h"
#include "profile/label_stock.h"
#include "profile/print_head.h"
#include "profile/profile_options.h"
#include "textio/char_table.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tagwell {

class TextReader;

struct PitchEntry {
    float cpi = 0.0f;
    ControlCode selectCode;
};

inline constexpr int kPitchCount = 8;
inline constexpr int kStyleCount = 20;
inline constexpr std::string_view kStyleLetters = "ABCDEFGHIJKLMNOPQRST";
inline constexpr std::string_view kProfileFileName = "tagwell.cfg";

struct PrinterProfile {
    std::string printerName;
    int normalFg = 7;
    int normalBg = 0;
    int highlightFg = 15;
    ControlCode resetCode;
    ControlCode sixLpiCode;
    ControlCode eightLpiCode;
    std::array<PitchEntry, kPitchCount> pitches{}; // pitch n is pitches[n - 1]
    std::array<std::string, 3> helpLines{};
    std::array<ControlCode, kStyleCount> styleCodes{}; // letter A is styleCodes[0]
    ProfileOptions options;                            // the optional lines after line 78
    LabelStock stock;                                  // from options
    // The printer's character table and the code that selects it (none when
    // the printer prints in it from its reset on).
    const CharTable* charTable = &CharTable::dos();
    ControlCode tableSelectCode;
    // The head, resolved as the profile is read (empty in a profile made in
    // memory: printHead resolves it then).
    std::optional<PrintHead> head;

    // What every reset sends: the reset code, then the table's selection,
    // since a reset brings the printer's default table back.
    ControlCode resetSequence() const { return resetCode + tableSelectCode; }

    // Characters per line of pitch n (1..8): cpi x the label's width, halves
    // to even; 0 for a number outside 1..8 or a pitch whose cpi is 0 or less.
    int charsPerLine(long pitch) const;
    const PitchEntry* pitch(long n) const;
};

// A fatal profile failure; what() names the file and the line.
struct ProfileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// No tagwell.cfg in the current directory: start-up tells where to find one.
struct MissingProfileError : ProfileError {
    using ProfileError::ProfileError;
};

// Reads the profile from the current directory (name matched without regard
// to case). Throws ProfileError.
PrinterProfile loadPrinterProfile();
// Reads a profile from a file, or from text already in memory.
PrinterProfile loadPrinterProfile(const std::filesystem::path& path);
PrinterProfile parsePrinterProfile(TextReader& reader, const std::string& fileName);

// The lines of the profile that were ignored, one a line, each after prefix
// (the command's name); empty when there are none.
std::string profileWarnings(const PrinterProfile& profile, std::string_view prefix);

// Decodes one line of the control-code notation; a failure when an element
// lies outside 0..255 or a quote is not closed.
Result<ControlCode> decodeControlCode(std::string_view line);

} // namespace tagwell

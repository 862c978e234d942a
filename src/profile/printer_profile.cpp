/*
 * Reads a printer profile: 78 lines whose meaning is fixed by position, then optional keyed lines.
 * Both file loaders end in parsePrinterProfile, whose ProfileParser takes the lines in order from
 * one TextReader, so a read added, dropped or moved shifts the meaning of those that follow. A
 * failed check throws a ProfileError. Lookups by pitch number and the listing of warnings work on
 * the finished profile.
 */
#include "profile/printer_profile.h"

#include "base/bounded_text.h"
#include "profile/bit_image.h"
#include "textio/ascii.h"
#include "textio/file_names.h"
#include "textio/numbers.h"
#include "textio/text_reader.h"

#include <cmath>

namespace tagwell {

// The pointer leads into this profile and is valid no longer than it; an n outside 1..8 gives
// null.
const PitchEntry* PrinterProfile::pitch(long n) const {
    if (n < 1 || n > kPitchCount) return nullptr;
    return &pitches[static_cast<std::size_t>(n - 1)];
}

int PrinterProfile::charsPerLine(long n) const {
    const PitchEntry* p = pitch(n);
    if (!p || !(p->cpi > 0)) return 0;
    return stock.charsPerLine(static_cast<double>(p->cpi));
}

std::string profileWarnings(const PrinterProfile& profile, std::string_view prefix) {
    std::string out;
    // A key name of 200 KB is not echoed whole.
    for (const std::string& w : profile.options.warnings())
        out.append(boundedLine(std::string(prefix) + "warning: " + w)).append("\n");
    return out;
}

// A slash takes the next three characters as a decimal byte, quotes copy their contents as they
// stand, and other characters are skipped. As i counts from 1, line[i - 1] is the current
// character: /027"L" reads 27, moves i from 1 to 5, copies L and ends with i at 8, giving ESC L.
Result<ControlCode> decodeControlCode(std::string_view line) {
    ControlCode code;
    const std::size_t n = line.size();
    // Positions count from 1; the last character never starts an element.
    std::size_t i = 1;
    while (i < n) {
        char c = line[i - 1];
        if (c == '/') {
            std::string_view digits = line.substr(i, 3);
            auto value = roundHalfEven(parseNumber(digits));
            if (value < 0 || value > 255)
                return fail("control code value " + std::string(digits) + " is outside 0..255");
            code.push_back(static_cast<char>(value));
            i += 4;
        } else if (c == '"') {
            auto close = line.find('"', i);
            if (close == std::string_view::npos) return fail("a double quote is not closed");
            code.append(line.substr(i, close - i));
            i = close + 2;
        } else {
            ++i;
        }
    }
    return code;
}

namespace {

void readCharTable(PrinterProfile& p);

class ProfileParser {
  public:
    ProfileParser(TextReader& reader, const std::string& fileName) : in_(reader), file_(fileName) {}

    // Within this class the name hides the free fail, which returns a failure; this one throws.
    // Being noreturn, it lets callers use the checked value right after it.
    [[noreturn]] void fail(long line, const std::string& what) {
        throw ProfileError(file_ + ", line " + std::to_string(line) + ": " + what);
    }

    std::string line() {
        // Taken before the read, which moves the reader on; otherwise the message would name a
        // later line.
        long at = in_.lineNumber();
        auto l = in_.readLine();
        if (!l)
            fail(at, in_.status() ? "the file ends too early (78 lines are needed)"
                                  : "the file cannot be read");
        return *l;
    }
    void skip() { line(); }
    double number() {
        long at = in_.lineNumber();
        auto v = in_.readNumberField();
        if (!v) fail(at, "the file ends too early (78 lines are needed)");
        return *v;
    }
    int colour(const char* name) {
        long at = in_.lineNumber();
        auto v = roundHalfEven(number());
        if (v < 0 || v > 15)
            fail(at, std::string(name) + " " + std::to_string(v) + " is not a colour number 0..15");
        return static_cast<int>(v);
    }
    ControlCode code() {
        long at = in_.lineNumber();
        Result<ControlCode> decoded = decodeControlCode(line());
        if (!decoded) fail(at, decoded.reason());
        return std::move(*decoded);
    }
    // Negative values pass and later count as 0 characters a line; NaN fits neither range, so it
    // is refused.
    float cpi() {
        long at = in_.lineNumber();
        double v = number();
        // Beyond 100 cpi no line of a label could be typed or printed.
        if (!(v >= 0 && v <= 100) && !(v < 0 && v >= -100))
            fail(at, "characters per inch must lie between -100 and 100");
        return static_cast<float>(v);
    }

    PrinterProfile parse() {
        PrinterProfile p;
        p.printerName = line();             // 1
        skip(), skip();                     // 2, 3
        p.normalFg = colour("text colour"); // 4
        p.normalBg = colour("background colour");
        p.highlightFg = colour("highlight colour");
        skip();                         // 5
        p.resetCode = code();           // 6
        skip();                         // 7
        p.sixLpiCode = code();          // 8
        skip();                         // 9
        p.eightLpiCode = code();        // 10
        // The array sizes are part of the layout: 8 pitches of 3 lines fill 11 to 34, and 20
        // styles of 2 lines fill 39 to 78.
        for (auto& pitch : p.pitches) { // 11..34
            skip();
            pitch.cpi = cpi();
            pitch.selectCode = code();
        }
        skip(); // 35
        for (auto& help : p.helpLines)
            help = line();                 // 36..38
        for (auto& style : p.styleCodes) { // 39..78
            skip();
            style = code();
        }
        // The options come first because the three steps after them use p.options; the head also
        // needs the reset and pitch codes. printHead would not do here: it turns a bad value into
        // a missing mode instead of stopping the load.
        p.options = ProfileOptions::read(in_, file_);
        readCharTable(p);
        p.stock = LabelStock::fromOptions(p.options);
        p.head = resolvePrintHead(p);
        return p;
    }

  private:
    TextReader& in_;
    std::string file_;
};

} // namespace

namespace {

void readCharTable(PrinterProfile& p) {
    const ProfileOptions& o = p.options;
    p.tableSelectCode = o.value(profile_key::tableSelect);
    // The selection code is sent after every reset, so it must come with the table it selects.
    if (o.has(profile_key::tableSelect) && !o.has(profile_key::charTable))
        o.refuse(profile_key::tableSelect, "names no table: give \"Character table:\" too");
    p.charTable = o.value(profile_key::charTable);
}

} // namespace

PrinterProfile parsePrinterProfile(TextReader& reader, const std::string& fileName) {
    return ProfileParser(reader, fileName).parse();
}

PrinterProfile loadPrinterProfile(const std::filesystem::path& path) {
    auto reader = TextReader::open(path);
    if (!reader) throw ProfileError(path.string() + ": cannot be opened");
    return parsePrinterProfile(*reader, path.string());
}

// MissingProfileError is also a ProfileError, so a caller telling the two apart must catch it
// first.
PrinterProfile loadPrinterProfile() {
    auto found = findFileNoCase(std::string(kProfileFileName));
    if (!found)
        throw MissingProfileError(
            std::string(kProfileFileName) +
            ": no such file in the current directory (the printer profile is needed)");
    return loadPrinterProfile(*found);
}

} // namespace tagwell

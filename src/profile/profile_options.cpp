#include "profile/profile_options.h"

#include "profile/printer_profile.h"
#include "textio/ascii.h"
#include "textio/numbers.h"
#include "textio/text_reader.h"

#include <algorithm>
#include <cmath>

namespace tagwell {

namespace {

// Every optional key of the profile, one row each; the manual page lists
// each one under PROFILE KEYS.
const std::vector<ProfileKey>& keyTable() {
    static const std::vector<ProfileKey> keys = {
        // The label stock.
        {"Label width", "inches across one label (default 3.5)"},
        {"Row pitch", "inches from one row of labels to the next, a whole number of 1/6-inch "
                      "lines (default 1)"},
        {"Label gap", "inches between labels across (default: 0 to 2 blanks by pitch)"},
        {"Labels across", "labels side by side on the stock, 1 to 4 (default 2)"},
        {"Line length", "inches the printer's line holds (8 narrow, 13.6 wide carriage); a "
                        "wider stock is refused"},
        // The printer's character table.
        {"Character table",
         "the code page the printer prints text in: 437 (the default), 737, 850, 852, 858, 860, "
         "863, 865 or 866"},
        {"Table select", "the control code that selects that table, sent after every reset"},
        // Bit images: barcodes and 2D codes.
        {"Bit image", "the bit-image command and its mode, without the column count: "
                      "/027/042/001 (ESC * 1, 120 dpi, 8 dots), /027/042/039 (ESC * 39, 180 dpi, "
                      "24 dots), /027/076 (ESC L, 120 dpi, 8 dots)"},
        {"Head", "the needles of the print head, 9 or 24: ESC J and the dot rows go in 1/216 "
                 "inch on 9, in 1/180 inch on 24"},
        {"Bar strikes", "9-pin heads: each band of barcode bars printed 2 times, 1/216 inch "
                        "apart, for a worn ribbon (the default), or 1 time for a fresh one"},
        // Page printers: labels drawn as PDF pages (sheets or a roll).
        {"Page printer", "yes: a page printer, driven through PDF (sheets on an office printer, "
                         "a thermal printer's roll); the pitch and style codes are not sent"},
        {"Page size", "Letter, A4, W x H in inches or mm (\"4 x 6 in\"), or roll: a page a row "
                      "of labels (the default)"},
        {"Labels down", "rows of labels on a sheet (default 1)"},
        {"Label height", "a label's height, in inches or mm (default: the row pitch)"},
        {"Row gap", "between rows of labels down a sheet, in inches or mm (default 0)"},
        {"Top margin", "from the page's top edge to the first row, in inches or mm (default 0)"},
        {"Left margin", "from the page's left edge to the first label, in inches or mm (default "
                        "0)"},
        {"Printer resolution", "the page printer's dots per inch (203, 300, 600): codes drawn in "
                               "whole dots"},
        {"Style looks", "what each style letter looks like on a page: \"A condensed, E bold, F "
                        "double width, D italic underline\" (bold, italic, underline, double "
                        "width, double height, condensed, plain)"},
    };
    return keys;
}

std::string numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return std::to_string(v);
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

const ProfileKey* knownKey(std::span<const ProfileKey> known, std::string_view name) {
    auto it = std::find_if(known.begin(), known.end(),
                           [&](const ProfileKey& k) { return equalsIgnoreCase(k.name, name); });
    return it == known.end() ? nullptr : &*it;
}

} // namespace

std::span<const ProfileKey> profileKeys() {
    return keyTable();
}

const ProfileOption* ProfileOptions::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void ProfileOptions::refuse(std::string_view key, const std::string& what) const {
    const ProfileOption* o = find(key);
    throw ProfileError(file_ + ", line " + std::to_string(o ? o->line : 0) + ": " +
                       std::string(key) + ": " + what);
}

std::string ProfileOptions::code(std::string_view key) const {
    const ProfileOption* o = find(key);
    if (!o) return {};
    Result<ControlCode> decoded = decodeControlCode(o->value);
    if (!decoded) refuse(key, decoded.reason());
    return std::move(*decoded);
}

double ProfileOptions::number(std::string_view key, double fallback, double min, double max) const {
    const ProfileOption* o = find(key);
    if (!o) return fallback;
    std::string_view v = o->value;
    bool digits = std::any_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    double value = parseNumber(v);
    if (!digits || !std::isfinite(value) || value < min || value > max)
        refuse(key, "\"" + o->value + "\" is not a number from " + numberText(min) + " to " +
                        numberText(max));
    return value;
}

ProfileOptions ProfileOptions::read(TextReader& reader, const std::string& fileName,
                                    std::span<const ProfileKey> known) {
    ProfileOptions out;
    out.file_ = fileName;
    std::string text;
    for (long at = reader.lineNumber(); reader.readLine(text); at = reader.lineNumber()) {
        std::string_view line = trimBlanks(text);
        // Blank lines and comments let a profile explain its settings.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        auto where = fileName + ", line " + std::to_string(at) + ": ";
        auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            out.warnings_.push_back(where + "not a \"Key: value\" line; ignored");
            continue;
        }
        std::string_view name = trimBlanks(line.substr(0, colon));
        const ProfileKey* key = knownKey(known, name);
        if (!key) {
            out.warnings_.push_back(where + "unknown key \"" + std::string(name) + "\"; ignored");
            continue;
        }
        auto [it, added] = out.values_.try_emplace(std::string(key->name));
        if (!added)
            out.warnings_.push_back(where + "\"" + std::string(key->name) +
                                    "\" given again; this line counts, line " +
                                    std::to_string(it->second.line) + " is ignored");
        it->second = ProfileOption{std::string(trimBlanks(line.substr(colon + 1))), at};
    }
    return out;
}

} // namespace tagwell

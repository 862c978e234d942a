// The keys a profile may carry after line 78, one typed entry each: the name,
// what it sets, how its value reads, its range and its default. Readers name
// a key by its entry (options.value(profile_key::labelWidth)), never by its text, so
// a key that is not in the table cannot be asked for. To add a key: define
// its entry in namespace profile_key below, list it in kTable, and describe it in the
// manual page under PROFILE KEYS (a test holds the page to the table).
#pragma once

#include "base/result.h"
#include "textio/ascii.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagwell {

class CharTable;

using ControlCode = std::string; // raw bytes for the printer

// What the table holds of every key, whatever its value reads as.
struct KeyInfo {
    std::string_view name;    // as in the manual page; a profile may write it in any case
    std::string_view meaning; // what it sets
    // Whether a value reads as the key needs; run on every key given when
    // the profile loads, so a bad value stops the start, not a print run.
    Status (*check)(const KeyInfo& key, std::string_view value) = nullptr;
};

template <class K> Status checkAs(const KeyInfo& key, std::string_view value) {
    auto read = static_cast<const K&>(key).read(value);
    if (!read) return fail(read.reason());
    return {};
}

// A number read whole (3,5 or 2 1/2 is no number), within a range written as
// the user writes it.
struct NumberRule {
    enum class Grain {
        any,    // a decimal number: 3.5, .5, 4
        whole,  // a whole number: 2 (or 2.0)
        sixths, // a whole number of sixths: 1, 1.5, 4/6, 13/6
    };
    double low = 0, high = 0; // in sixths for Grain::sixths
    std::string_view lowText, highText;
    Grain grain = Grain::any;
    // For a choice of whole numbers (a head's needles): the only values, in
    // place of the range; 0 ends the list.
    std::array<int, 4> only{};
};

struct NumberKey : KeyInfo {
    using Value = double;
    NumberRule rule;
    std::optional<double> fallback; // none: the reader works it out

    constexpr NumberKey(std::string_view n, std::string_view m, NumberRule r,
                        std::optional<double> f = std::nullopt)
        : KeyInfo{n, m, &checkAs<NumberKey>}, rule(r), fallback(f) {}
    // In inches (sixths come back as inches too).
    Result<double> read(std::string_view value) const;
    std::optional<double> fallbackValue() const { return fallback; }
};

// A control code in the profile's own notation ("/027"M"" and the like).
struct CodeKey : KeyInfo {
    using Value = ControlCode;
    // What the code must be besides decoding; null: any code, empty too.
    Status (*accepts)(const ControlCode& code) = nullptr;
    bool emptyFallback = true; // false: the reader works it out

    constexpr CodeKey(std::string_view n, std::string_view m,
                      Status (*a)(const ControlCode&) = nullptr, bool e = true)
        : KeyInfo{n, m, &checkAs<CodeKey>}, accepts(a), emptyFallback(e) {}
    Result<ControlCode> read(std::string_view value) const;
    std::optional<ControlCode> fallbackValue() const {
        return emptyFallback ? std::optional<ControlCode>(ControlCode()) : std::nullopt;
    }
};

// A character table tagwell knows, by its number (852, CP852, PC852).
struct TableKey : KeyInfo {
    using Value = const CharTable*;

    constexpr TableKey(std::string_view n, std::string_view m)
        : KeyInfo{n, m, &checkAs<TableKey>} {}
    Result<Value> read(std::string_view value) const;
    // Code page 437.
    std::optional<Value> fallbackValue() const;
};

// A length in inches, or a number and "in" or "mm" ("66.04 mm"), from 0 to
// a limit.
struct LengthKey : KeyInfo {
    using Value = double;
    double high = 0;
    std::string_view highText;
    std::optional<double> fallback; // inches; none: the reader works it out

    constexpr LengthKey(std::string_view n, std::string_view m, double h, std::string_view ht,
                        std::optional<double> f = std::nullopt)
        : KeyInfo{n, m, &checkAs<LengthKey>}, high(h), highText(ht), fallback(f) {}
    Result<double> read(std::string_view value) const;
    std::optional<double> fallbackValue() const { return fallback; }
};

// A length as the length keys write it; none for anything else.
std::optional<double> readLength(std::string_view text);

// Words whose reader makes sense of them with the rest of the profile (a page
// size, style looks); a choice of words checks them itself.
struct TextKey : KeyInfo {
    using Value = std::string;
    std::array<std::string_view, 3> only{}; // the words allowed, any case; none: any text
    std::optional<std::string_view> fallback;

    constexpr TextKey(std::string_view n, std::string_view m,
                      std::array<std::string_view, 3> o = {},
                      std::optional<std::string_view> f = std::nullopt)
        : KeyInfo{n, m, &checkAs<TextKey>}, only(o), fallback(f) {}
    Result<std::string> read(std::string_view value) const;
    std::optional<std::string> fallbackValue() const {
        return fallback ? std::optional<std::string>(*fallback) : std::nullopt;
    }
};

// Whether a code is a bit-image command tagwell can print bars with (in
// bit_image.cpp, beside the modes it knows).
Status checkBitImageCommand(const ControlCode& code);

namespace profile_key {

using Grain = NumberRule::Grain;

// The label stock.
inline constexpr NumberKey labelWidth{
    "Label width", "inches across one label", {0.5, 9.9, "0.5", "9.9"}, 3.5};
inline constexpr NumberKey rowPitch{"Row pitch",
                                    "inches from one row of labels to the next, a whole number "
                                    "of 1/6-inch lines",
                                    {2, 13, "2/6", "13/6", Grain::sixths},
                                    1.0};
inline constexpr NumberKey labelGap{"Label gap",
                                    "inches between labels across (default: 0 to 2 blanks by "
                                    "pitch)",
                                    {0, 9.9, "0", "9.9"}};
inline constexpr NumberKey labelsAcross{
    "Labels across", "labels side by side on the stock", {1, 4, "1", "4", Grain::whole}, 2};
inline constexpr NumberKey lineLength{"Line length",
                                      "inches the printer's line holds (8 narrow, 13.6 wide "
                                      "carriage); a wider stock is refused",
                                      {1, 99, "1", "99"}};
// The printer's character table.
inline constexpr TableKey charTable{
    "Character table", "the code page the printer prints text in: 437 (the default), 737, 850, "
                       "852, 858, 860, 863, 865 or 866"};
inline constexpr CodeKey tableSelect{
    "Table select", "the control code that selects that table, sent after every reset"};
// Bit images: barcodes and 2D codes. Without them the codes imply the head.
inline constexpr CodeKey bitImage{"Bit image",
                                  "the bit-image command and its mode, without the column count: "
                                  "/027/042/001 (ESC * 1, 120 dpi, 8 dots), /027/042/039 (ESC * "
                                  "39, 180 dpi, 24 dots), /027/076 (ESC L, 120 dpi, 8 dots)",
                                  &checkBitImageCommand, false};
inline constexpr NumberKey head{"Head",
                                "the needles of the print head, 9 or 24: ESC J and the dot rows "
                                "go in 1/216 inch on 9, in 1/180 inch on 24",
                                {9, 24, "9", "24", Grain::whole, {9, 24}}};

inline constexpr NumberKey barStrikes{"Bar strikes",
                                      "9-pin heads: each band of barcode bars printed 2 times, "
                                      "1/216 inch apart, for a worn ribbon (the default), or 1 "
                                      "time for a fresh one",
                                      {1, 2, "1", "2", Grain::whole, {1, 2}},
                                      2};
// Page printers: labels drawn as PDF pages (sheets or a roll).
inline constexpr TextKey pagePrinter{"Page printer",
                                     "yes: a page printer, driven through PDF (sheets on an "
                                     "office printer, a thermal printer's roll); the pitch and "
                                     "style codes are not sent",
                                     {"yes", "no"},
                                     "no"};
inline constexpr TextKey pageSize{"Page size",
                                  "Letter, A4, W x H in inches or mm (\"4 x 6 in\"), or roll: a "
                                  "page a row of labels (the default)"};
inline constexpr NumberKey labelsDown{
    "Labels down", "rows of labels on a sheet", {1, 100, "1", "100", Grain::whole}, 1};
inline constexpr LengthKey labelHeight{
    "Label height", "a label's height, in inches or mm (default: the row pitch)", 40, "40"};
inline constexpr LengthKey rowGap{"Row gap", "between rows of labels down a sheet, in inches or mm",
                                  10, "10", 0.0};
inline constexpr LengthKey topMargin{
    "Top margin", "from the page's top edge to the first row, in inches or mm", 10, "10", 0.0};
inline constexpr LengthKey leftMargin{"Left margin",
                                      "from the page's left edge to the first label, in inches "
                                      "or mm",
                                      10, "10", 0.0};
inline constexpr NumberKey printerResolution{
    "Printer resolution",
    "the page printer's dots per inch (203, 300, 600): codes drawn in whole dots",
    {72, 2400, "72", "2400", Grain::whole}};
inline constexpr TextKey styleLooks{
    "Style looks", "what each style letter looks like on a page: \"A condensed, E bold, F double "
                   "width, D italic underline\" (bold, italic, underline, double width, double "
                   "height, condensed, plain)"};

inline constexpr std::array<const KeyInfo*, 19> kTable = {
    &labelWidth,  &rowPitch,    &labelGap,          &labelsAcross, &lineLength,
    &charTable,   &tableSelect, &bitImage,          &head,         &barStrikes,
    &pagePrinter, &pageSize,    &labelsDown,        &labelHeight,  &rowGap,
    &topMargin,   &leftMargin,  &printerResolution, &styleLooks,
};

// Each name once, in any letter case, as a profile may write it.
constexpr bool namesDiffer() {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        for (std::size_t j = i + 1; j < kTable.size(); ++j)
            if (equalsIgnoreCase(kTable[i]->name, kTable[j]->name)) return false;
    return true;
}
static_assert(namesDiffer(), "two keys of the table share a name");

} // namespace profile_key

// The keys tagwell knows: profile_key::kTable.
std::span<const KeyInfo* const> profileKeys();

} // namespace tagwell

#include "page/page_stock.h"

#include "profile/printer_profile.h"
#include "textio/ascii.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tagwell {

namespace {

constexpr double kMmPerInch = 25.4;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A decimal number that makes the whole of text (no sign).
std::optional<double> wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    bool point = false, digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string inchText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Width and height of a page size key: a name, or W x H with a unit.
std::optional<PagePoint> readPageSize(std::string_view text) {
    if (equalsIgnoreCase(text, "letter")) return PagePoint{8.5, 11};
    if (equalsIgnoreCase(text, "a4")) return PagePoint{210 / kMmPerInch, 297 / kMmPerInch};
    std::string_view unit;
    for (std::string_view u : {"mm", "in"})
        if (text.size() > 2 && equalsIgnoreCase(text.substr(text.size() - 2), u)) {
            unit = u;
            text = trimmed(text.substr(0, text.size() - 2));
        }
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = wholeNumber(trimmed(text.substr(0, x)));
    auto h = wholeNumber(trimmed(text.substr(x + 1)));
    if (!w || !h) return std::nullopt;
    const double scale = unit == "mm" ? 1 / kMmPerInch : 1;
    return PagePoint{*w * scale, *h * scale};
}

// A sheet's size, its rows down, and whether the labels fit it.
void readSheet(const ProfileOptions& o, const ProfileOption& size, PageStock& s) {
    auto page = readPageSize(size.value);
    if (!page || !(page->x > 0.5) || !(page->y > 0.5) || page->x > 100 || page->y > 100)
        o.refuse("Page size", "\"" + size.value +
                                  "\" is not Letter, A4, roll, or a width x height in inches "
                                  "or mm (\"4 x 6 in\", \"100 x 150 mm\")");
    s.pageWidth = page->x;
    s.pageHeight = page->y;
    const double down = o.number("Labels down", 1, 1, 100);
    if (down != std::floor(down))
        o.refuse("Labels down",
                 "\"" + o.find("Labels down")->value + "\" is not a whole number from 1 to 100");
    s.down = static_cast<int>(down);
    const double rowWidth = s.across * s.labelWidth + (s.across - 1) * s.gapAcross;
    const double sheetHeight = s.topMargin + s.down * s.labelHeight + (s.down - 1) * s.gapDown;
    if (s.leftMargin + rowWidth > s.pageWidth + 1e-6 || sheetHeight > s.pageHeight + 1e-6)
        o.refuse("Page size", std::to_string(s.across) + " x " + std::to_string(s.down) +
                                  " labels with their margins and gaps take " +
                                  inchText(s.leftMargin + rowWidth) + " x " +
                                  inchText(sheetHeight) + " in, more than the page's " +
                                  inchText(s.pageWidth) + " x " + inchText(s.pageHeight) + " in");
}

} // namespace

std::optional<double> readLength(std::string_view text) {
    text = trimmed(text);
    double scale = 1;
    if (text.size() > 2) {
        std::string_view unit = text.substr(text.size() - 2);
        if (equalsIgnoreCase(unit, "mm")) scale = 1 / kMmPerInch;
        if (equalsIgnoreCase(unit, "mm") || equalsIgnoreCase(unit, "in"))
            text = trimmed(text.substr(0, text.size() - 2));
    }
    auto v = wholeNumber(text);
    if (!v) return std::nullopt;
    return *v * scale;
}

bool isPagePrinter(const PrinterProfile& profile) {
    const ProfileOption* o = profile.options.find("Page printer");
    return o && equalsIgnoreCase(o->value, "yes");
}

std::string PageStock::describe() const {
    std::string size = inchText(labelWidth) + " x " + inchText(labelHeight) + " in";
    if (roll)
        return "roll of " + size + " labels, " + std::to_string(across) + " across (a page a row)";
    std::string page = inchText(pageWidth) + " x " + inchText(pageHeight) + " in";
    if (std::fabs(pageWidth - 8.5) < 1e-6 && std::fabs(pageHeight - 11) < 1e-6) page = "Letter";
    if (std::fabs(pageWidth * kMmPerInch - 210) < 1e-3 &&
        std::fabs(pageHeight * kMmPerInch - 297) < 1e-3)
        page = "A4";
    return page + " sheets of " + std::to_string(across) + " x " + std::to_string(down) +
           " labels of " + size;
}

std::optional<PageStock> PageStock::fromProfile(const PrinterProfile& profile) {
    const ProfileOptions& o = profile.options;
    if (const ProfileOption* p = o.find("Page printer");
        p && !equalsIgnoreCase(p->value, "yes") && !equalsIgnoreCase(p->value, "no"))
        o.refuse("Page printer", "\"" + p->value + "\" is not yes or no");
    if (!isPagePrinter(profile)) return std::nullopt;

    auto length = [&](std::string_view key, double fallback, double max) {
        const ProfileOption* v = o.find(key);
        if (!v) return fallback;
        auto inches = readLength(v->value);
        if (!inches || *inches > max)
            o.refuse(key, "\"" + v->value + "\" is not a length from 0 to " + inchText(max) +
                              " in (inches, or a number and mm)");
        return *inches;
    };

    const LabelStock& labels = profile.stock;
    PageStock s;
    s.labelWidth = labels.width;
    s.across = labels.across;
    s.gapAcross = labels.gap.value_or(0);
    s.labelHeight = length("Label height", labels.rowSixths / 6.0, 40);
    if (!(s.labelHeight > 0)) o.refuse("Label height", "a label needs a height above 0");
    s.gapDown = length("Row gap", 0, 10);
    // The design's lines take the row pitch from the label's top edge.
    if (labels.rowSixths / 6.0 > s.labelHeight + s.gapDown + 1e-6)
        o.refuse("Label height", "the lines of a row take " + inchText(labels.rowSixths / 6.0) +
                                     " in (Row pitch), more than the label's " +
                                     inchText(s.labelHeight + s.gapDown) + " in");
    s.topMargin = length("Top margin", 0, 10);
    s.leftMargin = length("Left margin", 0, 10);
    if (const ProfileOption* r = o.find("Printer resolution")) {
        auto dpi = wholeNumber(r->value);
        if (!dpi || *dpi < 72 || *dpi > 2400 || *dpi != std::floor(*dpi))
            o.refuse("Printer resolution",
                     "\"" + r->value + "\" is not a whole number of dots per inch from 72 to 2400");
        s.resolution = static_cast<int>(*dpi);
    }

    const ProfileOption* size = o.find("Page size");
    if (!size || equalsIgnoreCase(size->value, "roll")) {
        const double rowWidth = s.across * s.labelWidth + (s.across - 1) * s.gapAcross;
        s.roll = true;
        s.pageWidth = s.leftMargin + rowWidth + s.leftMargin;
        s.pageHeight = s.topMargin + s.labelHeight + s.topMargin;
        return s;
    }
    readSheet(o, *size, s);
    return s;
}

} // namespace tagwell

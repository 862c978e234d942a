/*
 * Turns a page-printer profile's keys into a PageStock in inches, and says in words what that
 * stock is. The labels' width, count across and gap come from the label stock, the margins, label
 * height and row gap from the page keys. A roll's page is then built around one row of labels,
 * while a sheet's size is read from its key and the labels are checked against it. Values that
 * cannot work are refused through the profile's options.
 */
#include "page/page_stock.h"

#include "profile/printer_profile.h"
#include "textio/ascii.h"
#include "textio/numbers.h"

#include <cmath>
#include <cstdlib>

namespace tagwell {

namespace {

constexpr double kMmPerInch = 25.4;

// A decimal number that makes the whole of text (no sign).
std::optional<double> wholeNumber(std::string_view text) {
    // A sign is turned away here, before the parser, so "-4 x 6" is no size rather than a negative
    // one.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    return parseEntireNumber(text);
}

std::string inchText(double v) {
    return shortDecimal(v);
}

// Width and height of a page size key: a name, or W x H with a unit.
std::optional<PagePoint> readPageSize(std::string_view text) {
    if (equalsIgnoreCase(text, "letter")) return PagePoint{8.5, 11};
    if (equalsIgnoreCase(text, "a4")) return PagePoint{210 / kMmPerInch, 297 / kMmPerInch};
    std::string_view unit;
    for (std::string_view u : {"mm", "in"})
        if (text.size() > 2 && equalsIgnoreCase(text.substr(text.size() - 2), u)) {
            // Cuts the unit off and leaves the numbers: "100 x 150 mm" becomes "100 x 150" with
            // unit mm. The length test above keeps a bare "mm" from being cut down to nothing.
            unit = u;
            text = trimBlanks(text.substr(0, text.size() - 2));
        }
    // The split is at the first x, so a second one falls into the height and the whole text does
    // not read.
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = wholeNumber(trimBlanks(text.substr(0, x)));
    auto h = wholeNumber(trimBlanks(text.substr(x + 1)));
    if (!w || !h) return std::nullopt;
    // A size without a unit is in inches.
    const double scale = unit == "mm" ? 1 / kMmPerInch : 1;
    return PagePoint{*w * scale, *h * scale};
}

// A sheet's size, its rows down, and whether the labels fit it.
void readSheet(const ProfileOptions& o, const ProfileOption& size, PageStock& s) {
    // The tests are written as !(x > 0.5) so that a NaN is refused too. The code below reads page
    // without another test, so it relies on refuse() not returning.
    auto page = readPageSize(size.value);
    if (!page || !(page->x > 0.5) || !(page->y > 0.5) || page->x > 100 || page->y > 100)
        o.refuse(profile_key::pageSize,
                 "\"" + size.value +
                     "\" is not Letter, A4, roll, or a width x height in inches "
                     "or mm (\"4 x 6 in\", \"100 x 150 mm\")");
    s.pageWidth = page->x;
    s.pageHeight = page->y;
    s.down = static_cast<int>(o.value(profile_key::labelsDown));
    // There is one gap fewer than labels: 3 across of 2.625 in with gaps of 0.125 take 7.875 +
    // 0.25 = 8.125 in.
    const double rowWidth = s.across * s.labelWidth + (s.across - 1) * s.gapAcross;
    const double sheetHeight = s.topMargin + s.down * s.labelHeight + (s.down - 1) * s.gapDown;
    // Only the left and top margins count against the page. The 1e-6 lets labels that fill the
    // page exactly pass despite rounding in the sums.
    if (s.leftMargin + rowWidth > s.pageWidth + 1e-6 || sheetHeight > s.pageHeight + 1e-6)
        o.refuse(profile_key::pageSize, std::to_string(s.across) + " x " + std::to_string(s.down) +
                                            " labels with their margins and gaps take " +
                                            inchText(s.leftMargin + rowWidth) + " x " +
                                            inchText(sheetHeight) + " in, more than the page's " +
                                            inchText(s.pageWidth) + " x " + inchText(s.pageHeight) +
                                            " in");
}

} // namespace

bool isPagePrinter(const PrinterProfile& profile) {
    return equalsIgnoreCase(profile.options.value(profile_key::pagePrinter), "yes");
}

std::string PageStock::describe() const {
    std::string size = inchText(labelWidth) + " x " + inchText(labelHeight) + " in";
    if (roll)
        return "roll of " + size + " labels, " + std::to_string(across) + " across (a page a row)";
    std::string page = inchText(pageWidth) + " x " + inchText(pageHeight) + " in";
    // Names go by size, not by what the key said, so a page given as 210 x 297 mm is also
    // described as A4.
    if (std::fabs(pageWidth - 8.5) < 1e-6 && std::fabs(pageHeight - 11) < 1e-6) page = "Letter";
    if (std::fabs(pageWidth * kMmPerInch - 210) < 1e-3 &&
        std::fabs(pageHeight * kMmPerInch - 297) < 1e-3)
        page = "A4";
    return page + " sheets of " + std::to_string(across) + " x " + std::to_string(down) +
           " labels of " + size;
}

std::optional<PageStock> PageStock::fromProfile(const PrinterProfile& profile) {
    const ProfileOptions& o = profile.options;
    if (!isPagePrinter(profile)) return std::nullopt;

    const LabelStock& labels = profile.stock;
    PageStock s;
    s.labelWidth = labels.width;
    s.across = labels.across;
    s.gapAcross = labels.gap.value_or(0);
    // Without its own key a label is as tall as its row pitch: 6 sixths make 1 inch.
    s.labelHeight = o.given(profile_key::labelHeight).value_or(labels.rowSixths / 6.0);
    if (!(s.labelHeight > 0)) o.refuse(profile_key::labelHeight, "a label needs a height above 0");
    s.gapDown = o.value(profile_key::rowGap);
    // The design's lines take the row pitch from the label's top edge.
    if (labels.rowSixths / 6.0 > s.labelHeight + s.gapDown + 1e-6)
        o.refuse(profile_key::labelHeight, "the lines of a row take " +
                                               inchText(labels.rowSixths / 6.0) +
                                               " in (Row pitch), more than the label's " +
                                               inchText(s.labelHeight + s.gapDown) + " in");
    s.topMargin = o.value(profile_key::topMargin);
    s.leftMargin = o.value(profile_key::leftMargin);
    if (auto dpi = o.given(profile_key::printerResolution)) s.resolution = static_cast<int>(*dpi);

    const ProfileOption* size = o.find(profile_key::pageSize);
    // A profile with no page size is taken as a roll.
    if (!size || equalsIgnoreCase(size->value, "roll")) {
        const double rowWidth = s.across * s.labelWidth + (s.across - 1) * s.gapAcross;
        s.roll = true;
        // The margins are counted on both sides here, and down keeps its default of 1, so each row
        // is a page.
        s.pageWidth = s.leftMargin + rowWidth + s.leftMargin;
        s.pageHeight = s.topMargin + s.labelHeight + s.topMargin;
        return s;
    }
    readSheet(o, *size, s);
    return s;
}

} // namespace tagwell

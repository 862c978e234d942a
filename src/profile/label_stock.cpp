/*
 * Turns the profile's stock options into measures of the label stock and answers layout questions
 * in columns, lines and inches. fromOptions builds the stock and refuses one wider than the
 * printer's line; the other methods compute from its fields and change nothing. The row pitch is
 * kept as a whole number of sixths, so that line spacing is solved exactly in integers.
 */
#include "profile/label_stock.h"

#include "profile/profile_options.h"
#include "textio/numbers.h"

#include <algorithm>
#include <cmath>

namespace tagwell {

namespace {

// The original stock's blanks between two labels, by pitch.
int originalGap(double cpi) {
    if (cpi > 12) return 2;
    if (cpi > 5) return 1;
    return 0;
}

// What the stock width counts for a gap by the original rule: a character
// at 10 cpi.
constexpr double kOriginalGapInches = 0.1;

// columns returns kMaxAcross entries, so the profile must not admit more labels than that.
static_assert(profile_key::labelsAcross.rule.high == kMaxAcross);

} // namespace

int LabelStock::charsPerLine(double cpi) const {
    if (!(cpi > 0)) return 0;
    return static_cast<int>(roundHalfEven(cpi * width));
}

std::array<int, kMaxAcross> LabelStock::columns(double cpi, int w) const {
    std::array<int, kMaxAcross> at{};
    for (int j = 1; j < kMaxAcross; ++j) {
        const auto k = static_cast<std::size_t>(j);
        if (!gap) {
            at[k] = at[k - 1] + w + originalGap(cpi);
            continue;
        }
        // Measured from the first label's edge, so rounding does not add up: 3.5 in labels 0.1 in
        // apart at 12 cpi start at 43, 86 and 130, where steps of 43 would reach 129.
        auto nearest = static_cast<int>(roundHalfEven(j * (width + *gap) * cpi));
        at[k] = std::max(at[k - 1] + w, nearest);
    }
    return at;
}

std::optional<int> LabelStock::sixthLines(int lineCount) const {
    // a lines of 1/6 and n + 1 - a of 1/8 make R sixths: 4a + 3(n + 1 - a) = 4R.
    const int a = 4 * rowSixths - 3 * (lineCount + 1);
    if (lineCount < 1 || a < 0 || a > lineCount + 1) return std::nullopt;
    return a;
}

int LabelStock::minLines() const {
    return std::max(1, rowSixths - 1);
}

// Follows from a >= 0 in sixthLines: 7 lines on one-inch rows. minLines follows from a <= n + 1
// and gives 5 there.
int LabelStock::maxLines() const {
    return std::min(12, 4 * rowSixths / 3 - 1);
}

double LabelStock::stockWidth() const {
    return across * width + (across - 1) * gap.value_or(kOriginalGapInches);
}

double LabelStock::labelLeft(int j) const {
    return j * (width + gap.value_or(kOriginalGapInches));
}

std::string LabelStock::describe() const {
    return shortDecimal(width) + " x " + shortDecimal(rowSixths / 6.0) + " in, " +
           std::to_string(across) + " across";
}

LabelStock LabelStock::fromOptions(const ProfileOptions& options) {
    LabelStock stock;
    const KeyInfo* stockKeys[] = {&profile_key::labelWidth, &profile_key::rowPitch,
                                  &profile_key::labelGap, &profile_key::labelsAcross,
                                  &profile_key::lineLength};
    for (const KeyInfo* key : stockKeys)
        stock.fromKeys = stock.fromKeys || options.has(*key);
    stock.width = options.value(profile_key::labelWidth);
    stock.rowSixths = static_cast<int>(std::lround(options.value(profile_key::rowPitch) * 6));
    stock.gap = options.given(profile_key::labelGap);
    stock.across = static_cast<int>(options.value(profile_key::labelsAcross));
    // Three or four across keep to their places on the stock only when the
    // gap is known in inches.
    if (!stock.gap && stock.across > 2) stock.gap = kOriginalGapInches;
    stock.lineLength = options.given(profile_key::lineLength);
    // Must come after the gap is settled, as stockWidth uses it. The small allowance keeps
    // rounding from refusing a stock exactly as wide as the line.
    if (stock.lineLength && stock.stockWidth() > *stock.lineLength + 1e-9)
        options.refuse(profile_key::lineLength,
                       std::to_string(stock.across) + " labels of " + shortDecimal(stock.width) +
                           " in across are " + shortDecimal(stock.stockWidth()) +
                           " in, wider than the printer's line of " +
                           shortDecimal(*stock.lineLength) +
                           " in (fewer Labels across, or a wide-carriage printer)");
    return stock;
}

} // namespace tagwell

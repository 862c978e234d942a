#include "fields/help_line.h"

#include <utility>

namespace tagwell {

void printHelpLine(Console& console, const ScreenColors& colors, std::string_view text) {
    int current = colors.normalFg;
    int other = colors.highlightFg;
    std::size_t p = 0;
    // One pass at least, so an empty line still ends with the normal colours.
    do {
        std::size_t bar = text.find('|', p);
        if (bar == std::string_view::npos) bar = text.size();
        // The first segment keeps whatever colour is in effect at the call.
        if (bar > p) console.print(text.substr(p, bar - p));
        p = bar + 1;
        std::swap(current, other);
        console.setColors(current);
    } while (p < text.size());
    colors.normal(console);
}

} // namespace tagwell

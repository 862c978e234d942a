// The profile's screen colours and the cursor shapes chosen at start-up.
#pragma once

#include "console/console.h"

namespace tagwell {

struct ScreenColors {
    int normalFg = 7;
    int normalBg = 0;
    int highlightFg = 15;

    void normal(Console& c) const { c.setColors(normalFg, normalBg); }
    void reverse(Console& c) const { c.setColors(normalBg, normalFg); }
};

// Scan lines of the cursor: the insert shape runs from top to bottom, the
// overwrite shape is the bottom line alone.
struct CursorLines {
    int top = 4;
    int bottom = 7;
    static constexpr CursorLines colour() { return {4, 7}; }
    static constexpr CursorLines monochrome() { return {11, 13}; }
};

} // namespace tagwell

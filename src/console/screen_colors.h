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

    constexpr CursorShape insert() const { return {true, top, bottom}; }
    constexpr CursorShape overwrite() const { return {true, bottom, bottom}; }
    // Hidden, in the overwrite shape that the next field starts with.
    constexpr CursorShape hidden() const { return {false, bottom, bottom}; }
};

} // namespace tagwell

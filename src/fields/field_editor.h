// The single-line field editor through which every answer is typed.
#pragma once

#include "console/console.h"
#include "console/screen_colors.h"
#include "fields/field_state.h"

#include <string>
#include <string_view>

namespace tagwell {

struct EditResult {
    std::string answer;
    Key exitKey;            // Tab, Esc or the last extended key; Key{} when none
    bool navigated = false; // left by Tab, Esc or a navigation key
};

// Keeps the program-wide state of the fields: auto-capitalise mode, the lock
// flags last shown and the last result.
class FieldEditor {
  public:
    FieldEditor(Console& console, const ScreenColors& colors, CursorLines cursor);

    // Opens a field at the cursor and returns when it is left: reads keys,
    // applies them to the field and shows the result.
    const EditResult& editField(FieldSpec spec, std::string_view defaultText = {});
    const EditResult& last() const { return result_; }
    // Puts back a result saved before a prompt that interrupts a dialogue
    // (the write-error prompt), so the interrupted caller still sees its own.
    void restoreLast(const EditResult& saved) { result_ = saved; }

    // Waits for any key as a field of width 0 waits (entry tone, lock
    // indicator kept up to date); the key is returned to be dropped.
    Key waitForAnyKey();

    bool autoCapitalise() const { return autoCapitalise_; }
    int shownLocks() const { return shownLocks_; }
    Console& console() { return console_; }
    const ScreenColors& colors() const { return colors_; }

  private:
    // Reads keys until one arrives, redrawing the lock indicator on the way;
    // (row, col) is the cell the cursor returns to after a redraw.
    Key nextKey(int row, int col);
    void showLocks(int flags, int row, int col);
    void toggleAutoCapitalise();

    Console& console_;
    ScreenColors colors_;
    CursorLines cursor_;
    EditResult result_;
    bool autoCapitalise_ = false;
    int shownLocks_ = 0;
};

} // namespace tagwell

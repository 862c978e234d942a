// Where the editor screen and the print set-up on it put things. A design
// of more than 8 lines would run into the set-up questions at row 19, so it
// gets a screen of its own: the help lines a row higher, no ruler heads and
// no serial-number note, its lines from row 9 and the questions from row 21.
#pragma once

namespace tagwell {

struct EditorLayout {
    int helpRow = 3;        // the first of the profile's three help lines
    int titleRow = 9;       // the column heads
    bool rulerHeads = true; // the dashes over the columns, on the row below
    bool serialNote = true; // rows 24 and 25
    int firstLineRow = 11;  // line 1
    int setupRow = 19;      // "How many labels?  "; the save offer and the file name below

    int lineRow(int i) const { return firstLineRow + i - 1; }
    friend bool operator==(const EditorLayout&, const EditorLayout&) = default;
};

inline constexpr int kLayoutLines = 8; // the most lines the first layout holds

inline EditorLayout editorLayout(int lineCount) {
    if (lineCount <= kLayoutLines) return {};
    return EditorLayout{2, 8, false, false, 9, 21};
}

} // namespace tagwell

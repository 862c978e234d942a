#include "console/field_editor.h"

#include "console/lock_indicator.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace tagwell {

namespace {

// Sleep between empty reads: the process stays idle, yet a lock change shows
// well within what a user notices.
constexpr int kIdleWaitMs = 20;

constexpr int kLockMask = kNumLock | kCapsLock;

constexpr std::string_view kNumericChars = " .0123456789-+";
constexpr std::string_view kWordSeparators = " ,.-;:=+(<#*{['/\"";

bool isLower(std::uint8_t ch) {
    return ch >= 'a' && ch <= 'z';
}
std::uint8_t toUpper(std::uint8_t ch) {
    return isLower(ch) ? static_cast<std::uint8_t>(ch - 32) : ch;
}

// The kind's filter before auto-capitalising: the character to enter, or
// nothing when the key is ignored.
std::optional<std::uint8_t> filterByKind(int kind, std::uint8_t ch) {
    switch (kind) {
    case FieldKind::Numeric:
        if (kNumericChars.find(static_cast<char>(ch)) == std::string_view::npos)
            return std::nullopt;
        return ch;
    case FieldKind::UpperCase:
        // Printable CP437 only (typed non-ASCII arrives as CP437 bytes): no
        // control byte may reach a file name or a label.
        if (ch < 32 || ch == 127 || ch == 255) return std::nullopt;
        return toUpper(ch);
    default:
        if (ch < 32 || ch > 126) return std::nullopt;
        return ch;
    }
}

} // namespace

// The state of the field that is open.
struct FieldEditor::Field {
    int row = 1;
    int col = 1; // the field's first cell
    int kind = FieldKind::Text;
    int width = 0;
    // Exactly width characters; a field of width 0 holds the echoed character
    // or nothing.
    std::string cells;
    int pos = 1;    // cursor cell, from 1; 0 is the column before a width-0 field
    int length = 0; // leading cells that form the answer
    bool insert = false;

    int cursorCol() const { return col + pos - 1; }
    char at(int p) const { return cells[static_cast<std::size_t>(p - 1)]; }
    bool wordStart(int p) const { return p >= 2 && at(p - 1) == ' ' && at(p) != ' '; }
};

FieldEditor::FieldEditor(Console& console, const ScreenColors& colors, CursorLines cursor)
    : console_(console), colors_(colors), cursor_(cursor) {}

void FieldEditor::place(const Field& f) {
    console_.placeCursor(f.row, f.cursorCol(), true, std::nullopt);
}

void FieldEditor::show(const Field& f) {
    console_.printAt(f.row, f.col, f.cells);
    place(f);
}

// Insert mode goes off before the action of the keys that end it.
void FieldEditor::insertOff(Field& f) {
    if (!f.insert) return;
    f.insert = false;
    console_.placeCursor(f.row, f.cursorCol(), true, cursor_.bottom);
}

const EditResult& FieldEditor::editField(int spec, std::string defaultText) {
    Field f;
    result_ = EditResult{};
    f.row = console_.cursorRow();
    f.col = console_.cursorCol();
    spec = std::max(spec, 0);
    f.kind = spec / 100;
    f.width = spec % 100;

    f.cells = defaultText;
    f.cells.resize(static_cast<std::size_t>(f.width), ' ');
    f.length = std::min(static_cast<int>(defaultText.size()), f.width);
    while (f.length > 0 && f.at(f.length) == ' ')
        --f.length;

    console_.playTone(kEntryToneHz, kEntryToneTicks);

    console_.printAt(f.row, f.col, f.cells);
    console_.placeCursor(f.row, f.cursorCol(), true, cursor_.bottom);

    for (;;) {
        Key key = nextKey(f.row, f.cursorCol());
        if (key.extended) {
            if (extendedKey(f, key.code)) break;
            continue;
        }
        if (key.code == KeyChar::Tab || key.code == KeyChar::Esc) {
            result_.exitKey = key.code;
            result_.navigated = true;
            break;
        }
        if (key.code == KeyChar::Enter) break;
        if (key.code == KeyChar::Backspace && f.pos > 1) {
            --f.pos;
            f.cells.erase(static_cast<std::size_t>(f.pos - 1), 1);
            f.cells.push_back(' ');
            f.length = std::max(f.length - 1, 0);
            show(f);
            continue;
        }
        enterCharacter(f, key.code);
    }

    // The overwrite shape is left in place for the next field.
    console_.placeCursor(f.row, f.col, false, cursor_.bottom);
    f.insert = false;
    console_.print(f.cells);
    result_.answer = f.cells.substr(0, static_cast<std::size_t>(f.length));
    return result_;
}

void FieldEditor::enterCharacter(Field& f, std::uint8_t key) {
    std::optional<std::uint8_t> passed = filterByKind(f.kind, key);
    if (!passed) return;
    std::uint8_t ch = *passed;
    bool textKind = f.kind != FieldKind::Numeric && f.kind != FieldKind::UpperCase;
    if (textKind && autoCapitalise_ && isLower(ch)) {
        // A field of width 0 has no cells: it counts as blank.
        char examined = ' ';
        if (f.width > 0) examined = f.pos == 1 ? f.at(1) : f.at(f.pos - 1);
        if (kWordSeparators.find(examined) != std::string_view::npos) ch = toUpper(ch);
    }

    if (f.insert) {
        if (f.length >= f.width) {
            place(f);
            return;
        }
        f.cells.insert(static_cast<std::size_t>(f.pos - 1), 1, static_cast<char>(ch));
        f.cells.pop_back();
        f.pos = std::min(f.pos + 1, f.width);
        ++f.length;
        show(f);
        return;
    }

    if (f.width == 0) {
        // The character replaces the answer and is echoed at the start; the
        // cursor stands one column before it.
        f.cells.assign(1, static_cast<char>(ch));
        f.length = 1;
        f.pos = 0;
        show(f);
        return;
    }

    if (f.pos == 1) {
        f.cells.assign(static_cast<std::size_t>(f.width), ' ');
        f.length = 0;
    }
    f.cells[static_cast<std::size_t>(f.pos - 1)] = static_cast<char>(ch);
    ++f.pos;
    f.length = std::max(f.length, f.pos - 1);
    f.pos = std::min(f.pos, f.width);
    show(f);
}

bool FieldEditor::extendedKey(Field& f, std::uint8_t scan) {
    result_.exitKey = scan;

    switch (scan) {
    case Scan::AltK: toggleAutoCapitalise(f.row, f.cursorCol()); return false;
    case Scan::Ins:
        f.insert = !f.insert;
        if (f.insert)
            console_.placeCursor(f.row, f.cursorCol(), true, cursor_.top, cursor_.bottom);
        else
            console_.placeCursor(f.row, f.cursorCol(), true, cursor_.bottom);
        return false;
    case Scan::Right:
        if (f.pos < f.length) ++f.pos;
        place(f);
        return false;
    case Scan::Left:
        if (f.pos > 1) --f.pos;
        place(f);
        return false;
    case Scan::Del:
        // A field of width 0 keeps its echoed answer.
        if (f.width > 0) {
            f.cells.erase(static_cast<std::size_t>(f.pos - 1), 1);
            f.cells.push_back(' ');
            if (f.pos <= f.length) --f.length;
        }
        show(f);
        return false;
    case Scan::Home:
        insertOff(f);
        f.pos = 1;
        show(f);
        return false;
    case Scan::End:
        insertOff(f);
        f.pos = std::min(f.length + 1, f.width);
        place(f);
        return false;
    case Scan::CtrlEnd:
        insertOff(f);
        if (f.width > 0) {
            std::fill(f.cells.begin() + (f.pos - 1), f.cells.end(), ' ');
            f.length = f.pos - 1;
        }
        show(f);
        return false;
    case Scan::CtrlRight:
        insertOff(f);
        if (f.pos < f.length + 1 && f.pos < f.width) {
            ++f.pos;
            while (f.pos < f.length + 1 && f.pos < f.width && !f.wordStart(f.pos))
                ++f.pos;
            place(f);
        }
        return false;
    case Scan::CtrlLeft:
        if (f.pos <= 2) break;
        insertOff(f);
        --f.pos;
        while (f.pos > 2 && !f.wordStart(f.pos))
            --f.pos;
        if (f.pos == 2 && f.at(1) != ' ') f.pos = 1;
        show(f);
        return false;
    default: break;
    }
    insertOff(f);
    result_.navigated = true;
    return true;
}

Key FieldEditor::nextKey(int row, int col) {
    for (;;) {
        std::optional<Key> key = console_.readKey();
        int flags = console_.lockFlags() & kLockMask;
        if (flags != shownLocks_) showLocks(flags, row, col);
        // Tested after the lock flags, so the indicator is current before the key takes effect.
        if (key) return *key;
        console_.waitForInput(kIdleWaitMs);
    }
}

void FieldEditor::showLocks(int flags, int row, int col) {
    console_.placeCursor(kIndicatorRow, kLockIndicatorCol);
    colors_.reverse(console_);
    // Dividing by 32 turns the masked flags 0, 0x20, 0x40 and 0x60 into indexes 0 to 3; entries 4
    // and 5 are the auto-capitalise texts.
    console_.print(lockIndicatorTexts()[static_cast<std::size_t>(flags / 32)]);
    colors_.normal(console_);
    console_.placeCursor(row, col);
    shownLocks_ = flags;
    console_.playTone(kLockToneBaseHz + flags, kLockToneTicks);
}

void FieldEditor::toggleAutoCapitalise(int row, int col) {
    autoCapitalise_ = !autoCapitalise_;
    console_.placeCursor(kIndicatorRow, kCapitaliseIndicatorCol);
    colors_.reverse(console_);
    console_.print(lockIndicatorTexts()[autoCapitalise_ ? 4 : 5]);
    colors_.normal(console_);
    console_.playTone(kCapitaliseToneHz, kCapitaliseToneTicks);
    console_.placeCursor(row, col);
}

Key FieldEditor::waitForAnyKey() {
    int row = console_.cursorRow();
    int col = console_.cursorCol();
    console_.playTone(kEntryToneHz, kEntryToneTicks);
    console_.placeCursor(row, col, true, cursor_.bottom);
    Key key = nextKey(row, col);
    console_.placeCursor(row, col, false, cursor_.bottom);
    return key;
}

} // namespace tagwell

#include "fields/field_editor.h"

#include "console/lock_indicator.h"

#include <optional>

namespace tagwell {

namespace {

// How late a change of the lock flags may show: within a tenth of a second
// the indicator still looks instant. Where the flags can only be sampled
// (the Linux console) that is how often the wait wakes up.
constexpr int kIdleWaitMs = 100;

constexpr int kLockMask = kNumLock | kCapsLock;

} // namespace

FieldEditor::FieldEditor(Console& console, const ScreenColors& colors, CursorLines cursor)
    : console_(console), colors_(colors), cursor_(cursor) {}

const EditResult& FieldEditor::editField(FieldSpec spec, std::string_view defaultText) {
    result_ = EditResult{};
    const int row = console_.cursorRow();
    const int col = console_.cursorCol();
    FieldState field(spec, defaultText, console_.charTable());

    console_.playTone(kEntryToneHz, kEntryToneTicks);
    console_.printAt(row, col, field.cells());
    for (;;) {
        const int at = col + field.cursor() - 1;
        console_.placeCursor(row, at, field.insert() ? cursor_.insert() : cursor_.overwrite());
        const Key key = nextKey(row, at);
        if (key == Key::NoForm) {
            console_.refuseKey();
            continue;
        }
        const FieldEffect effect = field.apply(key, autoCapitalise_);
        if (effect == FieldEffect::Leave) break;
        if (effect == FieldEffect::ToggleAutoCapitalise) toggleAutoCapitalise();
        if (effect == FieldEffect::Show) console_.printAt(row, col, field.cells());
    }

    console_.placeCursor(row, col, cursor_.hidden());
    console_.print(field.cells());
    result_ = {field.answer(), field.exitKey(), field.navigated()};
    return result_;
}

Key FieldEditor::nextKey(int row, int col) {
    for (;;) {
        std::optional<Key> key = console_.readKey();
        int flags = console_.lockFlags() & kLockMask;
        if (flags != shownLocks_) showLocks(flags, row, col);
        if (key) return *key;
        console_.waitForInput(kIdleWaitMs);
    }
}

void FieldEditor::showLocks(int flags, int row, int col) {
    console_.placeCursor(kIndicatorRow, kLockIndicatorCol);
    colors_.reverse(console_);
    console_.print(lockIndicatorTexts()[static_cast<std::size_t>(flags / 32)]);
    colors_.normal(console_);
    console_.placeCursor(row, col);
    shownLocks_ = flags;
    console_.playTone(kLockToneBaseHz + flags, kLockToneTicks);
}

void FieldEditor::toggleAutoCapitalise() {
    autoCapitalise_ = !autoCapitalise_;
    console_.placeCursor(kIndicatorRow, kCapitaliseIndicatorCol);
    colors_.reverse(console_);
    console_.print(lockIndicatorTexts()[autoCapitalise_ ? 4 : 5]);
    colors_.normal(console_);
    console_.playTone(kCapitaliseToneHz, kCapitaliseToneTicks);
}

Key FieldEditor::waitForAnyKey() {
    int row = console_.cursorRow();
    int col = console_.cursorCol();
    console_.playTone(kEntryToneHz, kEntryToneTicks);
    console_.placeCursor(row, col, cursor_.overwrite());
    Key key = nextKey(row, col);
    console_.placeCursor(row, col, cursor_.hidden());
    return key;
}

} // namespace tagwell

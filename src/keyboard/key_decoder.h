// Turns what the terminal library reports (characters and the keys it has
// decoded) into the keys of a PC keyboard. It is given time rather than
// reading a clock, so the Esc rules can be tested with plain values.
#pragma once

#include "console/keys.h"
#include "textio/char_table.h"

#include <deque>
#include <optional>
#include <string>

namespace tagwell {

// Keys the terminal library decodes from escape sequences.
enum class TermKey {
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Insert,
    Delete,
    PageUp,
    PageDown,
    BackTab,
    CtrlLeft,
    CtrlRight,
    CtrlEnd,
    CtrlHome,
    CtrlPageUp,
    CtrlPageDown,
    Backspace,
    Enter,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// Whether the Linux console's shift state (TIOCL_GETSHIFTSTATE) has a Ctrl
// key down: the keymap's Control, or its left or right Control.
bool ctrlInShiftState(unsigned char state);

class KeyDecoder {
  public:
    // An Esc followed this soon by a letter is Alt with that letter; an Esc
    // with nothing after it for this long is the Esc key.
    static constexpr int kEscDelayMs = 25;

    // Typed characters become bytes of the table.
    explicit KeyDecoder(const CharTable& table = CharTable::dos()) : nearest_(table) {}

    // A character as read: a Unicode code point, or a control character.
    void feedChar(char32_t ch);
    // A key the terminal library decoded; ctrl when the Ctrl key was seen
    // held (the Linux console sends Ctrl+Left as Left).
    void feedKey(TermKey key, bool ctrl = false);
    // Nothing has arrived for the given time since the last input.
    void timeout(int msSinceLastInput);

    // True while an Esc (or a sequence it starts) waits for what follows.
    bool waiting() const { return state_ != State::Ground; }
    bool hasKey() const { return !out_.empty(); }
    // The next decoded key, oldest first.
    std::optional<Key> next();

  private:
    enum class State { Ground, Escape, Csi, Ss3, LinuxFunction };

    void ground(char32_t ch);
    void typedAboveAscii(char32_t ch);
    void escape(char32_t ch);
    void csi(char32_t ch);
    void ss3(char32_t ch);
    void finishCsi(char32_t final);
    void emitKey(TermKey key, bool ctrl);

    State state_ = State::Ground;
    std::string params_;
    bool intermediate_ = false;
    std::deque<Key> out_;
    Utf8ToTable nearest_;
};

} // namespace tagwell

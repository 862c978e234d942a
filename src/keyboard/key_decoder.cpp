#include "keyboard/key_decoder.h"

#include <linux/keyboard.h>

#include <algorithm>

#include <string_view>
#include <vector>

namespace tagwell {

namespace {

// Scan codes of the PC keys that the screens give no name of their own.
constexpr std::uint8_t kCtrlHomeScan = 119;
constexpr std::uint8_t kCtrlPgUpScan = 132;
constexpr std::uint8_t kCtrlPgDnScan = 118;
// Alt+1..Alt+9, Alt+0, Alt+-, Alt+=.
constexpr std::uint8_t kAltOneScan = 120;

constexpr char32_t kEsc = 27;

Key keyFor(TermKey key) {
    switch (key) {
    case TermKey::Left: return Key::ext(Scan::Left);
    case TermKey::Right: return Key::ext(Scan::Right);
    case TermKey::Up: return Key::ext(Scan::Up);
    case TermKey::Down: return Key::ext(Scan::Down);
    case TermKey::Home: return Key::ext(Scan::Home);
    case TermKey::End: return Key::ext(Scan::End);
    case TermKey::Insert: return Key::ext(Scan::Ins);
    case TermKey::Delete: return Key::ext(Scan::Del);
    case TermKey::PageUp: return Key::ext(Scan::PgUp);
    case TermKey::PageDown: return Key::ext(Scan::PgDn);
    case TermKey::BackTab: return Key::ext(Scan::ShiftTab);
    case TermKey::CtrlLeft: return Key::ext(Scan::CtrlLeft);
    case TermKey::CtrlRight: return Key::ext(Scan::CtrlRight);
    case TermKey::CtrlEnd: return Key::ext(Scan::CtrlEnd);
    case TermKey::CtrlHome: return Key::ext(kCtrlHomeScan);
    case TermKey::CtrlPageUp: return Key::ext(kCtrlPgUpScan);
    case TermKey::CtrlPageDown: return Key::ext(kCtrlPgDnScan);
    case TermKey::Backspace: return Key::ch(KeyChar::Backspace);
    case TermKey::Enter: return Key::ch(KeyChar::Enter);
    case TermKey::F11: return Key::ext(Scan::F11);
    case TermKey::F12: return Key::ext(Scan::F12);
    default: break;
    }
    int n = static_cast<int>(key) - static_cast<int>(TermKey::F1);
    return Key::ext(static_cast<std::uint8_t>(Scan::F1 + n));
}

// The Ctrl form of a key, where the PC keyboard has one.
TermKey withCtrl(TermKey key) {
    switch (key) {
    case TermKey::Left: return TermKey::CtrlLeft;
    case TermKey::Right: return TermKey::CtrlRight;
    case TermKey::End: return TermKey::CtrlEnd;
    case TermKey::Home: return TermKey::CtrlHome;
    case TermKey::PageUp: return TermKey::CtrlPageUp;
    case TermKey::PageDown: return TermKey::CtrlPageDown;
    default: return key;
    }
}

TermKey functionKey(int n) {
    return static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 1);
}

// The key of "CSI n ~" (VT220 style), or nothing.
std::optional<TermKey> tildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return TermKey::Home;
    case 2: return TermKey::Insert;
    case 3: return TermKey::Delete;
    case 4:
    case 8: return TermKey::End;
    case 5: return TermKey::PageUp;
    case 6: return TermKey::PageDown;
    case 23: return TermKey::F11;
    case 24: return TermKey::F12;
    default: break;
    }
    if (n >= 11 && n <= 15) return functionKey(n - 10);
    if (n >= 17 && n <= 21) return functionKey(n - 11);
    return std::nullopt;
}

std::vector<int> numbers(const std::string& params) {
    std::vector<int> out(1, 0);
    for (char c : params) {
        if (c == ';')
            out.push_back(0);
        else if (c >= '0' && c <= '9' && out.back() < 10000)
            out.back() = out.back() * 10 + (c - '0');
    }
    return out;
}

} // namespace

void KeyDecoder::feedChar(char32_t ch) {
    switch (state_) {
    case State::Ground: ground(ch); break;
    case State::Escape: escape(ch); break;
    case State::Csi: csi(ch); break;
    case State::Ss3: ss3(ch); break;
    case State::LinuxFunction:
        // The Linux console sends F1..F5 as CSI [ A .. CSI [ E.
        state_ = State::Ground;
        if (ch >= 'A' && ch <= 'E') emitKey(functionKey(static_cast<int>(ch - 'A') + 1), false);
        break;
    }
}

bool ctrlInShiftState(unsigned char state) {
    return (state & ((1 << KG_CTRL) | (1 << KG_CTRLL) | (1 << KG_CTRLR))) != 0;
}

void KeyDecoder::feedKey(TermKey key, bool ctrl) {
    switch (state_) {
    case State::Ground: emitKey(key, ctrl); return;
    case State::Ss3:
        // Alt+O, then a key of its own.
        out_.push_back(Key::ext(altLetterScan('o')));
        state_ = State::Ground;
        emitKey(key, ctrl);
        return;
    case State::Escape:
        // Alt with a cursor or function key: the PC keyboard reports none.
        state_ = State::Ground;
        return;
    case State::Csi:
    case State::LinuxFunction:
        // A broken sequence; the key stands alone.
        state_ = State::Ground;
        emitKey(key, ctrl);
        return;
    }
}

void KeyDecoder::timeout(int msSinceLastInput) {
    if (state_ == State::Ground || msSinceLastInput < kEscDelayMs) return;
    if (state_ == State::Escape) out_.push_back(Key::ch(KeyChar::Esc));
    if (state_ == State::Ss3) out_.push_back(Key::ext(altLetterScan('o')));
    // An unfinished CSI sequence (or Alt+[) means nothing to the program.
    state_ = State::Ground;
}

std::optional<Key> KeyDecoder::next() {
    if (out_.empty()) return std::nullopt;
    Key k = out_.front();
    out_.pop_front();
    return k;
}

void KeyDecoder::ground(char32_t ch) {
    if (ch == kEsc) {
        state_ = State::Escape;
    } else if (ch == 8 || ch == 127) {
        out_.push_back(Key::ch(KeyChar::Backspace));
    } else if (ch == 13 || ch == 10) {
        out_.push_back(Key::ch(KeyChar::Enter));
    } else if (ch < 0x80) {
        out_.push_back(Key::ch(static_cast<std::uint8_t>(ch)));
    } else {
        typedAboveAscii(ch);
    }
}

void KeyDecoder::typedAboveAscii(char32_t ch) {
    // A glyph the table draws for a control byte (13 is a note) must not
    // type that control key.
    if (auto byte = nearest_.table().byteOf(ch); byte && *byte >= 0x80) {
        out_.push_back(Key::ch(*byte));
        return;
    }
    if (ch < 0xA0) return; // C1 controls are not typed
    // Else the nearest form, as text from a UTF-8 file gets it (o for o double
    // acute, EUR for the euro); with none, a key that is refused aloud.
    std::string nearest = nearest_.convert(utf8Of(ch));
    const bool usable = !nearest.empty() && std::all_of(nearest.begin(), nearest.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b != '?' && b >= 0x20 && b != 0x7F;
    });
    if (!usable) {
        out_.push_back(Key::NoForm);
        return;
    }
    for (char c : nearest)
        out_.push_back(Key::ch(static_cast<std::uint8_t>(c)));
}

void KeyDecoder::escape(char32_t ch) {
    state_ = State::Ground;
    if (ch == kEsc) {
        // Esc pressed twice: the first is a key, the second waits again.
        out_.push_back(Key::ch(KeyChar::Esc));
        state_ = State::Escape;
    } else if (ch == '[') {
        params_.clear();
        intermediate_ = false;
        state_ = State::Csi;
    } else if (ch == 'O') {
        state_ = State::Ss3;
    } else if (ch < 0x80 && altLetterScan(static_cast<char>(ch)) != 0) {
        out_.push_back(Key::ext(altLetterScan(static_cast<char>(ch))));
    } else if (ch >= '1' && ch <= '9') {
        out_.push_back(Key::ext(static_cast<std::uint8_t>(kAltOneScan + (ch - '1'))));
    } else if (ch == '0' || ch == '-' || ch == '=') {
        int offset = ch == '0' ? 9 : ch == '-' ? 10 : 11;
        out_.push_back(Key::ext(static_cast<std::uint8_t>(kAltOneScan + offset)));
    }
    // Alt with any other character is no key of the PC keyboard: dropped, so
    // that it never counts as the Esc that leaves a screen.
}

void KeyDecoder::csi(char32_t ch) {
    if (ch >= 0x30 && ch <= 0x3F) {
        if (params_.size() < 32) params_.push_back(static_cast<char>(ch));
    } else if (ch >= 0x20 && ch <= 0x2F) {
        intermediate_ = true;
    } else if (ch >= 0x40 && ch <= 0x7E) {
        state_ = State::Ground;
        if (ch == '[' && params_.empty() && !intermediate_)
            state_ = State::LinuxFunction;
        else if (!intermediate_)
            finishCsi(ch);
    } else {
        // Not part of a sequence after all.
        state_ = State::Ground;
        ground(ch);
    }
}

void KeyDecoder::finishCsi(char32_t final) {
    std::vector<int> n = numbers(params_);
    int modifiers = n.size() > 1 && n[1] > 0 ? n[1] - 1 : 0;
    bool ctrl = (modifiers & 4) != 0;
    if (modifiers & 2) return; // Alt with a cursor key: no PC key
    std::optional<TermKey> key;
    switch (final) {
    case 'A': key = TermKey::Up; break;
    case 'B': key = TermKey::Down; break;
    case 'C': key = TermKey::Right; break;
    case 'D': key = TermKey::Left; break;
    case 'H': key = TermKey::Home; break;
    case 'F': key = TermKey::End; break;
    case 'Z': key = TermKey::BackTab; break;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': key = functionKey(static_cast<int>(final - 'P') + 1); break;
    case '~': key = tildeKey(n[0]); break;
    case '^': // rxvt sends Ctrl+Home as CSI 7 ^, Ctrl+End as CSI 8 ^
        key = tildeKey(n[0]);
        ctrl = true;
        break;
    default: break;
    }
    if (key) emitKey(*key, ctrl);
}

void KeyDecoder::ss3(char32_t ch) {
    state_ = State::Ground;
    switch (ch) {
    case 'A': emitKey(TermKey::Up, false); return;
    case 'B': emitKey(TermKey::Down, false); return;
    case 'C': emitKey(TermKey::Right, false); return;
    case 'D': emitKey(TermKey::Left, false); return;
    case 'H': emitKey(TermKey::Home, false); return;
    case 'F': emitKey(TermKey::End, false); return;
    case 'c': emitKey(TermKey::CtrlRight, false); return; // rxvt
    case 'd': emitKey(TermKey::CtrlLeft, false); return;  // rxvt
    case 'M': out_.push_back(Key::ch(KeyChar::Enter)); return;
    default: break;
    }
    if (ch >= 'P' && ch <= 'S') {
        emitKey(functionKey(static_cast<int>(ch - 'P') + 1), false);
        return;
    }
    // The numeric keypad in application mode.
    if (ch >= 'p' && ch <= 'y') {
        out_.push_back(Key::ch(static_cast<std::uint8_t>('0' + (ch - 'p'))));
        return;
    }
    static constexpr std::string_view kPad = "j*k+l,m-n.o/X=";
    for (std::size_t i = 0; i < kPad.size(); i += 2)
        if (ch == static_cast<unsigned char>(kPad[i])) {
            out_.push_back(Key::ch(static_cast<std::uint8_t>(kPad[i + 1])));
            return;
        }
}

void KeyDecoder::emitKey(TermKey key, bool ctrl) {
    out_.push_back(keyFor(ctrl ? withCtrl(key) : key));
}

} // namespace tagwell

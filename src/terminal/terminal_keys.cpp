#include "terminal/terminal_backend.h"

#include <cstdlib>
#include <utility>

namespace tagwell {

bool takesCtrl(TermKey k) {
    return k == TermKey::Left || k == TermKey::Right || k == TermKey::End || k == TermKey::Home ||
           k == TermKey::PageUp || k == TermKey::PageDown;
}

namespace {

constexpr std::pair<int, TermKey> kPlainKeys[] = {
    {KEY_LEFT, TermKey::Left},
    {KEY_RIGHT, TermKey::Right},
    {KEY_UP, TermKey::Up},
    {KEY_DOWN, TermKey::Down},
    {KEY_HOME, TermKey::Home},
    {KEY_FIND, TermKey::Home},
    {KEY_A1, TermKey::Home},
    {KEY_END, TermKey::End},
    {KEY_SELECT, TermKey::End},
    {KEY_C1, TermKey::End},
    {KEY_LL, TermKey::End},
    {KEY_IC, TermKey::Insert},
    {KEY_DC, TermKey::Delete},
    {KEY_PPAGE, TermKey::PageUp},
    {KEY_A3, TermKey::PageUp},
    {KEY_NPAGE, TermKey::PageDown},
    {KEY_C3, TermKey::PageDown},
    {KEY_BTAB, TermKey::BackTab},
    {KEY_BACKSPACE, TermKey::Backspace},
    {KEY_ENTER, TermKey::Enter},
    // Shift changes none of these on a PC keyboard.
    {KEY_SLEFT, TermKey::Left},
    {KEY_SRIGHT, TermKey::Right},
    {KEY_SR, TermKey::Up},
    {KEY_SF, TermKey::Down},
    {KEY_SHOME, TermKey::Home},
    {KEY_SEND, TermKey::End},
    {KEY_SIC, TermKey::Insert},
    {KEY_SDC, TermKey::Delete},
    {KEY_SPREVIOUS, TermKey::PageUp},
    {KEY_SNEXT, TermKey::PageDown},
};

// Sequences some terminals send that their terminfo entry may not name.
struct Fallback {
    int code;
    const char* seqs[4];
};
constexpr Fallback kFallbacks[] = {
    {KEY_HOME, {"\033[1~", "\033[7~", "\033[H", "\033OH"}},
    {KEY_END, {"\033[4~", "\033[8~", "\033[F", "\033OF"}},
    // The linux entry names ESC Tab, but consoles and emulators send ESC [ Z.
    {KEY_BTAB, {"\033[Z", nullptr, nullptr, nullptr}},
};

// Ctrl keys have no fixed codes: the terminfo extended names give them,
// else the usual sequences get codes of our own.
struct Extended {
    const char* cap;
    TermKey key;
    const char* seqs[3];
};
constexpr Extended kCtrlKeys[] = {
    {"kLFT5", TermKey::CtrlLeft, {"\033[1;5D", "\033Od", nullptr}},
    {"kRIT5", TermKey::CtrlRight, {"\033[1;5C", "\033Oc", nullptr}},
    {"kEND5", TermKey::CtrlEnd, {"\033[1;5F", "\033[8^", "\033[4;5~"}},
    {"kHOM5", TermKey::CtrlHome, {"\033[1;5H", "\033[7^", "\033[1;5~"}},
    {"kPRV5", TermKey::CtrlPageUp, {"\033[5;5~", "\033[5^", nullptr}},
    {"kNXT5", TermKey::CtrlPageDown, {"\033[6;5~", "\033[6^", nullptr}},
};

// A free key code of our own, from code on.
int freeKeyCode(int code) {
    for (;; ++code) {
        char* bound = keybound(code, 0);
        if (!bound) return code;
        std::free(bound);
    }
}

} // namespace

void TerminalConsole::Impl::setUpKeys() {
    for (const auto& [code, key] : kPlainKeys)
        keyCodes[code] = key;
    for (int n = 1; n <= 12; ++n)
        keyCodes[KEY_F(n)] = static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 1);
    for (const Fallback& f : kFallbacks)
        for (const char* seq : f.seqs) {
            if (!seq) continue;
            // Unknown, or bound to a code that is no PC key (under TERM=linux
            // ESC [ Z comes out as such a code).
            int bound = key_defined(seq);
            if (bound == 0 || (bound > 0 && !keyCodes.contains(bound))) define_key(seq, f.code);
        }

    int freeCode = 0x4000;
    for (const Extended& e : kCtrlKeys) {
        int code = 0;
        if (const char* s = stringCap(e.cap)) code = key_defined(s);
        if (code <= 0) {
            freeCode = freeKeyCode(freeCode);
            code = freeCode++;
        }
        keyCodes[code] = e.key;
        for (const char* seq : e.seqs)
            if (seq && key_defined(seq) == 0) define_key(seq, code);
    }
}

} // namespace tagwell

// Keys as the screens see them: a character, or an extended key by its PC scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

struct Key {
    bool extended = false;
    std::uint8_t code = 0; // the character, or the scan code of an extended key

    static constexpr Key ch(std::uint8_t c) { return Key{false, c}; }
    static constexpr Key ext(std::uint8_t scan) { return Key{true, scan}; }
    friend constexpr bool operator==(Key, Key) = default;
};

namespace KeyChar {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;
} // namespace KeyChar

// PC scan codes of the extended keys.
namespace Scan {
inline constexpr std::uint8_t ShiftTab = 15;
inline constexpr std::uint8_t AltI = 23;
inline constexpr std::uint8_t AltD = 32;
inline constexpr std::uint8_t AltK = 37;
inline constexpr std::uint8_t F1 = 59; // F1..F10 are 59..68
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
inline constexpr std::uint8_t CtrlLeft = 115;
inline constexpr std::uint8_t CtrlRight = 116;
inline constexpr std::uint8_t CtrlEnd = 117;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
} // namespace Scan

// Scan code of Alt+letter (a..z, either case); 0 for anything else.
std::uint8_t altLetterScan(char letter);

// One step of a scripted input: a key, or a change of the lock flags.
struct ScriptStep {
    enum class Kind { KeyPress, Locks } kind = Kind::KeyPress;
    Key key;
    int locks = 0;
    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// Parses key text for tests and scripts: plain characters stand for
// themselves; <enter> <tab> <esc> <bs> <left> <right> <c-left> <c-right>
// <home> <end> <c-end> <ins> <del> <up> <down> <pgup> <pgdn> <s-tab>
// <a-x> (Alt+letter) <f1>..<f12> <lt> ('<') <xNN> (byte NN in hex) and
// <locks=N> (lock flags become N). Unknown names throw std::invalid_argument.
std::vector<ScriptStep> keys(std::string_view text);

// Text form of a key, the inverse of keys() for one key.
std::string keyName(Key key);

} // namespace tagwell

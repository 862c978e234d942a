// Keys as the screens see them: a character, or an extended key by its PC scan code.
#pragma once

#include <cstdint>

namespace tagwell {

namespace KeyChar {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;
// A typed character the code page has no form for: refused with a tone.
inline constexpr std::uint8_t NoForm = 0;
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

// Key{} is no key at all.
struct Key {
    bool extended = false;
    std::uint8_t code = 0; // the character, or the scan code of an extended key

    static constexpr Key ch(std::uint8_t c) { return Key{false, c}; }
    static constexpr Key ext(std::uint8_t scan) { return Key{true, scan}; }
    friend constexpr bool operator==(Key, Key) = default;

    static const Key Backspace, Tab, Enter, Esc, NoForm;
    static const Key ShiftTab, AltI, AltD, AltK, F1, Home, Up, PgUp, Left, Right, End, Down, PgDn,
        Ins, Del, CtrlLeft, CtrlRight, CtrlEnd;
};

inline constexpr Key Key::Backspace = Key::ch(KeyChar::Backspace);
inline constexpr Key Key::Tab = Key::ch(KeyChar::Tab);
inline constexpr Key Key::Enter = Key::ch(KeyChar::Enter);
inline constexpr Key Key::Esc = Key::ch(KeyChar::Esc);
inline constexpr Key Key::NoForm = Key::ch(KeyChar::NoForm);
inline constexpr Key Key::ShiftTab = Key::ext(Scan::ShiftTab);
inline constexpr Key Key::AltI = Key::ext(Scan::AltI);
inline constexpr Key Key::AltD = Key::ext(Scan::AltD);
inline constexpr Key Key::AltK = Key::ext(Scan::AltK);
inline constexpr Key Key::F1 = Key::ext(Scan::F1);
inline constexpr Key Key::Home = Key::ext(Scan::Home);
inline constexpr Key Key::Up = Key::ext(Scan::Up);
inline constexpr Key Key::PgUp = Key::ext(Scan::PgUp);
inline constexpr Key Key::Left = Key::ext(Scan::Left);
inline constexpr Key Key::Right = Key::ext(Scan::Right);
inline constexpr Key Key::End = Key::ext(Scan::End);
inline constexpr Key Key::Down = Key::ext(Scan::Down);
inline constexpr Key Key::PgDn = Key::ext(Scan::PgDn);
inline constexpr Key Key::Ins = Key::ext(Scan::Ins);
inline constexpr Key Key::Del = Key::ext(Scan::Del);
inline constexpr Key Key::CtrlLeft = Key::ext(Scan::CtrlLeft);
inline constexpr Key Key::CtrlRight = Key::ext(Scan::CtrlRight);
inline constexpr Key Key::CtrlEnd = Key::ext(Scan::CtrlEnd);

// Scan code of Alt+letter (a..z, either case); 0 for anything else.
std::uint8_t altLetterScan(char letter);

} // namespace tagwell

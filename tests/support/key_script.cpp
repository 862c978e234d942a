/*
 * Turns key text into steps of scripted input, and a key back into its text. keys() walks through
 * the text and hands what stands between < and > to parseName(), which tries the table first, then
 * the computed forms, and throws when none fits. keyName() searches the same table from the other
 * side, so a new entry serves both directions.
 */
#include "key_script.h"

#include <stdexcept>

namespace tagwell {

namespace {

struct Named {
    std::string_view name;
    Key key;
};

// A bare < opens a name in keys(), so the character itself needs the entry lt; keyName() looks
// here before the printable range and so gives <lt>, which reads back. F11 and F12 are listed
// because the arithmetic in parseName() covers F1 to F10 only.
constexpr Named kNamed[] = {
    {"enter", Key::ch(KeyChar::Enter)},
    {"tab", Key::ch(KeyChar::Tab)},
    {"esc", Key::ch(KeyChar::Esc)},
    {"bs", Key::ch(KeyChar::Backspace)},
    {"noform", Key::NoForm},
    {"lt", Key::ch('<')},
    {"left", Key::ext(Scan::Left)},
    {"right", Key::ext(Scan::Right)},
    {"c-left", Key::ext(Scan::CtrlLeft)},
    {"c-right", Key::ext(Scan::CtrlRight)},
    {"home", Key::ext(Scan::Home)},
    {"end", Key::ext(Scan::End)},
    {"c-end", Key::ext(Scan::CtrlEnd)},
    {"ins", Key::ext(Scan::Ins)},
    {"del", Key::ext(Scan::Del)},
    {"up", Key::ext(Scan::Up)},
    {"down", Key::ext(Scan::Down)},
    {"pgup", Key::ext(Scan::PgUp)},
    {"pgdn", Key::ext(Scan::PgDn)},
    {"s-tab", Key::ext(Scan::ShiftTab)},
    {"f11", Key::ext(Scan::F11)},
    {"f12", Key::ext(Scan::F12)},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ScriptStep parseName(std::string_view name) {
    for (const auto& n : kNamed)
        if (n.name == name) return {ScriptStep::Kind::KeyPress, n.key, 0};
    if (name.size() == 3 && name.substr(0, 2) == "a-") {
        // A zero scan code means there is no such Alt key; the name then falls through to the
        // throw at the end.
        if (auto scan = altLetterScan(name[2]))
            return {ScriptStep::Kind::KeyPress, Key::ext(scan), 0};
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                throw std::invalid_argument("unknown key <" + std::string(name) + ">");
            n = n * 10 + (c - '0');
        }
        // The ten codes are consecutive, so f10 becomes Scan::F1 + 9. Numbers out of range, such
        // as f0 or f13, fall through to the throw.
        if (n >= 1 && n <= 10)
            return {ScriptStep::Kind::KeyPress,
                    Key::ext(static_cast<std::uint8_t>(Scan::F1 + n - 1)), 0};
    }
    if (name.size() == 3 && name[0] == 'x' && hexDigit(name[1]) >= 0 && hexDigit(name[2]) >= 0)
        return {ScriptStep::Kind::KeyPress,
                Key::ch(static_cast<std::uint8_t>(hexDigit(name[1]) * 16 + hexDigit(name[2]))), 0};
    if (name.substr(0, 6) == "locks=") {
        int n = 0;
        for (char c : name.substr(6))
            n = n * 10 + (c - '0');
        return {ScriptStep::Kind::Locks, Key{}, n};
    }
    throw std::invalid_argument("unknown key <" + std::string(name) + ">");
}

} // namespace

std::vector<ScriptStep> keys(std::string_view text) {
    std::vector<ScriptStep> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            auto close = text.find('>', i);
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed <");
            out.push_back(parseName(text.substr(i + 1, close - i - 1)));
            // Leaves i on the closing >, which the loop's own increment then passes.
            i = close;
        } else {
            out.push_back(
                {ScriptStep::Kind::KeyPress, Key::ch(static_cast<std::uint8_t>(text[i])), 0});
        }
    }
    return out;
}

std::string keyName(Key key) {
    for (const auto& n : kNamed)
        if (n.key == key) return "<" + std::string(n.name) + ">";
    if (key.extended) {
        for (char c = 'a'; c <= 'z'; ++c)
            if (altLetterScan(c) == key.code) return std::string("<a-") + c + ">";
        if (key.code >= Scan::F1 && key.code < Scan::F1 + 10)
            return "<f" + std::to_string(key.code - Scan::F1 + 1) + ">";
        return "<scan" + std::to_string(key.code) + ">";
    }
    // Other bytes get two hex digits, the length parseName() requires: 200 gives 200 >> 4 = 12 and
    // 200 & 15 = 8, so <xc8>.
    if (key.code >= 32 && key.code < 127) return std::string(1, static_cast<char>(key.code));
    static constexpr char hex[] = "0123456789abcdef";
    return std::string("<x") + hex[key.code >> 4] + hex[key.code & 15] + ">";
}

} // namespace tagwell

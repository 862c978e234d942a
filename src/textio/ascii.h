// ASCII letter case, as DOS folded names and switches: bytes above 127
// (CP437 letters) are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace tagwell {

// Plain comparisons keep the result independent of the locale and accept a negative char, which
// std::toupper must not be given.
constexpr char toUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = toUpperAscii(c);
    return out;
}
inline std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = toLowerAscii(c);
    return out;
}
constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toUpperAscii(a[i]) != toUpperAscii(b[i])) return false;
    return true;
}
// What the profile's and the serial file's lines trim; a label's text trims
// blanks alone.
inline constexpr std::string_view kBlanksAndTabs = " \t";

// s without the characters of blanks at either end.
constexpr std::string_view trimBlanks(std::string_view s, std::string_view blanks = " ") {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

constexpr bool endsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

} // namespace tagwell

// Code page 437, the character set of every byte string in the program, and
// its glyphs in Unicode for the terminal.
#pragma once

#include <cstdint>
#include <optional>

namespace tagwell {

// The glyph a PC shows for the byte; control bytes show their symbols
// (1 is a smiling face), so no byte reaches a terminal as a control code.
// Byte 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph the character is, for typed text; nothing for a
// control character or a character the code page lacks.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// A plain ASCII stand-in for the byte's glyph, for terminals without Unicode.
char cp437ToAscii(std::uint8_t byte);

} // namespace tagwell

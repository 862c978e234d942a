// A label line of an extra kind (a barcode, a 2D code) says so through
// characters of its style field other than the style letters A..T. The old
// rules send nothing for such characters, so a reader of the old format
// still loads the line and prints its text as plain text; the label file
// keeps them where the styles are. Each kind adds its characters to the one
// table in line_kind.cpp (and to the manual page), and to nothing else.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tagwell {

struct KindCharacter {
    char c;                   // as typed in the style field (upper case)
    std::string_view meaning; // for the manual page and the editor's help
};

// Every character that gives a line an extra kind.
std::span<const KindCharacter> kindCharacters();

// A..T: the letters that select the profile's style codes.
constexpr bool isStyleLetter(char c) {
    return c >= 'A' && c <= 'T';
}

// The characters of a style field that are neither style letters nor
// blanks, in the order typed: what a kind reads its settings from.
std::string kindPart(std::string_view styles);

} // namespace tagwell

// Character sets of the files people bring: the program's own text is bytes
// of the printer's table (char_table.h); files written on Linux are UTF-8 and
// are converted on the way in and out.
#pragma once

#include <cstdio>
#include <filesystem>
#include <locale.h>
#include <memory>
#include <string>
#include <string_view>

namespace tagwell {

class CharTable;
class TextReader;

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class TextEncoding {
    Table,   // the printer table's own bytes (DOS files), taken as they are
    Utf8,    // valid UTF-8 with at least one multi-byte sequence
    Utf8Bom, // begins with the byte-order mark
};

inline bool isUtf8(TextEncoding e) {
    return e != TextEncoding::Table;
}

// Decides the encoding of a text fed in pieces, in order. Like the text
// reader it stops at byte 26 and passes over NUL bytes. A DOS file is almost
// never valid UTF-8 with a multi-byte sequence (its letters are bytes 128 to
// 165, which cannot begin one), and a pure ASCII file reads the same either
// way, so it counts as CP437.
class EncodingSniffer {
  public:
    void feed(std::string_view bytes);
    // True once more bytes cannot change the answer.
    bool settled() const { return ended_ || (invalid_ && !bom_); }
    TextEncoding result() const;

  private:
    std::size_t seen_ = 0; // bytes fed before the end mark, up to 3
    bool bom_ = false;
    bool bomBroken_ = false;
    bool invalid_ = false;
    bool multiByte_ = false;
    bool ended_ = false;
    int need_ = 0;                           // continuation bytes still wanted
    unsigned char low_ = 0x80, high_ = 0xBF; // range of the next continuation byte
};

TextEncoding detectEncoding(std::string_view text);

// Reads a regular file through to decide; a file that cannot be read, or one
// that is not a regular file (a pipe cannot be read twice), counts as CP437.
TextEncoding detectFileEncoding(const std::filesystem::path& path);
// The same for an open file, read from where it stands; it stays open.
TextEncoding detectStreamEncoding(std::FILE* file);
// Opens a regular file for detectStreamEncoding; null for anything else.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> openForEncoding(const std::filesystem::path& path);

// The caller's locale, for the terminal: its character set decides what
// typed keys and shown glyphs are. C or POSIX (cron, env -i, a bare
// container) is taken as C.UTF-8, as Python does; any other locale, a
// Latin-1 one too, is honoured. Numbers stay in the C locale. Conversions
// between files and the table use C.UTF-8 whatever this gives.
void adoptCallerLocale();
// C.UTF-8 (or the nearest UTF-8 locale there is), in which conversions and
// letter case are worked out; null when there is none.
locale_t conversionLocale();

// One conversion by iconv between UTF-8 and the character set named (with
// iconv's suffixes such as //TRANSLIT), in C.UTF-8; what does not convert
// becomes "?".
std::string iconvFromUtf8(const char* to, std::string_view utf8);
std::string iconvToUtf8(const char* from, std::string_view bytes);

// No byte above 127: the same text in CP437 and in UTF-8.
bool isPlainAscii(std::string_view text);

// Passes over the byte-order mark at the start of a file that has one.
void skipByteOrderMark(TextReader& reader, TextEncoding encoding);

// A name found on disk as the program shows it: UTF-8 converted into the
// table (a character without a form as "?"), a name that is no valid UTF-8
// taken as the table's bytes.
std::string diskNameToText(std::string_view name, const CharTable& table);

} // namespace tagwell

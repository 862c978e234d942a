// The profile's optional lines after line 78: one `Key: value` a line. The
// readers of the old format stop at line 78, so a profile that carries them
// still works there, and a profile of 78 lines means what it always meant.
// Every feature that needs a setting of the printer adds its key to the one
// table in profile_options.cpp (and to the manual page), and to nothing else.
#pragma once

#include "base/result.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

class TextReader;

// A key a profile may carry, and what it means (for --help and the tests
// that hold the manual page to the table).
struct ProfileKey {
    std::string_view name; // as written in the manual page; matched without regard to case
    std::string_view meaning;
};

// The keys tagwell knows.
std::span<const ProfileKey> profileKeys();

struct ProfileOption {
    std::string value; // the text after the colon, blanks at either end removed
    long line = 0;     // where it stands, for messages
};

class ProfileOptions {
  public:
    // The value of a key (named as in the table), or null when the profile
    // does not give it.
    const ProfileOption* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The value read as a control code in the profile's own notation
    // ("/027"M"" and the like); empty when the key is not given. A value
    // that does not decode is a ProfileError naming the file and the line.
    std::string code(std::string_view key) const;
    // The value read as a decimal number; fallback when the key is not
    // given. A value that is not a number, or lies outside min..max, is a
    // ProfileError naming the file and the line.
    double number(std::string_view key, double fallback, double min, double max) const;
    // A ProfileError for a key's value that is not what the key needs.
    [[noreturn]] void refuse(std::string_view key, const std::string& what) const;

    // The lines that were ignored, worded for the user (file and line).
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Reads every line left in the reader against the keys given.
    static ProfileOptions read(TextReader& reader, const std::string& fileName,
                               std::span<const ProfileKey> known = profileKeys());

  private:
    std::string file_;
    std::map<std::string, ProfileOption, std::less<>> values_; // by the table's name
    std::vector<std::string> warnings_;
};

} // namespace tagwell

// The profile's optional lines after line 78: one `Key: value` a line. The
// readers of the old format stop at line 78, so a profile that carries them
// still works there, and a profile of 78 lines means what it always meant.
// The keys are the typed entries of profile_keys.h; a feature that needs a
// setting of the printer adds its entry there (and to the manual page).
#pragma once

#include "base/result.h"
#include "profile/profile_keys.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

class TextReader;

struct ProfileOption {
    std::string value; // the text after the colon, blanks at either end removed
    long line = 0;     // where it stands, for messages
};

class ProfileOptions {
  public:
    // The line that gives a key, or null when the profile does not give it.
    // A key that is not in the table read against is a logic error (thrown),
    // never a key the profile leaves out.
    const ProfileOption* find(const KeyInfo& key) const;
    bool has(const KeyInfo& key) const { return find(key) != nullptr; }

    // The key's value as its entry reads it; none when it is not given.
    template <class K> std::optional<typename K::Value> given(const K& key) const {
        const ProfileOption* o = find(key);
        if (!o) return std::nullopt;
        auto read = key.read(o->value);
        if (!read) refuse(key, read.reason());
        return std::move(*read);
    }
    // The value given, or the key's default; a key without a default is a
    // logic error here (its reader works the value out with given()).
    template <class K> typename K::Value value(const K& key) const {
        if (auto v = given(key)) return std::move(*v);
        if (auto f = key.fallbackValue()) return std::move(*f);
        noDefault(key);
    }

    // A ProfileError, naming the file and the key's line, for a value that
    // does not go with the rest of the profile.
    [[noreturn]] void refuse(const KeyInfo& key, const std::string& what) const;

    // The lines that were ignored, worded for the user (file and line).
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Reads every line left in the reader against the keys given, and
    // checks every value given: a ProfileError for the first that does not
    // read as its key needs.
    static ProfileOptions read(TextReader& reader, const std::string& fileName,
                               std::span<const KeyInfo* const> known = profileKeys());

  private:
    [[noreturn]] void noDefault(const KeyInfo& key) const;

    std::string file_;
    std::span<const KeyInfo* const> known_ = profileKeys();
    std::map<const KeyInfo*, ProfileOption> values_; // by the table's entry
    std::vector<std::string> warnings_;
};

} // namespace tagwell

/*
 * Reads the remaining "Key: value" lines into a map from key entry to text and line number,
 * collecting warnings for lines that do not count. Checking starts only when all lines are in, and
 * the first bad value throws a ProfileError. Later lookups go by the address of the entry, and the
 * typed ones read the stored text anew.
 */
#include "profile/profile_options.h"

#include "profile/printer_profile.h"
#include "textio/ascii.h"
#include "textio/text_reader.h"

#include <algorithm>
#include <stdexcept>

namespace tagwell {

namespace {

const KeyInfo* knownKey(std::span<const KeyInfo* const> known, std::string_view name) {
    // The one place where the name's text is matched; from here on the entry's address stands for
    // the key.
    auto it = std::find_if(known.begin(), known.end(),
                           [&](const KeyInfo* k) { return equalsIgnoreCase(k->name, name); });
    return it == known.end() ? nullptr : *it;
}

} // namespace

const ProfileOption* ProfileOptions::find(const KeyInfo& key) const {
    // Compares addresses, so even a copy of an entry is refused. Testing this first keeps a
    // misused key from looking like one the profile leaves out.
    if (std::find(known_.begin(), known_.end(), &key) == known_.end())
        throw std::logic_error("profile key \"" + std::string(key.name) +
                               "\" is not in the table of keys");
    auto it = values_.find(&key);
    return it == values_.end() ? nullptr : &it->second;
}

void ProfileOptions::refuse(const KeyInfo& key, const std::string& what) const {
    const ProfileOption* o = find(key);
    throw ProfileError(file_ + ", line " + std::to_string(o ? o->line : 0) + ": " +
                       std::string(key.name) + ": " + what);
}

void ProfileOptions::noDefault(const KeyInfo& key) const {
    throw std::logic_error("profile key \"" + std::string(key.name) +
                           "\" has no default: its reader works it out");
}

ProfileOptions ProfileOptions::read(TextReader& reader, const std::string& fileName,
                                    std::span<const KeyInfo* const> known) {
    ProfileOptions out;
    out.file_ = fileName;
    // The span does not own the table, which must outlive the result. It must be set before the
    // checks below, since refuse looks the key up through find.
    out.known_ = known;
    std::string text;
    for (long at = reader.lineNumber(); reader.readLine(text); at = reader.lineNumber()) {
        std::string_view line = trimBlanks(text, kBlanksAndTabs);
        // Blank lines and comments let a profile explain its settings.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        auto where = fileName + ", line " + std::to_string(at) + ": ";
        // Only the first colon divides the line, so a value may contain colons itself.
        auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            out.warnings_.push_back(where + "not a \"Key: value\" line; ignored");
            continue;
        }
        std::string_view name = trimBlanks(line.substr(0, colon), kBlanksAndTabs);
        const KeyInfo* key = knownKey(known, name);
        if (!key) {
            out.warnings_.push_back(where + "unknown key \"" + std::string(name) + "\"; ignored");
            continue;
        }
        auto [it, added] = out.values_.try_emplace(key);
        if (!added)
            out.warnings_.push_back(where + "\"" + std::string(key->name) +
                                    "\" given again; this line counts, line " +
                                    std::to_string(it->second.line) + " is ignored");
        it->second =
            ProfileOption{std::string(trimBlanks(line.substr(colon + 1), kBlanksAndTabs)), at};
    }
    // Every value is checked now, in the order of the lines, so a bad one
    // stops the start rather than the print run that first needs it.
    std::vector<std::pair<const KeyInfo*, const ProfileOption*>> given;
    for (const auto& [key, option] : out.values_)
        given.emplace_back(key, &option);
    // The map is ordered by address, which says nothing about the file; sorting by line makes the
    // error reported the earliest one. The pointers stay valid because the map no longer changes.
    std::sort(given.begin(), given.end(),
              [](const auto& a, const auto& b) { return a.second->line < b.second->line; });
    for (const auto& [key, option] : given)
        if (key->check)
            if (Status ok = key->check(*key, option->value); !ok) out.refuse(*key, ok.reason());
    return out;
}

} // namespace tagwell

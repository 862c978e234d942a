// The printer profiles shipped with tagwell, for a user who has none yet.
#pragma once

#include <filesystem>
#include <string>

namespace tagwell {

// Where the bundled profiles are: PREFIX/share/tagwell/profiles beside an
// installed binary, or the source tree's examples/ when the binary runs from
// its build directory.
std::filesystem::path bundledProfileDir();

// One line per profile in dir (*.cfg, by name): the file and the printer it
// names, then how to take one.
std::string listBundledProfiles(const std::filesystem::path& dir);

// The rest of the start-up message when tagwell.cfg is missing.
std::string missingProfileHint(const std::filesystem::path& dir);

} // namespace tagwell

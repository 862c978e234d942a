/*
 * Tries the name as given, then scans its directory for a regular file whose last component
 * differs only in case.
 */
#include "textio/file_names.h"

#include "textio/ascii.h"

#include <system_error>

namespace tagwell {

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.empty() || !name.has_filename()) return std::nullopt;
    if (fs::is_regular_file(name, ec)) return name;
    fs::path dir = name.parent_path();
    fs::path scan = dir.empty() ? fs::path(".") : dir;
    std::string wanted = name.filename().string();
    // A directory that cannot be opened sets ec, so the loop is skipped and the result is empty.
    fs::directory_iterator it(scan, ec), end;
    std::optional<fs::path> found;
    for (; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (!equalsIgnoreCase(candidate, wanted)) continue;
        // Kept apart from ec, so that one unreadable entry is passed over without ending the scan.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        // Several matches: take the first in name order so the choice is stable.
        if (!found || candidate < found->filename().string()) found = dir / candidate;
    }
    return found;
}

} // namespace tagwell

#include "textio/file_names.h"

#include <system_error>

namespace tagwell {

namespace {
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.empty() || !name.has_filename()) return std::nullopt;
    if (fs::is_regular_file(name, ec)) return name;
    fs::path dir = name.parent_path();
    fs::path scan = dir.empty() ? fs::path(".") : dir;
    std::string wanted = name.filename().string();
    fs::directory_iterator it(scan, ec), end;
    std::optional<fs::path> found;
    for (; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (!equalsNoCase(candidate, wanted)) continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        // Several matches: take the first in name order so the choice is stable.
        if (!found || candidate < found->filename().string()) found = dir / candidate;
    }
    return found;
}

} // namespace tagwell

#include "label/drives.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tagwell {

namespace {
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Names are typed the DOS way: a backslash separates directories.
std::string withSlashes(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}
} // namespace

std::optional<std::filesystem::path> driveDirectory(std::string_view drive) {
    if (drive.empty()) return std::filesystem::path(".");
    if (drive.size() != 2 || drive[1] != ':' || !isLetter(drive[0])) return std::nullopt;
    char letter = static_cast<char>(drive[0] >= 'a' ? drive[0] - 'a' + 'A' : drive[0]);
    std::string var = std::string("TAGWELL_DRIVE_") + letter;
    const char* dir = std::getenv(var.c_str());
    if (!dir || !*dir) return std::nullopt;
    return std::filesystem::path(dir);
}

std::optional<std::filesystem::path> resolveDrivePath(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':') {
        auto dir = driveDirectory(name.substr(0, 2));
        if (!dir) return std::nullopt;
        // "A:\NAME" is the top of drive A, not the root of the file system.
        std::string rest = withSlashes(name.substr(2));
        std::size_t skip = rest.find_first_not_of('/');
        rest.erase(0, skip == std::string::npos ? rest.size() : skip);
        return *dir / rest;
    }
    return std::filesystem::path(withSlashes(name));
}

} // namespace tagwell

// DOS drive letters on Linux: the empty drive is the current directory, drive
// X is the directory named by TAGWELL_DRIVE_X.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tagwell {

// Directory of a drive prefix ("" or "A:"); empty when the drive is not mapped.
std::optional<std::filesystem::path> driveDirectory(std::string_view drive);

// A file name that may begin with a drive ("A:NAME.LBL", "NAME.LBL",
// "sub/NAME.LBL") as a path; empty when its drive is not mapped.
std::optional<std::filesystem::path> resolveDrivePath(std::string_view name);

} // namespace tagwell

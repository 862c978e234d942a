// File names on a case-sensitive file system for files named the DOS way.
#pragma once

#include <filesystem>
#include <optional>

namespace tagwell {

// The existing file whose last name component matches name without regard to
// ASCII case (the exact name first). Empty when there is none.
std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& name);

} // namespace tagwell

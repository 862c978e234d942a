// DOS drive letters and names on Linux: the empty drive is the current
// directory, drive X is the directory named by TAGWELL_DRIVE_X, a backslash
// separates folders, names are typed in the printer's table and kept on disk in UTF-8.
#pragma once

#include "base/result.h"
#include "textio/char_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

// Directory of a drive prefix ("" or "A:"); empty when the drive is not mapped.
std::optional<std::filesystem::path> driveDirectory(std::string_view drive);

// Why a drive ("Q:") cannot be read, when its variable is not set or names
// no folder; empty for a drive that can be read (or the current folder).
std::optional<std::string> driveProblem(std::string_view drive,
                                        const CharTable& table = CharTable::dos());

// A file name that may begin with a drive ("A:NAME.LBL", "NAME.LBL",
// "sub/NAME.LBL") as a path; empty when its drive is not mapped.
std::optional<std::filesystem::path> resolveDrivePath(std::string_view name);

enum class NameUse { Open, Create };

// Where a typed name (the table's bytes; a drive, "/" or "\" between folders) lies on
// disk. Each folder and the file are taken as typed when that exists, else
// matched without regard to case (ASCII and the table's letters). Open needs
// the file; Create needs only the folders and gives the typed file name when
// no file matches. A failure's reason names the path tried, as the screen
// shows it: "mylabels/NAMES.TXT not found".
Result<std::filesystem::path> resolveTypedName(std::string_view typed, NameUse use,
                                               const CharTable& table = CharTable::dos());

// A path as the screen shows it (the table's bytes).
std::string pathForScreen(const std::filesystem::path& path,
                          const CharTable& table = CharTable::dos());

// The file name a save answer gives: the base name cut before its first "."
// and to 8 characters, as DOS did, then ".LBL"; a drive or folders in front
// stay as typed. "mylabels/customer-address" gives "mylabels/customer.LBL".
std::string labelSaveName(std::string_view answer);

// Whether labelSaveName drops letters of the base name beyond the 8.
bool saveNameIsCut(std::string_view answer);

} // namespace tagwell

// The listing of the label files (*.LBL) on a drive, in columns like DIR /W.
#pragma once

#include "textio/char_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

class Console;

// Names of the regular files in the drive's directory that match *.LBL
// without regard to case, in the table's bytes, sorted; empty when the drive
// cannot be read.
std::optional<std::vector<std::string>> labelFileNames(std::string_view labelDrive,
                                                       const CharTable& table = CharTable::dos());

// Rows 1..lastRow of the listing: names in columns of 16 characters, a long
// name taking as many columns as it needs. When the names do not all fit, the
// last row ends in "... and N more".
std::vector<std::string> listingRows(const std::vector<std::string>& names, int lastRow);

// Shows the listing from the top left, on rows 1..lastRow; false (nothing
// shown) when no file matches or the drive cannot be read.
bool showLabelListing(Console& console, std::string_view labelDrive, int lastRow);

} // namespace tagwell

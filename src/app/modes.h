// The command-line modes, `tagwell NAME ...`: each lives in a folder of its
// own and adds itself to the list in modes.cpp.
#pragma once

#include <optional>
#include <string>

namespace tagwell {

// When argv[1] names a mode, runs it and returns its exit status (2 for a
// usage error); otherwise nothing, and the interactive program starts.
std::optional<int> runCommandLineMode(int argc, char** argv);

// One line per mode for the program's usage text.
std::string commandLineModesUsage();

} // namespace tagwell

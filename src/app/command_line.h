#pragma once

#include <string>
#include <string_view>

namespace tagwell {

// The command line after the program name, leading blanks removed.
std::string joinCommandLine(int argc, char** argv);

// The device named by the first /OUT= (any letter case), up to the next
// blank; LPT1: when there is none. The name keeps the case typed.
std::string outputDeviceName(std::string_view commandLine);

} // namespace tagwell

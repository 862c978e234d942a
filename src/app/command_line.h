#pragma once

#include <string>
#include <string_view>

namespace tagwell {

// The command line after the program name, leading blanks removed.
std::string joinCommandLine(int argc, char** argv);

// The device named by the first /OUT= (any letter case), up to the next
// blank; LPT1: when there is none. The name keeps the case typed.
std::string outputDeviceName(std::string_view commandLine);

// What the arguments of the bare interactive start ask for. The DOS-style
// text keeps its rules (/OUT=PRN /X prints to PRN); an argument beginning
// with '-' other than --help, -h and --version is refused.
struct InteractiveStart {
    enum Kind { Run, Help, Version, Refused } kind = Run;
    std::string device;   // Run: the output device name
    std::string argument; // Refused: the argument that was not understood
};
InteractiveStart parseInteractiveStart(int argc, char** argv);

} // namespace tagwell

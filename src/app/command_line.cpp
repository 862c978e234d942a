#include "app/command_line.h"

#include "textio/ascii.h"

namespace tagwell {

std::string joinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line.push_back(' ');
        line += argv[i];
    }
    auto first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string outputDeviceName(std::string_view commandLine) {
    constexpr std::string_view kSwitch = "/OUT=";
    // Folding keeps every byte in place, so positions carry over.
    auto p = upperAscii(commandLine).find(kSwitch);
    if (p == std::string_view::npos) return "LPT1:";
    auto start = p + kSwitch.size();
    auto end = commandLine.find(' ', start);
    if (end == std::string_view::npos) end = commandLine.size();
    return std::string(commandLine.substr(start, end - start));
}

} // namespace tagwell

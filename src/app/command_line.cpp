#include "app/command_line.h"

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
    std::size_t p = std::string_view::npos;
    for (std::size_t i = 0; i + kSwitch.size() <= commandLine.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < kSwitch.size() && match; ++k) {
            char c = commandLine[i + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            match = c == kSwitch[k];
        }
        if (match) {
            p = i;
            break;
        }
    }
    if (p == std::string_view::npos) return "LPT1:";
    auto start = p + kSwitch.size();
    auto end = commandLine.find(' ', start);
    if (end == std::string_view::npos) end = commandLine.size();
    return std::string(commandLine.substr(start, end - start));
}

} // namespace tagwell

/*
 * Turns argv into what the interactive start should do. The arguments are first scanned for
 * options; if none changes the kind of start, they are joined into one DOS-style line and the
 * device name is cut out of it.
 */
#include "app/command_line.h"

#include "textio/ascii.h"

#include <string_view>

namespace tagwell {

std::string joinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line.push_back(' ');
        line += argv[i];
    }
    // An empty or blank first argument leaves blanks at the front; a line of nothing but blanks
    // becomes empty.
    auto first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string outputDeviceName(std::string_view commandLine) {
    constexpr std::string_view kSwitch = "/OUT=";
    // Folding keeps every byte in place, so positions carry over.
    auto p = upperAscii(commandLine).find(kSwitch);
    if (p == std::string_view::npos) return "LPT1:";
    auto start = p + kSwitch.size();
    // For "/out=Labels.prn /X" the name runs from 5 to 15, giving "Labels.prn". A blank ends it
    // even inside a quoted argument, since joining loses the argument bounds.
    auto end = commandLine.find(' ', start);
    if (end == std::string_view::npos) end = commandLine.size();
    return std::string(commandLine.substr(start, end - start));
}

InteractiveStart parseInteractiveStart(int argc, char** argv) {
    InteractiveStart start;
    for (int i = 1; i < argc; ++i) {
        // The scan goes on after --help or --version: the later of the two wins, and an unknown
        // option anywhere is still refused.
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            start.kind = InteractiveStart::Help;
        } else if (arg == "--version") {
            start.kind = InteractiveStart::Version;
        } else if (arg.starts_with('-')) {
            // Not DOS text: a guess at what it meant could print to a real printer.
            return {InteractiveStart::Refused, {}, std::string(arg)};
        }
    }
    if (start.kind == InteractiveStart::Run)
        start.device = outputDeviceName(joinCommandLine(argc, argv));
    return start;
}

} // namespace tagwell

// `tagwell print`: the command line of printing without screens.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tagwell {

// Adds the print subcommand; running it sets status to its exit status.
// words: the command line after the program name, as typed.
void addPrintCommand(CLI::App& cli, const std::vector<std::string>& words, int& status);

} // namespace tagwell

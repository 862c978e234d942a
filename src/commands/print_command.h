// `tagwell print`: the command line of printing without screens.
#pragma once

#include "commands/batch_print.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tagwell {

// Adds the print subcommand; running it sets status to its exit status.
// words: the command line after the program name, as typed.
void addPrintCommand(CLI::App& cli, const std::vector<std::string>& words, int& status);

// The options that tell the run, which tagwell preview takes too: count and
// serial wait here until takeRunOptions checks them into batch.
struct RunArguments {
    BatchOptions batch;
    long count = 1;
    std::optional<std::string> serial; // a whole number, checked
};

// Adds --count, --across, --merge, --serial, --serial-file and --from-row;
// the texts of the last two are the command's own.
void addRunOptions(CLI::App* sub, RunArguments& run, const std::string& serialFileText,
                   const std::string& fromRowText);

// Moves count and serial into batch; a count of 0 is a usage error.
void takeRunOptions(RunArguments& run);

} // namespace tagwell

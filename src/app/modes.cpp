/*
 * Decides whether the first word of the command line names a subcommand and, if so, runs it
 * through CLI11 and returns its exit status. An exact name is looked for first, then a near miss
 * by edit distance; when neither is found the result is empty and the interactive program can
 * start. The usage text is built from the same addModes() list, so a mode added there appears in
 * both.
 */
#include "app/modes.h"

#include "base/termination.h"
#include "commands/print_command.h"
#include "commands/render_command.h"
#include "textio/ascii.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

namespace tagwell {

namespace {

// Every mode adds its subcommand here, one line each; running it sets status.
void addModes(CLI::App& cli, const std::vector<std::string>& words, int& status) {
    addPrintCommand(cli, words, status);
    addPreviewCommand(cli, status);
    addRenderCommand(cli, status);
}

// Letters to insert, delete or change to make one word the other.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the distance table is enough: row[j] is the cost of turning the letters of a
    // taken so far into the first j of b, at the start j insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs the previous row's
            // value as its diagonal.
            std::size_t above = row[j];
            bool same = toLowerAscii(a[i - 1]) == toLowerAscii(b[j - 1]);
            // The cheapest of deleting, inserting or changing a letter, the last free when the two
            // match but for case: "prnt" to "print" costs 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The mode a bare first word was probably meant to be: within two letters.
std::optional<std::string> nearMode(const CLI::App& cli, std::string_view word) {
    // Options, paths and device names such as /OUT=PRN or LPT1: hold one of these characters and
    // are left to the interactive start.
    if (word.empty() || word.find_first_of("/-.:=") != std::string_view::npos) return std::nullopt;
    // The first mode within the limit wins, even if a later one is nearer. A name typed in another
    // case has distance 0, so it gets the hint too.
    for (const CLI::App* sub : cli.get_subcommands({}))
        if (editDistance(word, sub->get_name()) <= 2) return sub->get_name();
    return std::nullopt;
}

} // namespace

std::optional<int> runCommandLineMode(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    CLI::App cli("Designs and prints labels on a printer driven by control codes.", "tagwell");
    int status = 0;
    const std::vector<std::string> words(argv + 1, argv + argc);
    addModes(cli, words, status);
    CLI::App* mode = nullptr;
    for (CLI::App* sub : cli.get_subcommands({}))
        if (sub->get_name() == argv[1]) mode = sub;
    if (!mode) {
        // A typo would otherwise start the screens and empty the output file.
        if (auto meant = nearMode(cli, argv[1])) {
            std::cerr << "tagwell: " << argv[1] << " is not a mode; did you mean tagwell " << *meant
                      << "? (tagwell --help lists the modes)\n";
            return 2;
        }
        return std::nullopt;
    }
    try {
        // Success derives from ParseError in CLI11, so its handler must stay first, or --help
        // would end as a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e); // --help
    } catch (const CLI::ParseError& e) {
        std::cerr << "tagwell " << mode->get_name() << ": " << e.what() << "\n"
                  << "Try 'tagwell " << mode->get_name() << " --help'.\n";
        return 2;
    } catch (const TerminationRequested& t) {
        // Still reading its inputs: nothing has been written.
        std::cerr << "tagwell " << mode->get_name() << ": stopped by signal " << t.signal
                  << " while reading its inputs; nothing was written\n";
        return 128 + t.signal;
    }
    return status;
}

std::string commandLineModesUsage() {
    CLI::App cli("", "tagwell");
    int status = 0;
    addModes(cli, {}, status);
    std::string out;
    for (const CLI::App* sub : cli.get_subcommands({})) {
        std::string name = "tagwell " + sub->get_name() + " ...";
        // Pads the name to 24 columns, or by two blanks when it is longer, so that a description
        // never touches it.
        name.resize(std::max<std::size_t>(name.size() + 2, 24), ' ');
        out += "       " + name + sub->get_description() + "\n";
    }
    return out;
}

} // namespace tagwell

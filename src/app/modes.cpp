#include "app/modes.h"

#include "batch/print_command.h"
#include "render/render_command.h"
#include "textio/termination.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace tagwell {

namespace {

// Every mode adds its subcommand here, one line each; running it sets status.
void addModes(CLI::App& cli, const std::vector<std::string>& words, int& status) {
    addPrintCommand(cli, words, status);
    addPreviewCommand(cli, status);
    addRenderCommand(cli, status);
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
    if (!mode) return std::nullopt;
    try {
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
        name.resize(std::max<std::size_t>(name.size() + 2, 24), ' ');
        out += "       " + name + sub->get_description() + "\n";
    }
    return out;
}

} // namespace tagwell

// `tagwell render` and `tagwell preview`: a picture of the label stock, from a
// printed byte stream or from the run `tagwell print` would send.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tagwell {

// Add the two subcommands; running one sets status to its exit status.
void addRenderCommand(CLI::App& cli, int& status);
void addPreviewCommand(CLI::App& cli, int& status);

} // namespace tagwell

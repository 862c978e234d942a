// `tagwell preview` of a page printer's run: its pages drawn as PNG by the
// same drawing that makes its PDF, each label's edge outlined in grey.
#pragma once

#include "commands/run_inputs.h"

#include <filesystem>
#include <string>

namespace tagwell {

struct PageStock;

struct PagePreviewOptions {
    std::filesystem::path output; // page 1; page k is NAME-k.png beside it
    long rows = 3;                // the pages holding this many rows are drawn whole
    int dpi = 150;
    bool quiet = false; // no legend on standard output
    long fromRow = 1;
};

// Draws the pages; the exit status, the reason told on err after me.
int runPagePreview(RunInputs& in, const PageStock& stock, const PagePreviewOptions& options,
                   const std::string& me);

// Where page `page` (from 1) of the preview goes.
std::filesystem::path pagePicturePath(const std::filesystem::path& first, int page);

} // namespace tagwell

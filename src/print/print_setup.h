// Setting up a print run: count, save offer, merge directive, across, start.
#pragma once

#include "label/label_design.h"
#include "print/print_run.h"
#include "textio/text_reader.h"

#include <optional>

namespace tagwell {

class FieldEditor;

enum class SetupExit { Print, ResumeAtLastLine, ResumeAtFirstLine };

struct SetupResult {
    SetupExit exit = SetupExit::Print;
    std::optional<TextReader> mergeFile; // open when the run has a merge directive
};

SetupResult setUpPrintRun(FieldEditor& editor, LabelDesign& design, PrintRun& run);

} // namespace tagwell

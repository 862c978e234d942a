// Setting up a print run: count, save offer, merge directive, across, start.
#pragma once

#include "label/label_design.h"
#include "print/merge_reader.h"
#include "print/print_run.h"

#include <optional>
#include <string>

namespace tagwell {

class FieldEditor;

enum class SetupExit { Print, ResumeAtLastLine, ResumeAtFirstLine };

struct SetupResult {
    SetupExit exit = SetupExit::Print;
    std::optional<MergeFile> mergeFile; // open when the run has a merge directive
};

// The questions on the editor screen, the merge file, the labels across (1
// up to the stock's) and the start prompt. Print leaves the screen cleared
// with the interrupt notice.
SetupResult setUpPrintRun(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                          int stockAcross = 2);

// The across question for a stock of n labels across ("1-across labels or
// 2-across? " for two).
std::string acrossPrompt(int stockAcross);

} // namespace tagwell

// Setting up a print run: count, save offer, merge directive, across, start.
#pragma once

#include "label/label_design.h"
#include "print/merge_reader.h"
#include "print/print_run.h"

#include <optional>
#include <string>

namespace tagwell {

class FieldEditor;
struct PrinterProfile;

// ResumeRedrawn: the editor screen drawn anew (the set-up had cleared it).
enum class SetupExit { Print, ResumeAtLastLine, ResumeAtFirstLine, ResumeRedrawn };

struct SetupResult {
    SetupExit exit = SetupExit::Print;
    std::optional<MergeFile> mergeFile; // open when the run has a merge directive
};

// The questions on the editor screen, the merge file, the labels across (1
// up to the stock's) and the start prompt. Print leaves the screen cleared
// with the interrupt notice. With a profile, a run whose barcodes cannot
// all be made (the merge records read through once) is told before the
// start prompt and goes back into the editor; so is a serial number that
// would outgrow its field, with the choice to print anyway.
SetupResult setUpPrintRun(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                          int stockAcross = 2, const PrinterProfile* profile = nullptr);

// The across question for a stock of n labels across ("1-across labels or
// 2-across? " for two).
std::string acrossPrompt(int stockAcross);

} // namespace tagwell

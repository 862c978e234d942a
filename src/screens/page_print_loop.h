// The print loop of a page printer: sheets (or a roll's labels) need no
// alignment and no pause after the second row. The first page prints alone,
// as a job of its own, for the user to check its labels against the sheet;
// then the rest, a key press between two pages asking Continue or Abort.
#pragma once

#include "base/result.h"
#include "label/label_design.h"
#include "print/merge_reader.h"
#include "print/print_run.h"

#include <optional>

namespace tagwell {

class FieldEditor;
class OutputDevice;
struct PageStock;
struct PrinterProfile;

Status runPagePrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                        std::optional<MergeFile> mergeFile, const PrinterProfile& profile,
                        const PageStock& stock, OutputDevice& device);

// The title screen of a page printer: its name, and what printing does
// instead of the alignment (nothing is sent).
void runPageTitleScreen(FieldEditor& editor, const PrinterProfile& profile, const PageStock& stock);

} // namespace tagwell

// The print loop with its Continue/Abort question.
#pragma once

#include "base/result.h"
#include "label/label_design.h"
#include "print/merge_reader.h"
#include "print/print_run.h"

#include <optional>

namespace tagwell {

class FieldEditor;
class OutputDevice;
struct PrinterProfile;

// Prints the run row by row, reading a merge record before every pass; ends
// after the final reset, an abort, a refused line or an abandoned write, or
// (with the reason) when the merge file cannot be read: a record half read is
// not printed. The merge file is closed on every way out.
Status runPrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                    std::optional<MergeFile> mergeFile, const PrinterProfile& profile,
                    OutputDevice& device);

// "<1> Continue  <2> Abort ?  " at row 22; true for 1, false for 2.
bool askContinueOrAbort(FieldEditor& editor);

} // namespace tagwell

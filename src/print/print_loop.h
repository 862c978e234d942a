// The print loop with its Continue/Abort question.
#pragma once

#include "label/label_design.h"
#include "print/print_run.h"
#include "textio/text_reader.h"

#include <optional>

namespace tagwell {

class FieldEditor;
class OutputDevice;
struct PrinterProfile;

void runPrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                  std::optional<TextReader> mergeFile, const PrinterProfile& profile,
                  OutputDevice& device);

} // namespace tagwell

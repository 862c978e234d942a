// Where a run's merge records come from: the directive in the design's
// lines and the file it names.
#pragma once

#include "base/result.h"
#include "label/label_design.h"
#include "print/merge_reader.h"
#include "print/print_run.h"
#include "textio/char_table.h"

#include <string>

namespace tagwell {

// The first line of the design with a word that begins "%F=", read into a
// directive; directiveLine 0 when there is none. "%N", "%H" and "%A" are
// words of their own, "%L=" begins one.
MergeDirective findMergeDirective(const LabelDesign& design);

// The merge file, its name resolved as a save name is (drive, folders, case);
// on failure the text shown before "." ("NAMES.TXT not found", the empty
// name included).
Result<MergeFile> openMergeFile(const std::string& fileName, bool skipHeader = false,
                                const CharTable& table = CharTable::dos());

} // namespace tagwell

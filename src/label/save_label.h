// Saving the design, replacing the file atomically.
#pragma once

#include "base/result.h"
#include "label/label_design.h"
#include "textio/replace_file.h"

#include <string>

namespace tagwell {

// Writes the design to fileName (which may begin with a drive), replacing an
// existing file whose name matches without regard to case, atomically: the
// old file stays whole on any failure.
Status writeLabelFile(const std::string& fileName, const LabelDesign& design,
                      SaveFileOps& ops = realSaveFileOps());

} // namespace tagwell

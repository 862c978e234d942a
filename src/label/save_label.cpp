#include "label/save_label.h"

#include "label/drives.h"
#include "label/label_file.h"

namespace tagwell {

Status writeLabelFile(const std::string& fileName, const LabelDesign& design, SaveFileOps& ops) {
    // Replace the file that a case-blind look-up finds, under its own name.
    auto resolved = resolveTypedName(fileName, NameUse::Create, *design.table);
    if (!resolved) return fail(resolved.reason());
    return replaceFile(*resolved, labelFileBytes(design), ops);
}

} // namespace tagwell

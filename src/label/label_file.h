// Label files (*.LBL): reading, writing, and the save dialogue.
#pragma once

#include "label/label_design.h"

#include <filesystem>
#include <string>

namespace tagwell {

class FieldEditor;
class TextReader;

// Reads a label file into the design; on failure shows "Error in file.  Press
// Enter to continue." at row 23, column 20 and waits in a field of width 0.
// The name is matched without regard to case. Returns true when read whole.
bool readLabelFile(const std::string& fileName, LabelDesign& design, FieldEditor& editor);
// The reading rules alone: false on a failure, with the fields read so far stored.
bool readLabelText(TextReader& reader, LabelDesign& design);

// The file's bytes for the design.
std::string labelFileBytes(const LabelDesign& design);

} // namespace tagwell

// The main menu: load a label from a drive, go on with the design, or quit.
#pragma once

#include "label/label_design.h"

#include <string>

namespace tagwell {

class FieldEditor;

enum class MenuChoice { Quit, Edit };

// Quit on Esc at the menu prompt; Edit otherwise, after loading the chosen
// file into the design (or not). labelDrive ("" or "A:") is kept between visits.
MenuChoice runMainMenu(FieldEditor& editor, LabelDesign& design, std::string& labelDrive);

inline constexpr const char* kLabelFileError = "Error in file.  Press Enter to continue.";

// Reads a label file into the design; on failure shows "Error in file.  Press
// Enter to continue." at row 23, column 20 and waits in a field of width 0.
// The name may begin with a drive and is matched without regard to case.
// Returns true when the file was read whole.
bool readLabelFile(const std::string& fileName, LabelDesign& design, FieldEditor& editor);

} // namespace tagwell

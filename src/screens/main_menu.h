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

} // namespace tagwell

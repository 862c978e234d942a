// The main menu: load a label from a drive, go on with the design, or quit.
#pragma once

#include "label/label_design.h"

#include <string>

namespace tagwell {

class FieldEditor;

enum class MenuChoice { Quit, Edit };

MenuChoice runMainMenu(FieldEditor& editor, LabelDesign& design, std::string& labelDrive);

} // namespace tagwell

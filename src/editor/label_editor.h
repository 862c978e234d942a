// The editor screen and the line editing loop.
#pragma once

#include "label/label_design.h"

namespace tagwell {

class FieldEditor;
struct PrinterProfile;

enum class EditorEntry {
    Fresh,     // draw the editor screen, then ask the count or edit from line 1
    LastLine,  // resume at the pitch field of the last line, nothing redrawn
    FirstLine, // resume at the pitch field of line 1, nothing redrawn
};
enum class EditorExit { ToMenu, ToPrintSetup };

// Runs until the user leaves for the main menu (the screen cleared) or goes
// past the last line (the editor screen left as it is). Iterative: however
// often the user moves about, the stack does not grow.
EditorExit runLabelEditor(EditorEntry entry, FieldEditor& editor, LabelDesign& design,
                          const PrinterProfile& profile);

} // namespace tagwell

// The title screen and the label alignment procedure.
#pragma once

#include <string_view>

namespace tagwell {

class FieldEditor;
class OutputDevice;
struct PrinterProfile;

// Column where a printer name of this length starts on row 10: centred on
// column 40, or column 1 when it would start further left.
int printerNameColumn(std::string_view name);

// Draws the title screen and offers the alignment; returns when the main menu
// is to follow (also when the user gave up after a printer write error).
void runTitleScreen(FieldEditor& editor, const PrinterProfile& profile, OutputDevice& device);

} // namespace tagwell

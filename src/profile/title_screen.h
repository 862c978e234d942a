// The title screen and the label alignment procedure.
#pragma once

namespace tagwell {

class FieldEditor;
class OutputDevice;
struct PrinterProfile;

void runTitleScreen(FieldEditor& editor, const PrinterProfile& profile, OutputDevice& device);

} // namespace tagwell

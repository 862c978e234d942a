// Program-wide state, owned by the step loop and lent to the screens.
#pragma once

#include "console/screen_colors.h"
#include "device/output_device.h"
#include "fields/field_editor.h"
#include "label/label_design.h"
#include "page/page_stock.h"
#include "print/print_run.h"
#include "profile/printer_profile.h"

#include <optional>
#include <string>

namespace tagwell {

struct Session {
    const PrinterProfile& profile;
    OutputDevice& device;
    FieldEditor& editor;
    LabelDesign design;
    PrintRun run;
    std::string labelDrive;
    // A page printer's stock: its runs go out as PDF pages.
    std::optional<PageStock> pages;
};

// The colours of the profile, with the fallback for equal text and background.
ScreenColors screenColorsFor(const PrinterProfile& profile);

// Runs the chain of screens until the user quits.
void runApp(Session& session);

} // namespace tagwell

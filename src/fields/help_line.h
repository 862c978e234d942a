#pragma once

#include "console/console.h"
#include "console/screen_colors.h"

#include <string_view>

namespace tagwell {

// Prints a help line at the cursor, the text between bars alternately in the
// colour in effect and in highlightFg; ends with the normal colours set.
void printHelpLine(Console& console, const ScreenColors& colors, std::string_view text);

} // namespace tagwell

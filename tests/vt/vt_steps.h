// Steps of the VT tests: tagwell started on the VT, keys in the console's
// own sequences, and the screen the program's screens drew for the same
// keys as the yardstick for what the console must show.
#pragma once

#include "console/screen_model.h"
#include "vt_harness.h"

#include <string>
#include <string_view>

namespace tagwell::vt {

// tagwell in the workspace, printing to out.prn there.
VtLaunch tagwell(const Workspace& ws, bool trace = false);

// The bytes the Linux console sends for key text in the notation of the
// key scripts (<enter>, <home>, <f1>, <s-tab>, <a-k>...). Keys the console
// cannot tell from others by their bytes (Ctrl+Left...) throw.
std::string consoleBytes(std::string_view keyText);

// The screen tagwell's screens draw with the profile of the workspace for
// the key text, up to where they wait for the next key.
ScreenModel drawnFor(const Workspace& ws, std::string_view keyText);

// The attribute byte the console holds for DOS colours fg on bg.
inline std::uint8_t attr(int fg, int bg) {
    return static_cast<std::uint8_t>(fg | bg << 4);
}

// The VT shows the model cell by cell, font positions and attributes, with
// the cursor where the model has it (waits for it; names the cells that differ).
::testing::AssertionResult showsModel(Vt& vt, const ScreenModel& model);

} // namespace tagwell::vt

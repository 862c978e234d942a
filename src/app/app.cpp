/*
 * Drives the interactive program as a loop: a step names a screen, runScreen() runs it, and the
 * outcome goes to next(), which yields the following step or none to end. The screens borrow one
 * Session, so the design and print run filled in on one are there for the next. Whether the
 * session holds page stock decides which title screen and which print loop run.
 */
#include "app/session.h"

#include "app/chain.h"

#include "editor/label_editor.h"
#include "fields/error_prompt.h"
#include "screens/main_menu.h"
#include "screens/page_print_loop.h"
#include "screens/print_loop.h"
#include "screens/print_setup.h"
#include "screens/title_screen.h"

#include <optional>
#include <utility>

namespace tagwell {

ScreenColors screenColorsFor(const PrinterProfile& profile) {
    ScreenColors c{profile.normalFg, profile.normalBg, profile.highlightFg};
    // Text in its own background colour could not be read, so 4 on 4 becomes 7 on 0; the highlight
    // colour stays as given.
    if (c.normalFg == c.normalBg) {
        c.normalFg = 7;
        c.normalBg = 0;
    }
    return c;
}

namespace {

// Runs the screen a step names until the user leaves it.
Outcome runScreen(Session& s, Step step) {
    switch (step.screen) {
    case Screen::Title:
        // Sheets and a label printer's roll need no alignment.
        if (s.pages)
            runPageTitleScreen(s.editor, s.profile, *s.pages);
        else
            runTitleScreen(s.editor, s.profile, s.device);
        return TitleDone{};
    case Screen::Menu: return runMainMenu(s.editor, s.design, s.labelDrive);
    case Screen::Editor: return runLabelEditor(step.editorEntry, s.editor, s.design, s.profile);
    case Screen::PrintSetup:
        return setUpPrintRun(s.editor, s.design, s.run, s.profile.stock.across, &s.profile);
    case Screen::PrintLoop: break;
    }
    if (s.pages)
        return PrintDone{runPagePrintLoop(s.editor, s.design, s.run, std::move(step.mergeFile),
                                          s.profile, *s.pages, s.device)};
    return PrintDone{
        runPrintLoop(s.editor, s.design, s.run, std::move(step.mergeFile), s.profile, s.device)};
}

} // namespace

void runApp(Session& s) {
    s.device.setErrorHandler([&s](const std::string& reason) {
        return askRetry(s.editor, "Printer error: " + reason + ".", "Give up");
    });
    for (std::optional<Step> step = Step{Screen::Title}; step;)
        step = next(runScreen(s, std::move(*step)));
    // The handler refers to the session and its editor, so it is taken off before the caller
    // closes the device and leaves the screens.
    s.device.setErrorHandler(nullptr);
}

} // namespace tagwell

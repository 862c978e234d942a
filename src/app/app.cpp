#include "app/session.h"

#include "console/error_prompt.h"
#include "editor/label_editor.h"
#include "label/main_menu.h"
#include "print/print_loop.h"
#include "print/print_setup.h"
#include "profile/title_screen.h"

#include <optional>
#include <utility>

namespace tagwell {

ScreenColors screenColorsFor(const PrinterProfile& profile) {
    ScreenColors c{profile.normalFg, profile.normalBg, profile.highlightFg};
    if (c.normalFg == c.normalBg) {
        c.normalFg = 7;
        c.normalBg = 0;
    }
    return c;
}

namespace {

// The chain of screens, read in one place: each screen returns its outcome
// and only this loop knows what follows it, so the stack never grows.
enum class Screen { Title, Menu, Editor, PrintSetup, PrintLoop, Exit };

struct Step {
    Screen screen = Screen::Title;
    EditorEntry editorEntry = EditorEntry::Fresh;
};

class Chain {
  public:
    explicit Chain(Session& s) : s_(s) {}

    Step run(Step step) {
        switch (step.screen) {
        case Screen::Title: runTitleScreen(s_.editor, s_.profile, s_.device); return {Screen::Menu};
        case Screen::Menu:
            if (runMainMenu(s_.editor, s_.design, s_.labelDrive) == MenuChoice::Quit)
                return {Screen::Exit};
            return {Screen::Editor, EditorEntry::Fresh};
        case Screen::Editor:
            if (runLabelEditor(step.editorEntry, s_.editor, s_.design, s_.profile) ==
                EditorExit::ToMenu)
                return {Screen::Menu};
            return {Screen::PrintSetup};
        case Screen::PrintSetup: {
            SetupResult setup = setUpPrintRun(s_.editor, s_.design, s_.run);
            switch (setup.exit) {
            case SetupExit::ResumeAtLastLine: return {Screen::Editor, EditorEntry::LastLine};
            case SetupExit::ResumeAtFirstLine: return {Screen::Editor, EditorEntry::FirstLine};
            case SetupExit::Print:
                mergeFile_ = std::move(setup.mergeFile);
                return {Screen::PrintLoop};
            }
            return {Screen::Menu};
        }
        case Screen::PrintLoop:
            runPrintLoop(s_.editor, s_.design, s_.run, std::exchange(mergeFile_, std::nullopt),
                         s_.profile, s_.device);
            return {Screen::Menu};
        case Screen::Exit: break;
        }
        return {Screen::Exit};
    }

  private:
    Session& s_;
    std::optional<TextReader> mergeFile_; // from the set-up to the print loop
};

} // namespace

void runApp(Session& s) {
    s.device.setErrorHandler([&s](const std::string& reason) {
        return askRetry(s.editor, "Printer error: " + reason + ".", "Give up");
    });
    Chain chain(s);
    for (Step step{Screen::Title}; step.screen != Screen::Exit;)
        step = chain.run(step);
    s.device.setErrorHandler(nullptr);
}

} // namespace tagwell

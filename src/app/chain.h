// The chain of screens as data: each screen returns its own outcome and only
// next() knows what follows it, so no screen calls the next one.
#pragma once

#include "base/result.h"
#include "editor/label_editor.h"
#include "print/merge_reader.h"
#include "screens/main_menu.h"
#include "screens/print_setup.h"

#include <optional>
#include <variant>

namespace tagwell {

enum class Screen { Title, Menu, Editor, PrintSetup, PrintLoop };

// The screen to run and what it starts with.
struct Step {
    Screen screen = Screen::Title;
    EditorEntry editorEntry = EditorEntry::Fresh;
    std::optional<MergeFile> mergeFile = std::nullopt; // for the print loop, from the set-up
};

// The screens that end only one way.
struct TitleDone {};
struct PrintDone {
    Status mergeRead; // a failure when the merge file could not be read
};

// What a screen ended with; the alternative names the screen.
using Outcome = std::variant<TitleDone, MenuChoice, EditorExit, SetupResult, PrintDone>;

// The step that follows an outcome; none when the program ends.
std::optional<Step> next(Outcome outcome);

} // namespace tagwell

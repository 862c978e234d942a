/*
 * Maps the outcome of a screen to the step that follows it. There is one after() overload for each
 * alternative of Outcome, and next() lets std::visit pick by the one held; only Quit at the menu
 * gives no step.
 */
#include "app/chain.h"

#include <utility>

namespace tagwell {

namespace {

std::optional<Step> after(TitleDone) {
    return Step{Screen::Menu};
}

std::optional<Step> after(MenuChoice choice) {
    if (choice == MenuChoice::Quit) return std::nullopt;
    return Step{Screen::Editor, EditorEntry::Fresh};
}

std::optional<Step> after(EditorExit exit) {
    if (exit == EditorExit::ToMenu) return Step{Screen::Menu};
    return Step{Screen::PrintSetup};
}

std::optional<Step> after(SetupResult setup) {
    switch (setup.exit) {
    case SetupExit::ResumeAtLastLine: return Step{Screen::Editor, EditorEntry::LastLine};
    case SetupExit::ResumeAtFirstLine: return Step{Screen::Editor, EditorEntry::FirstLine};
    case SetupExit::ResumeRedrawn: return Step{Screen::Editor, EditorEntry::Fresh};
    case SetupExit::Print: break;
    }
    // The one step that carries a merge file, moved on from the set-up result to the print loop.
    return Step{Screen::PrintLoop, EditorEntry::Fresh, std::move(setup.mergeFile)};
}

std::optional<Step> after(const PrintDone&) {
    return Step{Screen::Menu};
}

} // namespace

std::optional<Step> next(Outcome outcome) {
    return std::visit([](auto o) { return after(std::move(o)); }, std::move(outcome));
}

} // namespace tagwell

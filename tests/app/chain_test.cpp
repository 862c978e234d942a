/*
 * Checks next(), which turns the outcome of one screen into the step that follows, or into nothing
 * when the program ends. A table pairs outcomes with the screen and editor entry they lead to. A
 * second test passes in a set-up result carrying a merge file and reads a record from it in the
 * resulting step.
 */
#include "app/chain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tagwell {
namespace {

SetupResult setup(SetupExit exit) {
    SetupResult r;
    r.exit = exit;
    return r;
}

// Every outcome of every screen, and the step it leads to.
TEST(Chain, EveryOutcomeLeadsToItsStep) {
    struct Case {
        const char* name;
        Outcome outcome;
        std::optional<Screen> screen; // none: the program ends
        EditorEntry entry;
    };
    Case cases[] = {
        {"title", TitleDone{}, Screen::Menu, EditorEntry::Fresh},
        {"menu quit", MenuChoice::Quit, std::nullopt, EditorEntry::Fresh},
        {"menu edit", MenuChoice::Edit, Screen::Editor, EditorEntry::Fresh},
        {"editor to menu", EditorExit::ToMenu, Screen::Menu, EditorEntry::Fresh},
        {"editor past last line", EditorExit::ToPrintSetup, Screen::PrintSetup, EditorEntry::Fresh},
        {"set-up print", setup(SetupExit::Print), Screen::PrintLoop, EditorEntry::Fresh},
        {"set-up back to last line", setup(SetupExit::ResumeAtLastLine), Screen::Editor,
         EditorEntry::LastLine},
        {"set-up back to first line", setup(SetupExit::ResumeAtFirstLine), Screen::Editor,
         EditorEntry::FirstLine},
        {"print loop", PrintDone{}, Screen::Menu, EditorEntry::Fresh},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome is moved out of the table, hence the non-const loop reference; c.outcome
        // must not be read after this.
        std::optional<Step> step = next(std::move(c.outcome));
        ASSERT_EQ(step.has_value(), c.screen.has_value());
        // The assertion above has shown both sides empty here, so *c.screen is not read.
        if (!step) continue;
        EXPECT_EQ(step->screen, *c.screen);
        EXPECT_EQ(step->editorEntry, c.entry);
        EXPECT_FALSE(step->mergeFile);
    }
}

TEST(Chain, MergeFileGoesFromTheSetUpToThePrintLoop) {
    SetupResult r = setup(SetupExit::Print);
    r.mergeFile = MergeFile::fromText("SMITH\r\n", MergeFormat::Lines);
    std::optional<Step> step = next(std::move(r));
    ASSERT_TRUE(step && step->mergeFile);
    EXPECT_EQ(step->screen, Screen::PrintLoop);
    // Reading a record shows that the file arrived usable, not merely present.
    EXPECT_EQ(step->mergeFile->readRecord(false, 1, 12).lines, std::vector<std::string>{"SMITH"});
}

} // namespace
} // namespace tagwell

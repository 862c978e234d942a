#include "screens/save_dialog.h"

#include "fields/field_editor.h"
#include "label/label_file.h"
#include "save_support.h"
#include "temp_dir.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tagwell {
namespace {

using test::entries;
using test::FailingOps;
using test::readFile;
using test::sampleDesign;
using test::TempDir;
using test::writeFile;

struct Dialog {
    VirtualConsole console;
    FieldEditor editor{console, ScreenColors{}, CursorLines::colour()};
    std::string row(int r, int col, int len) const { return console.screen().text(r, col, len); }
};

TEST(SaveLabelDialog, FileNameRules) {
    struct Case {
        const char* keys;
        const char* file;
        const char* answer;
    } cases[] = {
        {"my.label<enter>", "MY.LBL", "MY.LABEL"},
        {"X.Y.Z<enter>", "X.LBL", "X.Y.Z"},
        {".LABEL<enter>", ".LBL", ".LABEL"},
        {"NAME<enter>", "NAME.LBL", "NAME"},
        // Empty answers and navigation keys ask again.
        {"<enter><esc>A<tab>B<up>C<enter>", "C.LBL", "C"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Dialog d;
        d.console.type(c.keys);
        saveLabelDialog(d.editor, sampleDesign());
        EXPECT_EQ(entries(), std::set<std::string>{c.file}) << c.keys;
        EXPECT_EQ(readFile(c.file), labelFileBytes(sampleDesign())) << c.keys;
        std::string answer = c.answer;
        answer.resize(20, ' ');
        EXPECT_EQ(d.row(21, 30, 41), "Filename: " + answer + "  ...saving") << c.keys;
        EXPECT_EQ(d.console.cursorRow(), 22);
        EXPECT_EQ(d.console.cursorCol(), 1);
        EXPECT_EQ(d.console.pendingKeys(), 0u);
    }
}

TEST(SaveLabelDialog, ReplacesAnExistingLowerCaseName) {
    TempDir dir;
    writeFile("my.lbl", "old");
    Dialog d;
    d.console.type("MY<enter>");
    saveLabelDialog(d.editor, sampleDesign());
    EXPECT_EQ(entries(), std::set<std::string>{"my.lbl"});
    EXPECT_EQ(readFile("my.lbl"), labelFileBytes(sampleDesign()));
}

TEST(SaveLabelDialog, AFailedSaveSaysWhyAndAsksAgain) {
    TempDir dir;
    writeFile("OLD.LBL", "old");
    Dialog d;
    FailingOps ops;
    ops.failAt = 3; // the write of the second attempt; the first fails for real
    d.console.type("NODIR/X<enter>OLD<enter>OLD<enter>");
    // What rows 21 and 22 show whenever a key is read.
    std::vector<std::string> shown;
    d.console.onKeyRead([&] { shown.push_back(d.row(21, 30, 41) + "|" + d.row(22, 30, 50)); });
    saveLabelDialog(d.editor, sampleDesign(), ops);

    auto blanks = [](std::size_t n) { return std::string(n, ' '); };
    auto asked = [&](std::string message) {
        // A fresh empty field, no "...saving" left, the reason below.
        std::string screen =
            "Filename: " + blanks(31) + "|" + message + blanks(50 - message.size());
        return std::find(shown.begin(), shown.end(), screen) != shown.end();
    };
    EXPECT_TRUE(asked("Label not saved: no folder NODIR"));
    EXPECT_TRUE(asked("Label not saved: OLD.LBL: injected failure"));
    EXPECT_EQ(readFile("OLD.LBL"), labelFileBytes(sampleDesign()));
    EXPECT_EQ(entries(), std::set<std::string>{"OLD.LBL"});
    EXPECT_EQ(d.row(22, 1, 80), blanks(80)); // the message goes once the label is saved
    EXPECT_EQ(d.console.pendingKeys(), 0u);
}

// A failure after the name was cut to 8 characters says so below the reason.
TEST(SaveLabelDialog, AFailureOfACutNameSaysNamesKeepEightCharacters) {
    TempDir dir;
    Dialog d;
    d.console.type("NODIR/CUSTOMER-ADDRESS<enter>NODIR/X<enter>CUSTOMER-ADDRESS<enter>");
    std::vector<std::string> notes;
    d.console.onKeyRead([&] { notes.push_back(d.row(23, 30, 50)); });
    EXPECT_EQ(saveLabelDialog(d.editor, sampleDesign()), "CUSTOMER.LBL");
    auto shown = [&](const std::string& note) {
        return std::count(notes.begin(), notes.end(), note + std::string(50 - note.size(), ' '));
    };
    EXPECT_GT(shown("(Names keep 8 characters, as on DOS.)"), 0);
    EXPECT_GT(shown(""), 0) << "a name that was not cut shows no note";
    EXPECT_EQ(d.row(23, 1, 80), std::string(80, ' ')) << "the note goes once the label is saved";
}

// A name that cannot be saved must not trap the user: after a failure, Esc
// goes on without saving, and the message line says so.
TEST(SaveLabelDialog, EscAfterAFailureGoesOnWithoutSaving) {
    TempDir dir;
    Dialog d;
    d.console.type("<esc>NODIR/X<enter><esc>");
    EXPECT_EQ(saveLabelDialog(d.editor, sampleDesign()), "");
    EXPECT_EQ(d.row(22, 30, 45), "Label not saved; printing goes on without it.");
    EXPECT_EQ(d.console.pendingKeys(), 0u);
    EXPECT_TRUE(entries().empty());

    Dialog saved;
    saved.console.type("NAME<enter>");
    EXPECT_EQ(saveLabelDialog(saved.editor, sampleDesign()), "NAME.LBL");
}

} // namespace
} // namespace tagwell

#include "label/save_label.h"

#include "console/field_editor.h"
#include "console/virtual_console.h"
#include "label/label_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The real operations, with the failAt-th call failing instead of running.
struct FailingOps : SaveFileOps {
    int failAt = 0;
    int calls = 0;
    SaveFileOps& real = realSaveFileOps();

    bool failsNow() { return ++calls == failAt; }
    std::string createTemp(const fs::path& dir, fs::path& temp, int& fd) override {
        return failsNow() ? "injected failure" : real.createTemp(dir, temp, fd);
    }
    std::string write(int fd, std::string_view bytes) override {
        return failsNow() ? "injected failure" : real.write(fd, bytes);
    }
    std::string copyMode(const fs::path& from, int fd) override {
        return failsNow() ? "injected failure" : real.copyMode(from, fd);
    }
    std::string syncAndClose(int fd) override {
        if (!failsNow()) return real.syncAndClose(fd);
        real.syncAndClose(fd); // the descriptor is closed whatever the outcome
        return "injected failure";
    }
    std::string rename(const fs::path& from, const fs::path& to) override {
        return failsNow() ? "injected failure" : real.rename(from, to);
    }
    void discard(int fd, const fs::path& temp) override { real.discard(fd, temp); }
};

std::set<std::string> entries(const fs::path& dir = ".") {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

LabelDesign sampleDesign() {
    LabelDesign d;
    d.lineCount = 5;
    for (int n = 1; n <= 5; ++n)
        d.line(n) = {"1", "Y", "", "line " + std::to_string(n)};
    return d;
}

TEST(WriteLabelFile, EveryFailureLeavesTheOldFileWholeAndNoTemporaryFile) {
    const LabelDesign design = sampleDesign();
    const std::string old = " 1 \r\n\"2\",\"N\",\"\"\r\nthe old label\r\n";
    int failures = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 20) << "the save never completed";
        TempDir dir;
        writeFile("OLD.LBL", old);
        ::chmod("OLD.LBL", 0640);
        FailingOps ops;
        ops.failAt = n;
        std::string reason = writeLabelFile("OLD.LBL", design, ops);
        EXPECT_EQ(entries(), std::set<std::string>{"OLD.LBL"}) << "failing call " << n;
        EXPECT_EQ(modeOf("OLD.LBL"), 0640u) << "failing call " << n;
        if (reason.empty()) {
            EXPECT_EQ(readFile("OLD.LBL"), labelFileBytes(design));
            break;
        }
        ++failures;
        EXPECT_EQ(reason, "OLD.LBL: injected failure");
        EXPECT_EQ(readFile("OLD.LBL"), old) << "failing call " << n;
    }
    EXPECT_GE(failures, 4);
}

TEST(WriteLabelFile, NamesDrivesAndNewFiles) {
    TempDir dir;
    fs::create_directory("q");
    ::setenv("TAGWELL_DRIVE_Q", (dir.path / "q").c_str(), 1);
    ::unsetenv("TAGWELL_DRIVE_Z");
    const LabelDesign design = sampleDesign();

    writeFile("mixed.Lbl", "old");
    EXPECT_EQ(writeLabelFile("MIXED.LBL", design), "");
    EXPECT_EQ(readFile("mixed.Lbl"), labelFileBytes(design)); // replaced under its own name

    EXPECT_EQ(writeLabelFile("Q:NEW.LBL", design), "");
    EXPECT_EQ(readFile("q/NEW.LBL"), labelFileBytes(design));
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf("q/NEW.LBL"), 0666u & ~static_cast<unsigned>(mask)); // as any new file

    EXPECT_EQ(writeLabelFile("Z:NEW.LBL", design), "TAGWELL_DRIVE_Z is not set");
    EXPECT_EQ(writeLabelFile("NODIR/NEW.LBL", design), "no folder NODIR");
    EXPECT_EQ(entries(), (std::set<std::string>{"mixed.Lbl", "q"}));
    EXPECT_EQ(entries("q"), std::set<std::string>{"NEW.LBL"});
    ::unsetenv("TAGWELL_DRIVE_Q");
}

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

} // namespace
} // namespace tagwell

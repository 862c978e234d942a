#include "label/save_label.h"

#include "fields/field_editor.h"
#include "label/label_file.h"
#include "temp_dir.h"
#include "virtual_console.h"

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

// Why a save failed; "" when it did not.
std::string reasonOf(const Status& saved) {
    return saved ? std::string() : saved.reason();
}

// The real operations, with the failAt-th call failing instead of running.
struct FailingOps : SaveFileOps {
    int failAt = 0;
    int calls = 0;
    SaveFileOps& real = realSaveFileOps();

    bool failsNow() { return ++calls == failAt; }
    Result<TempFile> createTemp(const fs::path& dir) override {
        if (failsNow()) return fail("injected failure");
        return real.createTemp(dir);
    }
    Status write(int fd, std::string_view bytes) override {
        return failsNow() ? fail("injected failure") : real.write(fd, bytes);
    }
    Status copyOwnerAndMode(const fs::path& from, int fd) override {
        return failsNow() ? fail("injected failure") : real.copyOwnerAndMode(from, fd);
    }
    Status syncAndClose(UniqueFd fd) override {
        if (!failsNow()) return real.syncAndClose(std::move(fd));
        return fail("injected failure"); // the descriptor closes with its owner
    }
    Status rename(const fs::path& from, const fs::path& to) override {
        return failsNow() ? fail("injected failure") : real.rename(from, to);
    }
    void discard(const fs::path& temp) override { real.discard(temp); }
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
        std::string reason = reasonOf(writeLabelFile("OLD.LBL", design, ops));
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
    EXPECT_EQ(reasonOf(writeLabelFile("MIXED.LBL", design)), "");
    EXPECT_EQ(readFile("mixed.Lbl"), labelFileBytes(design)); // replaced under its own name

    EXPECT_EQ(reasonOf(writeLabelFile("Q:NEW.LBL", design)), "");
    EXPECT_EQ(readFile("q/NEW.LBL"), labelFileBytes(design));
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf("q/NEW.LBL"), 0666u & ~static_cast<unsigned>(mask)); // as any new file

    EXPECT_EQ(reasonOf(writeLabelFile("Z:NEW.LBL", design)), "TAGWELL_DRIVE_Z is not set");
    EXPECT_EQ(reasonOf(writeLabelFile("NODIR/NEW.LBL", design)), "no folder NODIR");
    EXPECT_EQ(entries(), (std::set<std::string>{"mixed.Lbl", "q"}));
    EXPECT_EQ(entries("q"), std::set<std::string>{"NEW.LBL"});
    ::unsetenv("TAGWELL_DRIVE_Q");
}

// A link stays a link: the file it names gets the new label, in its own
// folder; owner and group stay, setuid and setgid do not; a file without
// write permission is left alone.
TEST(WriteLabelFile, LinksPermissionsAndReadOnlyFiles) {
    TempDir dir;
    const LabelDesign design = sampleDesign();
    fs::create_directory("real");
    writeFile("real/TARGET.LBL", "old");
    ::chmod("real/TARGET.LBL", 06754);
    fs::create_symlink("real/TARGET.LBL", "LINK.LBL");
    EXPECT_EQ(reasonOf(writeLabelFile("LINK.LBL", design)), "");
    EXPECT_TRUE(fs::is_symlink("LINK.LBL"));
    EXPECT_EQ(readFile("real/TARGET.LBL"), labelFileBytes(design));
    EXPECT_EQ(modeOf("real/TARGET.LBL"), 0754u);
    EXPECT_EQ(entries(), (std::set<std::string>{"LINK.LBL", "real"})) << "the link was replaced";
    EXPECT_EQ(entries("real"), std::set<std::string>{"TARGET.LBL"});

    // The owner and group of the old file, as far as the user may give them:
    // root any, anyone else one of their groups.
    writeFile("OWNED.LBL", "old");
    gid_t groups[64];
    int n = ::getgroups(64, groups);
    uid_t owner = ::getuid() == 0 ? 1234 : ::getuid();
    gid_t group = ::getuid() == 0 ? 1234 : (n > 0 ? groups[n - 1] : ::getgid());
    ASSERT_EQ(::chown("OWNED.LBL", owner, group), 0);
    EXPECT_EQ(reasonOf(writeLabelFile("OWNED.LBL", design)), "");
    struct stat st {};
    ::stat("OWNED.LBL", &st);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);

    writeFile("FIXED.LBL", "old");
    ::chmod("FIXED.LBL", 0444);
    EXPECT_EQ(reasonOf(writeLabelFile("FIXED.LBL", design)), "FIXED.LBL is read-only");
    EXPECT_EQ(readFile("FIXED.LBL"), "old");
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

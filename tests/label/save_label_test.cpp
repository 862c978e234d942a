/*
 * Checks that saving a label replaces a file completely or leaves it as it was. One test makes the
 * file operations fail one after another through FailingOps; the others use the real ones to check
 * name lookup, drive letters, links, ownership and permissions. File names are relative to the
 * TempDir, so each test needs one alive before it touches a file.
 */
#include "label/save_label.h"

#include "label/label_file.h"
#include "save_support.h"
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
using test::entries;
using test::FailingOps;
using test::readFile;
using test::sampleDesign;
using test::TempDir;
using test::writeFile;

// Why a save failed; "" when it did not.
std::string reasonOf(const Status& saved) {
    // A Status is true when the save succeeded, and only a failed one is asked for its reason.
    return saved ? std::string() : saved.reason();
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask drops the file type and keeps the permissions together with setuid, setgid and the
    // sticky bit.
    return st.st_mode & 07777;
}

TEST(WriteLabelFile, EveryFailureLeavesTheOldFileWholeAndNoTemporaryFile) {
    const LabelDesign design = sampleDesign();
    const std::string old = " 1 \r\n\"2\",\"N\",\"\"\r\nthe old label\r\n";
    int failures = 0;
    // Round n makes call n fail, in a fresh folder. If a save made five calls, rounds 1 to 5 would
    // fail and round 6 would complete and end the loop. The limit of 20 stops a save that fails
    // every time.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 20) << "the save never completed";
        TempDir dir;
        writeFile("OLD.LBL", old);
        ::chmod("OLD.LBL", 0640);
        FailingOps ops;
        ops.failAt = n;
        std::string reason = reasonOf(writeLabelFile("OLD.LBL", design, ops));
        // Checked before the outcome is known, because neither a failed nor a completed save may
        // leave a second file or change the mode.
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
    // Guards against a loop that ends early because the injected failures did not reach the save.
    EXPECT_GE(failures, 4);
}

TEST(WriteLabelFile, NamesDrivesAndNewFiles) {
    TempDir dir;
    fs::create_directory("q");
    ::setenv("TAGWELL_DRIVE_Q", (dir.path / "q").c_str(), 1);
    ::unsetenv("TAGWELL_DRIVE_Z");
    const LabelDesign design = sampleDesign();

    writeFile("mixed.Lbl", "old");
    // The name is matched without regard to case. The listing further down shows that no second
    // file MIXED.LBL appeared.
    EXPECT_EQ(reasonOf(writeLabelFile("MIXED.LBL", design)), "");
    EXPECT_EQ(readFile("mixed.Lbl"), labelFileBytes(design)); // replaced under its own name

    EXPECT_EQ(reasonOf(writeLabelFile("Q:NEW.LBL", design)), "");
    EXPECT_EQ(readFile("q/NEW.LBL"), labelFileBytes(design));
    // umask can only be read by setting it, so the old value is put back at once. With a mask of
    // 022 the new file must have mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf("q/NEW.LBL"), 0666u & ~static_cast<unsigned>(mask)); // as any new file

    EXPECT_EQ(reasonOf(writeLabelFile("Z:NEW.LBL", design)), "TAGWELL_DRIVE_Z is not set");
    EXPECT_EQ(reasonOf(writeLabelFile("NODIR/NEW.LBL", design)), "no folder NODIR");
    // The two refused saves must not have created a file or the folder NODIR.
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
    // 06754 without setuid and setgid is 0754.
    EXPECT_EQ(modeOf("real/TARGET.LBL"), 0754u);
    EXPECT_EQ(entries(), (std::set<std::string>{"LINK.LBL", "real"})) << "the link was replaced";
    EXPECT_EQ(entries("real"), std::set<std::string>{"TARGET.LBL"});

    // The owner and group of the old file, as far as the user may give them:
    // root any, anyone else one of their groups.
    writeFile("OWNED.LBL", "old");
    gid_t groups[64];
    int n = ::getgroups(64, groups);
    uid_t owner = ::getuid() == 0 ? 1234 : ::getuid();
    // getgroups gives -1 when there are more than 64 groups, and 0 when there are none; both fall
    // back to the user's own group.
    gid_t group = ::getuid() == 0 ? 1234 : (n > 0 ? groups[n - 1] : ::getgid());
    ASSERT_EQ(::chown("OWNED.LBL", owner, group), 0);
    EXPECT_EQ(reasonOf(writeLabelFile("OWNED.LBL", design)), "");
    struct stat st {};
    ::stat("OWNED.LBL", &st);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);

    writeFile("FIXED.LBL", "old");
    ::chmod("FIXED.LBL", 0444);
    // The refusal has to hold for root as well, whom the system would let write despite mode 0444.
    EXPECT_EQ(reasonOf(writeLabelFile("FIXED.LBL", design)), "FIXED.LBL is read-only");
    EXPECT_EQ(readFile("FIXED.LBL"), "old");
}

} // namespace
} // namespace tagwell

/*
 * Checks how names written the DOS way become paths on a POSIX file system. Drive letters are
 * looked up in environment variables, which belong to the whole process, so a test that maps a
 * drive clears it again at its end. Names typed by a user are also matched against real folders
 * below a temporary directory.
 */
#include "label/drives.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell {
namespace {

// Gives Q a folder and makes sure Z has none, whatever the environment held before. The object
// must outlive the calls that depend on it.
struct DriveEnv {
    DriveEnv() {
        ::setenv("TAGWELL_DRIVE_Q", "/mnt/q", 1);
        ::unsetenv("TAGWELL_DRIVE_Z");
    }
    ~DriveEnv() { ::unsetenv("TAGWELL_DRIVE_Q"); }
};

TEST(Drives, NamesResolveThroughTheirDrive) {
    DriveEnv env;
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"NAME.LBL", "NAME.LBL"},
        {"Q:NAME.lbl", "/mnt/q/NAME.lbl"},
        {"q:NAME.lbl", "/mnt/q/NAME.lbl"},
        {"Q:\\SUB\\NAME.LBL", "/mnt/q/SUB/NAME.LBL"}, // the top of the drive, not of the system
        {"SUB\\NAME.LBL", "SUB/NAME.LBL"},
        {"Z:NAME.LBL", std::nullopt}, // not mapped
        {"1:NAME.LBL", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveDrivePath(c.name), c.path) << c.name;
    // An empty drive means the current folder. A letter without a mapping and text that is no
    // drive at all, such as QQ, give nullopt.
    EXPECT_EQ(driveDirectory(""), std::filesystem::path("."));
    EXPECT_EQ(driveDirectory("Q:"), std::filesystem::path("/mnt/q"));
    EXPECT_EQ(driveDirectory("Z:"), std::nullopt);
    EXPECT_EQ(driveDirectory("QQ"), std::nullopt);
}

TEST(Drives, TypedNamesFindFoldersAndFilesWithoutRegardToCase) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories("mylabels/Old");
    fs::create_directories("data");
    test::writeFile("mylabels/test.lbl", "");
    test::writeFile("mylabels/Old/M\xC3\xBCller.lbl", ""); // UTF-8 on disk
    test::writeFile("data/names.txt", "");
    ::setenv("TAGWELL_DRIVE_A", (dir.path / "data").c_str(), 1);
    ::unsetenv("TAGWELL_DRIVE_Z");
    // Open needs an existing file, while Create accepts a new last part and keeps its typed case:
    // MYLABELS/NEW.LBL becomes mylabels/NEW.LBL. The folder must exist for both. Typed bytes are
    // CP437, so 0x9A finds the lower-case UTF-8 letter on disk.
    struct Case {
        const char* typed;
        NameUse use;
        std::string path; // or the reason
        bool ok;
    } cases[] = {
        {"MYLABELS/TEST.LBL", NameUse::Open, "mylabels/test.lbl", true},
        {"MYLABELS\\TEST.LBL", NameUse::Create, "mylabels/test.lbl", true},
        {"mylabels/OLD/M\x9ALLER.LBL", NameUse::Open, "mylabels/Old/M\xC3\xBCller.lbl", true},
        {"A:NAMES.TXT", NameUse::Open, (dir.path / "data/names.txt").string(), true},
        {"A:\\NAMES.TXT", NameUse::Open, (dir.path / "data/names.txt").string(), true},
        {"MYLABELS/NEW.LBL", NameUse::Create, "mylabels/NEW.LBL", true},
        {"MYLABELS/\x81.LBL", NameUse::Create, "mylabels/\xC3\xBC.LBL", true},
        {"MYLABELS/NEW.LBL", NameUse::Open, "mylabels/NEW.LBL not found", false},
        {"NOSUCH/TEST.LBL", NameUse::Create, "no folder NOSUCH", false},
        {"mylabels/nosuch/X", NameUse::Open, "no folder mylabels/nosuch", false},
        {"Z:NAMES.TXT", NameUse::Open, "TAGWELL_DRIVE_Z is not set", false},
        {"", NameUse::Open, " not found", false},
        {"MYLABELS/", NameUse::Create, "MYLABELS/: no file name", false},
    };
    for (const auto& c : cases) {
        auto got = resolveTypedName(c.typed, c.use);
        // A mismatch has to stop the test here, because the next line picks the path or the reason
        // by the expected outcome.
        ASSERT_EQ(got.ok(), c.ok) << c.typed;
        EXPECT_EQ(c.ok ? got->string() : got.reason(), c.path) << c.typed;
    }
    ::unsetenv("TAGWELL_DRIVE_A");
}

TEST(Drives, SaveNamesKeepEightCharactersOfTheBaseName) {
    struct Case {
        const char* answer;
        const char* name;
        bool cut; // letters of the base name dropped, not an extension
    } cases[] = {
        {"CUSTOMER-ADDRESS", "CUSTOMER.LBL", true},
        {"CUSTOMER", "CUSTOMER.LBL", false},
        {"MY.LABEL", "MY.LBL", false},
        {"X.Y.Z", "X.LBL", false},
        {".HIDDEN", ".LBL", false},
        {"A:LONGERNAME", "A:LONGERNA.LBL", true},
        {"MY.DIR/CUSTOMER-ADDRESS", "MY.DIR/CUSTOMER.LBL", true},
        {"LONG-DIRECTORY/NAME", "LONG-DIRECTORY/NAME.LBL", false},
        {"A:\\SUB\\NAME", "A:\\SUB\\NAME.LBL", false},
    };
    // The base name ends at its first dot and then keeps 8 characters: the 16 of CUSTOMER-ADDRESS
    // become CUSTOMER, which counts as cut, while MY.LABEL becomes MY and does not. Dots and
    // length of a folder name play no part.
    for (const auto& c : cases) {
        EXPECT_EQ(labelSaveName(c.answer), c.name) << c.answer;
        EXPECT_EQ(saveNameIsCut(c.answer), c.cut) << c.answer;
    }
}

} // namespace
} // namespace tagwell

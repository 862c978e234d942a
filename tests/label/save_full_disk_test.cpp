// Saving onto a file system that is really full: a tiny tmpfs where the
// machine lets the tests mount one.
#include "label/label_file.h"
#include "label/save_label.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace tagwell {
namespace {

TEST(SaveOnAFullDisk, TheOldFileSurvivesAndNoTemporaryFileIsLeft) {
    test::TempDir dir;
    std::filesystem::create_directory("small");
    if (::geteuid() != 0 || ::mount("tmpfs", "small", "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        ~Unmount() { ::umount2("small", MNT_DETACH); }
    } unmount;

    LabelDesign old;
    old.lineCount = 5;
    for (int i = 1; i <= 5; ++i)
        old.line(i) = {"1", "Y", "", "old line " + std::to_string(i)};
    ASSERT_TRUE(writeLabelFile("small/KEEP.LBL", old));
    std::string before = test::readFile("small/KEEP.LBL");
    // Fill what is left of the file system.
    test::writeFile("small/filler", std::string(64 * 1024, 'x'));

    LabelDesign big = old;
    big.line(1).text = std::string(60 * 1024, 'y');
    EXPECT_FALSE(writeLabelFile("small/KEEP.LBL", big));
    EXPECT_EQ(test::readFile("small/KEEP.LBL"), before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("small"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KEEP.LBL", "filler"}));
}

} // namespace
} // namespace tagwell

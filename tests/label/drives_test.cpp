#include "label/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell {
namespace {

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
    EXPECT_EQ(driveDirectory(""), std::filesystem::path("."));
    EXPECT_EQ(driveDirectory("Q:"), std::filesystem::path("/mnt/q"));
    EXPECT_EQ(driveDirectory("Z:"), std::nullopt);
    EXPECT_EQ(driveDirectory("QQ"), std::nullopt);
}

} // namespace
} // namespace tagwell

#include "profile/bundled_profiles.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

// A profile that does not load is listed with its reason; the others still
// show, in name order, files that are not profiles are left out, and the
// example to copy is one that loads.
TEST(BundledProfiles, ListsEachProfileWithItsPrinter) {
    test::TempDir dir;
    const auto examples = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";
    std::filesystem::copy_file(examples / "plain.cfg", dir.path / "plain.cfg");
    std::filesystem::copy_file(examples / "epson-fx-9pin.cfg", dir.path / "b-epson.cfg");
    test::writeFile(dir.path / "a-short.cfg", "Short printer\r\n7\r\n");
    test::writeFile(dir.path / "README", "not a profile\n");

    std::string list = listBundledProfiles(dir.path);
    auto shortAt = list.find("\n  a-short.cfg ");
    auto epsonAt = list.find("\n  b-epson.cfg             Epson FX/LX 9-pin (ESC/P)\n");
    auto plainAt = list.find("\n  plain.cfg               Plain text (no control codes)\n");
    ASSERT_NE(shortAt, std::string::npos) << list;
    ASSERT_NE(epsonAt, std::string::npos) << list;
    ASSERT_NE(plainAt, std::string::npos) << list;
    EXPECT_LT(shortAt, epsonAt);
    EXPECT_LT(epsonAt, plainAt);
    EXPECT_NE(list.find("(cannot be read: ", shortAt), std::string::npos) << list;
    EXPECT_EQ(list.find("README"), std::string::npos) << list;
    EXPECT_NE(list.find("cp " + (dir.path / "b-epson.cfg").string() + " tagwell.cfg"),
              std::string::npos)
        << list;
}

TEST(BundledProfiles, EmptyOrMissingDirectorySaysSo) {
    test::TempDir dir;
    EXPECT_EQ(listBundledProfiles(dir.path), "No bundled profiles in " + dir.path.string() + "\n");
    EXPECT_EQ(listBundledProfiles(dir.path / "none"),
              "No bundled profiles in " + (dir.path / "none").string() + "\n");
}

} // namespace
} // namespace tagwell

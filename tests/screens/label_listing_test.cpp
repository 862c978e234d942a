/*
 * Checks how label files are found by name, laid out in rows of cells, and put on the screen. The
 * names are either files written into a temporary directory or made by numbered(), so the layout
 * can be tested without a file system. The tests follow the names from the directory, through the
 * rows, to the finished console picture.
 */
#include "screens/label_listing.h"

#include "temp_dir.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell {
namespace {

std::vector<std::string> numbered(int count, const std::string& prefix = "F") {
    std::vector<std::string> names;
    // The zeros keep numeric order and name order the same. A count over 999 would make the
    // unsigned 3 - n.size() wrap round.
    for (int k = 1; k <= count; ++k) {
        std::string n = std::to_string(k);
        names.push_back(prefix + std::string(3 - n.size(), '0') + n + ".LBL");
    }
    return names;
}

// The expected order ignores case as well: b.lbl stands before the name with the capital M, which
// byte order would put first.
TEST(LabelListing, FindsLabelFilesWithoutRegardToCase) {
    test::TempDir dir;
    for (const char* name : {"b.lbl", "A.LBL", "c.Lbl", "notes.txt", "x.lbl.bak", "lbl", ".LBL",
                             "caf\x82.lbl", "M\xC3\xBCLLER.LBL", "\xE2\x82\xAC.LBL"})
        test::writeFile(name, "");
    std::filesystem::create_directory("D.LBL"); // not a regular file
    // UTF-8 names in CP437 (the euro has no form); a name in CP437 bytes as it is.
    EXPECT_EQ(labelFileNames(""),
              (std::vector<std::string>{".LBL", "?.LBL", "A.LBL", "b.lbl", "c.Lbl", "caf\x82.lbl",
                                        "M\x81LLER.LBL"}));

    ::setenv("TAGWELL_DRIVE_K", (dir.path / "D.LBL").c_str(), 1);
    EXPECT_EQ(labelFileNames("K:"), std::vector<std::string>{}); // readable, nothing matches
    ::setenv("TAGWELL_DRIVE_K", (dir.path / "missing").c_str(), 1);
    // No list is not the same as an empty one: a missing directory, a drive without its variable
    // and a drive that is not a letter all give nullopt.
    EXPECT_EQ(labelFileNames("K:"), std::nullopt);
    ::unsetenv("TAGWELL_DRIVE_K");
    EXPECT_EQ(labelFileNames("K:"), std::nullopt);
    EXPECT_EQ(labelFileNames("1:"), std::nullopt);
}

TEST(LabelListing, RowsOfSixteenColumnCells) {
    EXPECT_EQ(listingRows({"A.LBL", "B.LBL"}, 19),
              std::vector<std::string>{"A.LBL           B.LBL"});
    // Five to a row; a long name takes the cells it needs and moves to the next row when it does
    // not fit.
    const std::string longName = "a-rather-long-name.lbl"; // 22 characters: two cells
    // Four names take columns 1 to 64 and leave one cell free. The long name needs two, so it
    // opens the next row, and 5.LBL follows at column 33.
    EXPECT_EQ(listingRows({"1.LBL", "2.LBL", "3.LBL", "4.LBL", longName, "5.LBL"}, 19),
              (std::vector<std::string>{"1.LBL           2.LBL           3.LBL           4.LBL",
                                        longName + "          5.LBL"}));
    const std::string huge(100, 'h');
    EXPECT_EQ(listingRows({huge}, 19), std::vector<std::string>{huge.substr(0, 79)});
}

TEST(LabelListing, OverflowEndsInANote) {
    struct Case {
        int names;
        std::size_t rows;
        std::string lastRow;
    } cases[] = {
        {95, 19,
         "F091.LBL        F092.LBL        F093.LBL        F094.LBL        F095.LBL"}, // exactly
                                                                                      // full
        {96, 19, "F091.LBL        F092.LBL        F093.LBL        F094.LBL        ... and 2 more"},
        {500, 19,
         "F091.LBL        F092.LBL        F093.LBL        F094.LBL        ... and 406 more"},
    };
    // 19 rows of five cells hold 95 names. From 96 on the last cell goes to the note, so 94 names
    // are shown and 500 - 94 = 406 are counted.
    for (const Case& c : cases) {
        const auto rows = listingRows(numbered(c.names), 19);
        ASSERT_EQ(rows.size(), c.rows) << c.names;
        EXPECT_EQ(rows.back(), c.lastRow) << c.names;
        EXPECT_EQ(rows.front().substr(0, 8), "F001.LBL") << c.names;
    }
    // A note that needs a row of its own.
    std::vector<std::string> wide(30, std::string(79, 'w'));
    // Each name fills a row here, so the note costs the whole third row and 30 - 2 = 28 names are
    // counted.
    const auto rows = listingRows(wide, 3);
    EXPECT_EQ(rows, (std::vector<std::string>{wide[0], wide[1], "... and 28 more"}));
}

TEST(LabelListing, ShownFromTheTopLeftAboveTheGivenRow) {
    test::TempDir dir;
    for (const std::string& name : numbered(120))
        test::writeFile(name, "");
    VirtualConsole console;
    console.clearScreen();
    ASSERT_TRUE(showLabelListing(console, "", 19));
    EXPECT_EQ(console.screen().text(1, 1, 24), "F001.LBL        F002.LBL");
    EXPECT_EQ(console.screen().text(19, 65, 16), "... and 26 more ");
    EXPECT_EQ(console.screen().text(20), std::string(80, ' '));

    // The new temporary directory becomes the current one, so there is nothing to list.
    test::TempDir empty;
    EXPECT_FALSE(showLabelListing(console, "", 19));
}

} // namespace
} // namespace tagwell

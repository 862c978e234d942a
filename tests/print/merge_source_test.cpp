#include "print/merge_source.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace tagwell {
namespace {

TEST(MergeSource, FindsTheDirective) {
    struct Case {
        std::vector<std::string> texts; // lines 1..5
        MergeDirective want;
    } cases[] = {
        {{"A", "%F=NAMES.TXT %N %L=3"}, {"NAMES.TXT", true, 3, 2}},
        {{"%L=2 %F=ADDR"}, {"ADDR", false, 2, 1}},
        {{"%f=names %n %l=2"}, {"", false, 0, 0}},
        {{"", "", "", "", "ends in %F="}, {"", false, 0, 5}},
        {{"", "", "%F=ONE %L=1", "", "%F=TWO %N"}, {"ONE", false, 1, 3}},
        {{"%F=A%N %L=2.5"}, {"A%N", true, 2, 1}},
        {{"%L=%F=X"}, {"X", false, 0, 1}},
        {{"%F=X %L=-2"}, {"X", false, -2, 1}},
        {{"%F=X %L=1 %A"}, {"X", false, 1, 1, false, true}},
        {{"%a %F=X %L=1"}, {"X", false, 1, 1}},
    };
    for (const auto& c : cases) {
        LabelDesign d;
        d.lineCount = 5;
        for (std::size_t k = 0; k < c.texts.size(); ++k)
            d.line(static_cast<int>(k) + 1).text = c.texts[k];
        MergeDirective m = findMergeDirective(d);
        std::string name = c.texts.back();
        EXPECT_EQ(m.fileName, c.want.fileName) << name;
        EXPECT_EQ(m.readsCount, c.want.readsCount) << name;
        EXPECT_EQ(m.linesPerRecord, c.want.linesPerRecord) << name;
        EXPECT_EQ(m.directiveLine, c.want.directiveLine) << name;
        EXPECT_EQ(m.recordsAcross, c.want.recordsAcross) << name;
    }
    LabelDesign d; // a slot above the label is not looked at
    d.lineCount = 5;
    d.line(6).text = "%F=X";
    EXPECT_EQ(findMergeDirective(d).directiveLine, 0);
}

// A merge file that is not there is a kind the screens decide on, whatever
// its wording; a folder for it is the same to them.
TEST(MergeSource, AMissingFileIsTheKindNotFound) {
    test::TempDir dir;
    std::filesystem::create_directory("FOLDER");
    for (const char* name : {"NOPE.TXT", "", "NOFOLDER/NAMES.TXT", "FOLDER"}) {
        Result<MergeFile> file = openMergeFile(name);
        ASSERT_FALSE(file) << name;
        EXPECT_EQ(file.kind(), std::string(name) == "NOFOLDER/NAMES.TXT" ? ErrorKind::Other
                                                                         : ErrorKind::NotFound)
            << name << ": " << file.reason();
    }
}

} // namespace
} // namespace tagwell

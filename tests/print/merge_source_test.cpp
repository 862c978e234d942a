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
        {{"%F=X %L=-2"}, {"X", false, -2, 1}},
        {{"%F=X %L=1 %A"}, {"X", false, 1, 1, false, true}},
        {{"%a %F=X %L=1"}, {"X", false, 1, 1}},
        {{"%H  %F=X.CSV   %N"}, {"X.CSV", true, 0, 1, true}},
        // Markers are words: inside a name or another word they are text.
        {{"%F=A%N%H%A %L=2.5"}, {"A%N%H%A", false, 2, 1}},
        {{"%L=%F=X"}, {"", false, 0, 0}},
        {{"TO:%F=X %L=1", "%F=Y %L=1"}, {"Y", false, 1, 2}},
        {{"%F=X %NO %HA %AB %L=3%N"}, {"X", false, 3, 1}},
        {{"%F=X %L= 4"}, {"X", false, 4, 1}}, // the count read as numbers are read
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
        EXPECT_EQ(m.skipsHeader, c.want.skipsHeader) << name;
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

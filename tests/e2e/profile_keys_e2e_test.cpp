// The profile's keys after line 78 through the real binary: values read
// whole or refused at the start with their line, and every key reaching what
// is printed.
#include "steps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tagwell::e2e {
namespace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The sample profile with the line of each key replaced by "key: value", or
// the line added; the line number the last one stands on.
long setKeys(const Workspace& ws, const KeyValues& set) {
    long at = 0;
    ws.writeProfile([&](std::vector<std::string>& lines) {
        for (const auto& [key, value] : set) {
            const std::string line = key + ": " + value;
            auto given = std::find_if(lines.begin() + 78, lines.end(), [&](const std::string& l) {
                return l.rfind(key + ":", 0) == 0;
            });
            if (given == lines.end()) given = lines.insert(lines.end(), line);
            *given = line;
            at = static_cast<long>(given - lines.begin()) + 1;
        }
    });
    return at;
}

const std::string kAsset = " 5 \r\n\"1\",\"Y\",\"\"\r\nPROPERTY OF\r\n\"1\",\"N\",\"\"\r\nNo. "
                           "|0001|\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"3\",\"Y\","
                           "\"\"\r\nFragile\r\n";

// Numbers with trailing text were cut (3,5 printed as 3 inches), and a head
// or bit-image value nothing uses until a code prints passed the start.
TEST(ProfileKeysE2E, ValuesThatDoNotReadWholeStopTheStartWithTheirLine) {
    struct Case {
        const char* key;
        const char* value;
        const char* message; // after "tagwell.cfg, line N: key: "
    } cases[] = {
        {"Label width", "3,5", "\"3,5\" is not a number from 0.5 to 9.9"},
        {"Label width", "2 1/2", "\"2 1/2\" is not a number from 0.5 to 9.9"},
        {"Line length", "13.6in", "\"13.6in\" is not a number from 1 to 99"},
        {"Labels across", "2 across", "\"2 across\" is not a whole number from 1 to 4"},
        {"Head", "9.5", "\"9.5\" is not 9 or 24"},
        {"Head", "12", "\"12\" is not 9 or 24"},
        {"Head", "NaN", "\"NaN\" is not 9 or 24"},
        {"Head", "", "\"\" is not 9 or 24"},
        {"Bit image", "/027/042/255", "\"/027/042/255\" is no bit-image mode tagwell knows"},
        {"Bit image", "", "\"\" is no bit-image command tagwell knows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.value);
        Workspace ws;
        ws.write("ASSET.LBL", kAsset);
        long line = setKeys(ws, {{c.key, c.value}});
        Ran run = shell(ws, "\"$TAGWELL\" print ASSET /OUT=out.prn");
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string expected = "tagwell print: tagwell.cfg, line " + std::to_string(line) +
                                     ": " + c.key + ": " + c.message;
        EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
        EXPECT_FALSE(ws.exists("out.prn"));
    }
    // The screens stop before the title, as for a stock that does not fit.
    Workspace ws;
    long line = setKeys(ws, {{"Head", "12"}});
    Terminal t(tagwell(ws));
    EXPECT_EQ(t.waitForExit(), 1);
    EXPECT_NE(t.errorOutput().find("tagwell.cfg, line " + std::to_string(line) +
                                   ": Head: \"12\" is not 9 or 24"),
              std::string::npos)
        << t.errorOutput();
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
}

// The manual writes row pitches in sixths: 4/6 and 13/6 read as the sixths
// they are, and 2.1666667 as the 13/6 it means.
TEST(ProfileKeysE2E, RowPitchesInSixthsReadAsTheirDecimals) {
    auto printed = [](const std::string& pitch) {
        Workspace ws;
        ws.write("ASSET.LBL", kAsset);
        setKeys(ws, {{"Row pitch", pitch}});
        Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 3 /OUT=out.prn");
        EXPECT_EQ(run.status, 0) << pitch << ": " << run.err;
        return ws.read("out.prn");
    };
    const std::pair<const char*, const char*> same[] = {
        {"6/6", "1"}, {"9/6", "1.5"}, {"13/6", "2.1666666667"}, {"2.1666667", "13/6"}};
    for (const auto& [a, b] : same) {
        std::string bytes = printed(a);
        EXPECT_FALSE(bytes.empty()) << a;
        EXPECT_EQ(bytes, printed(b)) << a << " and " << b;
    }
}

// Each key of the stock, the table and the head changes what is printed: a
// reader that asks for another key, or for none, fails here.
TEST(ProfileKeysE2E, EveryKeyReachesWhatIsPrinted) {
    struct Printed {
        int status;
        std::string bytes, err;
    };
    auto print = [](const KeyValues& set, const std::string& args) {
        Workspace ws;
        ws.write("ASSET.LBL", kAsset);
        // Eight lines: a row of 1.5 inches, not of one.
        std::string eight = " 8 \r\n";
        for (int i = 1; i <= 8; ++i)
            eight += "\"1\",\"N\",\"\"\r\nline " + std::to_string(i) + "\r\n";
        ws.write("EIGHT.LBL", eight);
        // A letter of 852 that 437 lacks (o with double acute), in UTF-8.
        ws.write("NAME.LBL",
                 " 5 \r\n\"1\",\"N\",\"\"\r\nSz\xC5\x91ke\r\n\"1\",\"N\",\"\"\r\n\r\n"
                 "\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n");
        ws.write("BAR.LBL",
                 " 5 \r\n\"1\",\"Y\",\"\"\r\nNo. |0001|\r\n\"1\",\"Y\",\"#\"\r\n|0001|\r\n"
                 "\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n");
        setKeys(ws, set);
        Ran r = shell(ws, "\"$TAGWELL\" print " + args + " /OUT=out.prn");
        return Printed{r.status, ws.read("out.prn"), r.err};
    };
    struct Case {
        KeyValues set;
        const char* args;
        // What the key changes: the bytes against the run without it, or
        // whether the run is refused.
        bool refusedWithout, refusedWith;
    } cases[] = {
        {{{"Label width", "3"}}, "ASSET --count 2 --across 2", false, false},
        {{{"Label gap", "0.5"}}, "ASSET --count 2 --across 2", false, false},
        {{{"Labels across", "1"}}, "ASSET --count 2 --across 2", false, true},
        {{{"Label gap", "0"}, {"Labels across", "3"}}, "ASSET --count 3 --across 3", true, false},
        {{{"Line length", "7"}}, "ASSET --count 2 --across 2", false, true},
        {{{"Row pitch", "1.5"}}, "EIGHT --count 2", false, false},
        {{{"Character table", "852"}}, "NAME", false, false},
        {{{"Character table", "852"}, {"Table select", "/027\"t\"/001"}}, "NAME", false, false},
        {{{"Bit image", "/027/076"}}, "BAR", false, false},
        {{{"Head", "24"}}, "BAR", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.back().first + ": " + c.set.back().second);
        // Without the last key: the run it changes.
        KeyValues before(c.set.begin(), c.set.end() - 1);
        Printed without = print(before, c.args), with = print(c.set, c.args);
        EXPECT_EQ(without.status, c.refusedWithout ? 1 : 0) << without.err;
        EXPECT_EQ(with.status, c.refusedWith ? 1 : 0) << with.err;
        if (!c.refusedWithout && !c.refusedWith) {
            EXPECT_FALSE(with.bytes.empty());
            EXPECT_NE(with.bytes, without.bytes);
        }
    }
}

} // namespace
} // namespace tagwell::e2e

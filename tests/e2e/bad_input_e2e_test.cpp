// Broken files of every kind (bad_inputs/), each used as a label file, as a
// merge file and as the profile: the program answers by its reading rules and
// never crashes, hangs or leaves the terminal broken.
#include "steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tagwell::e2e {
namespace {

std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::string all(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (all.empty()) ADD_FAILURE() << "missing fixture " << relative;
    return all;
}

struct BadInput {
    std::string name;
    // As a label file: the error message or not, then on the editor screen the
    // count after the question (' ': the question waits for one) and the text
    // that row 11 must show.
    bool labelError;
    char countShown;
    std::string lineOne;
    // As the profile: a normal start instead of the fatal message.
    bool profileStarts;
};

const std::string kMegaText(1 << 20, 'X');

std::string bytesOf(const BadInput& input) {
    if (input.name == "megaline") {
        std::string empty = "\"1\",\"Y\",\"\"\r\n\r\n";
        return " 5 \r\n\"1\",\"Y\",\"\"\r\n" + kMegaText + "\r\n" + empty + empty + empty + empty;
    }
    if (input.name == "lf_only.cfg") {
        std::string profile = readSource("examples/epson-fx-9pin.cfg");
        std::erase(profile, '\r');
        return profile;
    }
    return readSource("tests/e2e/bad_inputs/" + input.name);
}

const std::vector<BadInput> kBadInputs = {
    {"garbage.bin", true, ' ', "", false},
    {"truncated.lbl", true, '7', "ONE", false},
    {"count13.lbl", true, ' ', "", false},
    {"count99999.lbl", true, ' ', "", false},
    {"count-5.lbl", false, ' ', "", false},
    {"lf_only.lbl", false, '5', "LF ONLY", false},
    {"cr_only.lbl", false, '5', "CR ONLY", false},
    {"eof_mid.lbl", true, '5', "BEFORE", false},
    {"megaline", false, '5', std::string(70, 'X'), false},
    {"lf_only.cfg", true, ' ', "", true},
};

// The editor screen waits, at the line-count question or a pitch field. The
// screen is painted top to bottom before the cursor goes to the field, so the
// last row tells a whole screen from one half painted.
bool editorWaits(const Terminal& t) {
    Position at = t.cursor();
    return t.cursorVisible() && t.rowText(1).rfind("Characters Per Line:", 0) == 0 &&
           t.rowText(25).find("THE YOURNAME PROGRAM") != std::string::npos &&
           (at == Position{7, 32} || at == Position{11, 4});
}

constexpr std::string_view kFileError = "Error in file.  Press Enter to continue.";

TEST(BadInputE2E, AsLabelFileGivesTheMessageOrLoadsThenTheEditor) {
    for (const BadInput& input : kBadInputs) {
        SCOPED_TRACE(input.name);
        Workspace ws;
        ws.writeProfile();
        ws.write("BAD.LBL", bytesOf(input));
        Terminal t(tagwell(ws));
        ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "BAD"));
        ASSERT_TRUE(t.waitUntil([&] { return t.find(kFileError) || editorWaits(t); }))
            << t.screenText() << t.errorOutput();
        EXPECT_EQ(t.find(kFileError).has_value(), input.labelError) << t.screenText();
        if (t.find(kFileError)) {
            EXPECT_EQ(t.find(kFileError), (Position{23, 20}));
            t.type("\r");
        }
        ASSERT_TRUE(t.waitUntil([&] { return editorWaits(t); })) << t.screenText();
        EXPECT_EQ(t.rowText(7)[31], input.countShown) << t.screenText();
        if (!input.lineOne.empty()) {
            EXPECT_NE(t.rowText(11).find(input.lineOne), std::string::npos) << t.screenText();
        }
        // Esc at the count question and in a pitch field both lead to the menu.
        t.key(VTERM_KEY_ESCAPE);
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
}

// How many lines the reader finds: NULs dropped, byte 26 ends the file,
// CR LF, a lone CR and a lone LF each end a line.
std::size_t linesIn(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        if (c == 26) break;
        if (c != '\0') text += c;
    }
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') ++lines;
    }
    const bool unended = !text.empty() && text.back() != '\r' && text.back() != '\n';
    // A file with nothing in it still gives one pass.
    return std::max<std::size_t>(1, lines + (unended ? 1 : 0));
}

std::size_t occurrences(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

TEST(BadInputE2E, AsMergeFilePrintsOnePassPerLineAndReturnsToTheMenu) {
    const std::string empty = "\"1\",\"Y\",\"\"\r\n\r\n";
    const std::string label = " 5 \r\n\"1\",\"Y\",\"\"\r\nMERGE RUN\r\n" + empty + empty + empty +
                              "\"1\",\"N\",\"\"\r\n%F=BAD.TXT %L=1\r\n";
    // Line 1 of every pass: reset, 1/6 inch, 10 cpi and the centred text.
    const std::string passMark = "\x1b@\x1b"
                                 "2\x1bP" +
                                 std::string(13, ' ') + "MERGE RUN" + std::string(13, ' ') + "\r\n";
    for (const BadInput& input : kBadInputs) {
        SCOPED_TRACE(input.name);
        const std::string bytes = bytesOf(input);
        Workspace ws;
        ws.writeProfile();
        ws.write("MERGE.LBL", label);
        ws.write("BAD.TXT", bytes);
        Terminal t(tagwell(ws));
        ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "MERGE"));
        ASSERT_TRUE(t.waitUntil([&] { return editorWaits(t); })) << t.screenText();
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
        const std::string out = ws.read("out.prn");
        EXPECT_EQ(occurrences(out, passMark), linesIn(bytes));
        EXPECT_TRUE(out.ends_with("\r\n\x1b@")) << "the run did not end with the reset";
    }
}

TEST(BadInputE2E, AsProfileStopsWithOneLineOrStartsNormally) {
    for (const BadInput& input : kBadInputs) {
        SCOPED_TRACE(input.name);
        Workspace ws;
        ws.write("tagwell.cfg", bytesOf(input));
        Terminal t(tagwell(ws));
        if (input.profileStarts) {
            ASSERT_TRUE(shows(t, "Epson FX/LX 9-pin (ESC/P)"));
            ASSERT_TRUE(shows(t, "press A to align. "));
            t.type("n\r");
            ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
            continue;
        }
        EXPECT_EQ(t.waitForExit(), 1) << t.screenText();
        const std::string err = t.errorOutput();
        EXPECT_TRUE(err.starts_with("tagwell: ") && err.find('\n') == err.size() - 1) << err;
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow())) << "terminal modes not restored";
        EXPECT_EQ(ws.read("out.prn"), "") << "printed before the profile was read";
    }
}

} // namespace
} // namespace tagwell::e2e

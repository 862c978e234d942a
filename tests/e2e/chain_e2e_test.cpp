// The whole chain of screens through the real binary: design, save, load,
// merge and print, checked on the screen and byte for byte in the output file.
#include "steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tagwell::e2e {
namespace {

namespace fs = std::filesystem;

// The field editor waits with the cursor at (row, col) below the column title.
::testing::AssertionResult fieldOpen(Terminal& t, int row, int col, std::string_view title) {
    if (t.waitUntil([&] {
            return t.cursor() == Position{row, col} && t.cursorVisible() &&
                   t.rowText(9).rfind(title, 0) == 0;
        }))
        return ::testing::AssertionSuccess();
    Position at = t.cursor();
    return ::testing::AssertionFailure()
           << "no field at " << row << "," << col << " under \"" << title << "\"; cursor " << at.row
           << "," << at.col << "; the screen:\n"
           << t.screenText();
}

// The text stands at (row, col).
::testing::AssertionResult showsAt(Terminal& t, std::string_view text, int row, int col) {
    if (t.waitUntil([&] { return t.find(text) == Position{row, col}; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" not at " << row << "," << col << "; the screen:\n"
           << t.screenText();
}

// The editor screen of a five-line label, drawn whole, waits in the pitch
// field of line 1. The screen is painted top to bottom before the cursor goes
// to the field, so the last row tells a whole screen from one half painted.
::testing::AssertionResult editorOpen(Terminal& t) {
    if (t.waitUntil([&] {
            return t.cursor() == Position{11, 4} && t.cursorVisible() &&
                   t.rowText(1).rfind("Characters Per Line:", 0) == 0 &&
                   t.rowText(7).rfind("# lines per label? (5, 6 or 7) 5", 0) == 0 &&
                   t.rowText(9).rfind("  CPL  ", 0) == 0 && t.cell(15, 9).ch == U'\u2593' &&
                   t.rowText(25).find("THE YOURNAME PROGRAM") != std::string::npos;
        }))
        return ::testing::AssertionSuccess();
    Position at = t.cursor();
    return ::testing::AssertionFailure() << "no editor at the pitch field of line 1; cursor "
                                         << at.row << "," << at.col << "; the screen:\n"
                                         << t.screenText();
}

// Where two byte strings part, with some context of each.
std::string difference(const std::string& want, const std::string& got) {
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at])
        ++at;
    auto show = [&](const std::string& s) {
        std::string out;
        std::size_t from = at < 20 ? 0 : at - 20;
        for (std::size_t i = from; i < s.size() && i < at + 40; ++i) {
            auto c = static_cast<unsigned char>(s[i]);
            out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c))
                                      : "\\x" + std::to_string(c) + ";";
        }
        return out;
    };
    return "sizes " + std::to_string(want.size()) + " (wanted) and " + std::to_string(got.size()) +
           " differ from byte " + std::to_string(at) + "\n wanted: " + show(want) +
           "\n    got: " + show(got);
}

// The program's pid: the process whose working directory is the workspace.
pid_t programPid(const Workspace& ws) {
    std::error_code ec;
    const fs::path dir = fs::canonical(ws.path(), ec);
    const fs::path exe = fs::canonical(TAGWELL_BINARY, ec);
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code e1, e2;
        if (fs::read_symlink(entry.path() / "cwd", e1) == dir &&
            fs::read_symlink(entry.path() / "exe", e2) == exe)
            return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Whether the process holds a file of that name open.
bool holdsOpen(pid_t pid, const std::string& fileName) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code e;
        if (fs::read_symlink(fd.path(), e).filename() == fileName) return true;
    }
    return false;
}

// Printer bytes of the sample profile (Epson ESC/P).
const std::string kReset = "\x1b@";
const std::string kSixLpi = "\x1b"
                            "2";
const std::string kPitch1 = "\x1bP"; // 10 cpi, 35 characters
const std::string kPitch2 = "\x1bM"; // 12 cpi, 42 characters
const std::string kStyleA = "\x1b"
                            "E";
const std::string kStyleB = "\x1bG";
const std::string kStyleD = "\x1b-\x01";
const std::string kCrLf = "\r\n";

// A label line field: the text left-aligned or centred among w blanks.
std::string field(std::size_t w, std::string_view text, bool centred) {
    std::string f(w, ' ');
    std::size_t p = centred ? (w - text.size()) / 2 : 0;
    f.replace(p, text.size(), text);
    return f;
}

// The text with its first pair of bars and what stands between them replaced
// by the value, right-aligned, the closing bar a blank.
std::string withSerial(std::string text, long value) {
    const std::size_t b1 = text.find('|');
    const std::size_t w = text.find('|', b1 + 1) - b1;
    const std::string number =
        std::string(w, ' ') + (value < 0 ? "" : " ") + std::to_string(value) + " ";
    text.replace(b1, w + 1, number.substr(number.size() - (w + 1)));
    return text;
}

// One printed label line of a five-line label.
std::string printed(const std::string& codes, const std::string& lineField) {
    return kReset + kSixLpi + codes + lineField + kCrLf;
}
const std::string kEmptyLine = kReset + kSixLpi + kCrLf;

// Bytes of a label file line pair.
std::string labelLine(std::string_view pitch, std::string_view center, std::string_view styles,
                      std::string_view text) {
    return "\"" + std::string(pitch) + "\",\"" + std::string(center) + "\",\"" +
           std::string(styles) + "\"\r\n" + std::string(text) + "\r\n";
}

// Title skipped, a new label from the menu, five lines: the pitch field of line 1.
void startNewLabel(Terminal& t) {
    ASSERT_TRUE(shows(t, "press A to align. "));
    t.type("n\r");
    ASSERT_TRUE(menuOpen(t));
    t.type("N\r");
    ASSERT_TRUE(shows(t, "# lines per label? (5, 6 or 7) "));
    t.type("5\r");
    ASSERT_TRUE(editorOpen(t));
}

// Title skipped, the label file NAME loaded from the current directory.
void loadLabel(Terminal& t, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, name));
    ASSERT_TRUE(editorOpen(t));
}

struct TypedLine {
    std::string pitch, center, styles, text; // typed into each field, then Enter
};

// Types the five lines from the pitch field of line 1 to the count question.
void typeLines(Terminal& t, const std::vector<TypedLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TypedLine& l = lines[i];
        t.type(l.pitch + "\r" + l.center + "\r" + l.styles + "\r" + l.text + "\r");
        if (i + 1 < lines.size()) {
            ASSERT_TRUE(fieldOpen(t, 12 + static_cast<int>(i), 4, "  CPL  "));
        }
    }
    ASSERT_TRUE(shows(t, "How many labels?  "));
}

constexpr std::string_view kQuestion = "<1> Continue  <2> Abort ?  ";

TEST(ChainE2E, TypicalRunPrintsTenLabelsByteForByte) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(startNewLabel(t));
    ASSERT_NO_FATAL_FAILURE(typeLines(t, {{"", "", "A", "ACME LABEL CO."},
                                          {"", "N", "", "No. |0001|"},
                                          {"2", "", "", "12 Long Street, Springfield"},
                                          {"", "", "", ""},
                                          {"", "", "BD", "Tel. 555 0100"}}));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "10"));

    auto row = [](long r) {
        return printed(kPitch1 + kStyleA, field(35, "ACME LABEL CO.", true)) +
               printed(kPitch1, field(35, withSerial("No. |0001|", r), false)) +
               printed(kPitch2, field(42, "12 Long Street, Springfield", true)) + kEmptyLine +
               printed(kPitch1 + kStyleB + kStyleD, field(35, "Tel. 555 0100", true)) + kCrLf;
    };
    std::string expected;
    for (long r = 1; r <= 10; ++r)
        expected += row(r);
    expected += kReset;

    ASSERT_TRUE(showsAt(t, kQuestion, 22, 27));
    // The question comes after the second row, with both rows at the printer.
    const std::string twoRows = row(1) + row(2);
    EXPECT_TRUE(ws.read("out.prn") == twoRows) << difference(twoRows, ws.read("out.prn"));
    t.type("1\r");
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    const std::string got = ws.read("out.prn");
    EXPECT_TRUE(got == expected) << difference(expected, got);
}

TEST(ChainE2E, MergeRunTakesCountsAndLinesFromEveryRecord) {
    Workspace ws;
    ws.writeProfile();
    ws.write("MERGE.LBL", " 5 \r\n" + labelLine("1", "Y", "", "MEMBERS") +
                              labelLine("1", "N", "", "%F=NAMES.TXT %N %L=2") +
                              labelLine("1", "N", "", "placeholder") +
                              labelLine("1", "Y", "A", "Card |0001|") +
                              labelLine("1", "Y", "", ""));
    ws.write("NAMES.TXT", " 2 \r\nAlice Smith\r\n1 High Street\r\n"
                          " 0 \r\nBob Jones\r\n2 Low Road\r\n"
                          " 3 \r\nCarol White\r\n3 Mid Avenue\r\n");
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(loadLabel(t, "MERGE"));
    ASSERT_TRUE(editorOpen(t));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));

    auto row = [](const std::string& name, const std::string& street, long r) {
        return printed(kPitch1, field(35, "MEMBERS", true)) +
               printed(kPitch1, field(35, name, false)) +
               printed(kPitch1, field(35, street, false)) +
               printed(kPitch1 + kStyleA, field(35, withSerial("Card |0001|", r), true)) +
               kEmptyLine + kCrLf;
    };
    const std::string firstPass =
        row("Alice Smith", "1 High Street", 1) + row("Alice Smith", "1 High Street", 2);
    std::string expected = firstPass;
    for (long r = 1; r <= 3; ++r)
        expected += row("Carol White", "3 Mid Avenue", r);
    expected += kReset;

    ASSERT_TRUE(shows(t, kQuestion));
    EXPECT_TRUE(ws.read("out.prn") == firstPass) << difference(firstPass, ws.read("out.prn"));
    t.type("1\r");
    // No second question: the run goes on to its end and the menu.
    ASSERT_TRUE(menuOpen(t));
    const std::string got = ws.read("out.prn");
    EXPECT_TRUE(got == expected) << difference(expected, got);

    // The last record's lines stay in the design.
    t.type("N\r");
    ASSERT_TRUE(editorOpen(t));
    EXPECT_TRUE(showsAt(t, "Carol White", 12, 26));
    EXPECT_TRUE(showsAt(t, "3 Mid Avenue", 13, 26));
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
}

TEST(ChainE2E, SavedLabelLoadsAgainInTheNextRun) {
    Workspace ws;
    ws.writeProfile();
    const std::string quoted = "Say \"hi\", then  "; // quotes, a comma, trailing blanks
    {
        Terminal t(tagwell(ws));
        ASSERT_NO_FATAL_FAILURE(startNewLabel(t));
        ASSERT_NO_FATAL_FAILURE(typeLines(t, {{"2", "", "AB", quoted},
                                              {"", "N", "", "Second"},
                                              {"", "", "", ""},
                                              {"", "", "", ""},
                                              {"", "", "", ""}}));
        t.type("1\r");
        ASSERT_TRUE(shows(t, "Save label to disk? "));
        t.type("Y\r");
        ASSERT_TRUE(shows(t, "Filename: "));
        EXPECT_EQ(t.find("Filename: "), (Position{21, 30}));
        t.type("keepme\r");
        ASSERT_TRUE(shows(t, "1-across labels or 2-across? "));
        const std::string want = " 5 \r\n" + labelLine("2", "Y", "AB", quoted) +
                                 labelLine("1", "N", "", "Second") + labelLine("1", "Y", "", "") +
                                 labelLine("1", "Y", "", "") + labelLine("1", "Y", "", "");
        ASSERT_TRUE(ws.exists("KEEPME.LBL"));
        EXPECT_TRUE(ws.read("KEEPME.LBL") == want) << difference(want, ws.read("KEEPME.LBL"));
        t.type("1\r");
        ASSERT_TRUE(shows(t, "Press any key to start."));
        t.type("x");
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(loadLabel(t, "KEEPME"));
    EXPECT_EQ(t.rowText(7).substr(0, 33), "# lines per label? (5, 6 or 7) 5 ");
    EXPECT_EQ(t.cell(11, 4).ch, U'2');
    // Centred at 12 cpi (42 of the 70 ruler cells) and left-aligned at 10 cpi.
    EXPECT_TRUE(showsAt(t, quoted, 11, 9 + 14 + 13));
    EXPECT_TRUE(showsAt(t, "Second", 12, 9 + 17));
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
}

TEST(ChainE2E, AbortedMergeRunLeavesTheFileClosedAndTheNextSaveWorks) {
    Workspace ws;
    ws.writeProfile();
    ws.write("ABORT.LBL", " 5 \r\n" + labelLine("1", "Y", "", "HEAD") +
                              labelLine("1", "Y", "", "") +
                              labelLine("1", "N", "", "%F=NAMES.TXT %N %L=1") +
                              labelLine("1", "Y", "", "") + labelLine("1", "Y", "", ""));
    ws.write("NAMES.TXT", " 5 \r\nAlice\r\n 5 \r\nBob\r\n");
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(loadLabel(t, "ABORT"));
    ASSERT_TRUE(editorOpen(t));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
    ASSERT_TRUE(shows(t, kQuestion));
    const pid_t pid = programPid(ws);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(holdsOpen(pid, "NAMES.TXT")) << "the merge file is open while the run prints";
    t.type("2\r");
    ASSERT_TRUE(menuOpen(t));
    EXPECT_FALSE(holdsOpen(pid, "NAMES.TXT"));

    auto row = [](const std::string& name) {
        return printed(kPitch1, field(35, "HEAD", true)) + kEmptyLine +
               printed(kPitch1, field(35, name, false)) + kEmptyLine + kEmptyLine + kCrLf;
    };
    // Two rows and no final reset.
    const std::string aborted = row("Alice") + row("Alice");
    EXPECT_TRUE(ws.read("out.prn") == aborted) << difference(aborted, ws.read("out.prn"));

    // The design kept the record's line in place of the directive.
    t.type("N\r");
    ASSERT_TRUE(editorOpen(t));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    t.type("1\r");
    ASSERT_TRUE(shows(t, "Save label to disk? "));
    t.type("Y\r");
    ASSERT_TRUE(shows(t, "Filename: "));
    t.type("AFTER\r");
    ASSERT_TRUE(shows(t, "1-across labels or 2-across? "));
    const std::string saved = " 5 \r\n" + labelLine("1", "Y", "", "HEAD") +
                              labelLine("1", "Y", "", "") + labelLine("1", "N", "", "Alice") +
                              labelLine("1", "Y", "", "") + labelLine("1", "Y", "", "");
    EXPECT_TRUE(ws.read("AFTER.LBL") == saved) << difference(saved, ws.read("AFTER.LBL"));
    t.type("1\r");
    ASSERT_TRUE(shows(t, "Press any key to start."));
    t.type("x");
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    const std::string all = aborted + row("Alice") + kReset;
    EXPECT_TRUE(ws.read("out.prn") == all) << difference(all, ws.read("out.prn"));
}

// Every tenth trip goes back with Esc in the pitch field of line 1, the others
// through a run of one label: an Esc alone costs the program about 50 ms to tell
// it from Alt+key, which a thousand of would not leave the test fast.
TEST(ChainE2E, AThousandTripsThroughMenuAndEditorKeepMemoryFlat) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(startNewLabel(t));
    const pid_t pid = programPid(ws);
    ASSERT_GT(pid, 0);
    auto trip = [&](int i) {
        if (i % 10 == 0) {
            t.key(VTERM_KEY_ESCAPE);
        } else {
            for (int k = 0; k < 5; ++k)
                t.key(VTERM_KEY_DOWN);
            ASSERT_TRUE(shows(t, "How many labels?  "));
            t.type("1\r\r1\r");
            ASSERT_TRUE(shows(t, "Press any key to start."));
            t.type("x");
        }
        ASSERT_TRUE(menuOpen(t));
        t.type("N\r");
        ASSERT_TRUE(editorOpen(t));
    };
    for (int i = 0; i < 20; ++i)
        ASSERT_NO_FATAL_FAILURE(trip(i));
    const long before = residentKb(pid);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NO_FATAL_FAILURE(trip(i)) << "trip " << i;
    const long after = residentKb(pid);
    ASSERT_GT(before, 0);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer's quarantine grows the resident set by design; there
    // LeakSanitizer checks the trips at exit instead.
    static_cast<void>(after);
#else
    EXPECT_LE(after - before, 512) << "VmRSS grew from " << before << " kB to " << after << " kB";
#endif
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
}

} // namespace
} // namespace tagwell::e2e

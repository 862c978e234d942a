// Text from today's machines through the real binary: letters typed on a
// UTF-8 terminal, UTF-8 and DOS label and merge files, CSV merge files, and
// names with drives and folders. Every check reads the bytes on disk.
#include "steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tagwell::e2e {
namespace {

namespace fs = std::filesystem;

// A label file line pair; eol is the file's line end.
std::string pair(std::string_view center, std::string_view text, std::string_view eol = "\r\n") {
    return "\"1\",\"" + std::string(center) + "\",\"\"" + std::string(eol) + std::string(text) +
           std::string(eol);
}

// A five-line label whose first line is given, the other lines empty.
std::string label(std::string_view line1, std::string_view line2 = "",
                  std::string_view eol = "\r\n") {
    return " 5 " + std::string(eol) + pair("Y", line1, eol) + pair("N", line2, eol) +
           pair("Y", "", eol) + pair("Y", "", eol) + pair("Y", "", eol);
}

::testing::AssertionResult cursorAt(Terminal& t, int row, int col) {
    if (t.waitUntil([&] { return t.cursor() == Position{row, col} && t.cursorVisible(); }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no field at " << row << "," << col << "; the screen:\n"
                                         << t.screenText();
}

TEST(TextE2E, TypedLettersAreSavedAndPrintedInCp437AndTheCutNameLoadsAgain) {
    Workspace ws;
    ws.writeProfile();
    {
        Terminal t(tagwell(ws));
        ASSERT_TRUE(shows(t, "press A to align. "));
        t.type("n\r");
        ASSERT_TRUE(menuOpen(t));
        t.type("N\r5\r");
        ASSERT_TRUE(cursorAt(t, 11, 4));
        // CJK has no form (refused), the Polish letters take their nearest.
        t.type("\r\r\rM\u00fcller \u4e2dx \u0141\u00f3d\u017a\r");
        ASSERT_TRUE(cursorAt(t, 12, 4));
        for (int i = 0; i < 4; ++i)
            t.key(VTERM_KEY_DOWN);
        ASSERT_TRUE(shows(t, "How many labels?  "));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "customer-address"));
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
    const std::string text = "M\x81ller x L\xA2"
                             "dz";
    ASSERT_TRUE(ws.exists("CUSTOMER.LBL")) << "the base name is cut to 8 characters";
    std::string saved = " 5 \r\n" + pair("Y", text);
    for (int i = 0; i < 4; ++i)
        saved += pair("", "");
    EXPECT_EQ(ws.read("CUSTOMER.LBL"), saved);
    EXPECT_EQ(count(ws.read("out.prn"), text), 1u);

    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "CUSTOMER"));
    ASSERT_TRUE(shows(t, "M\u00fcller x L\u00f3dz"));
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
}

// From cron, env -i or a bare container there is no locale: the terminal is
// taken as UTF-8 and the nearest forms are those of C.UTF-8, in the screens
// and in tagwell print alike.
TEST(TextE2E, WithoutALocaleTypedAndMergedTextPrintsAsUnderCUtf8) {
    Workspace ws;
    ws.writeProfile();
    ws.write("NAMES.TXT", "\xC5\x81\xC3\xB3"
                          "d\xC5\xBA \xC3\xB8 \xE2\x82\xAC\n");
    Launch screens = tagwell(ws);
    screens.lang.clear();
    {
        Terminal t(screens);
        ASSERT_TRUE(shows(t, "press A to align. "));
        t.type("n\r");
        ASSERT_TRUE(menuOpen(t));
        t.type("N\r5\r");
        ASSERT_TRUE(cursorAt(t, 11, 4));
        t.type("\r\r\rJ\u00fcrgen \u0141\u00f3d\u017a\r");
        ASSERT_TRUE(cursorAt(t, 12, 4));
        t.type("\r\r\r%F=NAMES.TXT %L=1\r");
        ASSERT_TRUE(cursorAt(t, 13, 4));
        for (int i = 0; i < 3; ++i)
            t.key(VTERM_KEY_DOWN);
        ASSERT_TRUE(shows(t, "How many labels?  "));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "POLISH", true));
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
    const std::string out = ws.read("out.prn");
    EXPECT_EQ(count(out, "J\x81rgen L\xA2"
                         "dz"),
              1u);
    EXPECT_EQ(count(out, "L\xA2"
                         "dz o EUR"),
              1u);

    for (const std::string lang : {"", "C.UTF-8", "POSIX"}) {
        Launch batch = tagwell(ws, {"print", "POLISH", "--quiet", "/OUT=batch.prn"});
        batch.lang = lang;
        Terminal b(batch);
        ASSERT_EQ(b.waitForExit(), 0) << b.errorOutput();
        EXPECT_EQ(ws.read("batch.prn"), out) << "LANG=" << lang;
    }
}

TEST(TextE2E, Utf8FilesPrintInCp437AndTheLabelIsWrittenBackInUtf8) {
    Workspace ws;
    ws.writeProfile();
    fs::create_directories(ws.path() / "mylabels");
    fs::create_directories(ws.path() / "Lists");
    // Kept in a Linux editor: LF line ends, UTF-8.
    const std::string linuxLabel =
        label("J\xC3\xBCrgen M\xC3\xBCller", "%F=A:NAMES.TXT %L=1", "\n");
    ws.write("mylabels/test.lbl", linuxLabel);
    ws.write("Lists/names.txt", "Gr\xC3\xBC\xC3\x9F"
                                "e aus K\xC3\xB6ln\n\xC3\x87"
                                "a va \xE2\x82\xAC \xC5\x91\n");
    Launch launch = tagwell(ws);
    launch.env = {{"TAGWELL_DRIVE_A", (ws.path() / "Lists").string()},
                  {"TAGWELL_DRIVE_B", (ws.path() / "mylabels").string()}};
    Terminal t(launch);
    ASSERT_TRUE(shows(t, "press A to align. "));
    t.type("n\r");
    ASSERT_TRUE(menuOpen(t));
    t.type("B\r");
    ASSERT_TRUE(shows(t, "test.lbl"));
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type("test\r");
    ASSERT_TRUE(shows(t, "J\u00fcrgen M\u00fcller"));
    ASSERT_TRUE(cursorAt(t, 11, 4));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    // Saved over the file it came from: folder and name found without regard to case.
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "MYLABELS/TEST", true));
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));

    const std::string out = ws.read("out.prn");
    EXPECT_EQ(count(out, "J\x81rgen M\x81ller"), 2u) << "once per merge record";
    EXPECT_EQ(count(out, "Gr\x81\xE1"
                         "e aus K\x94ln"),
              1u);
    // o double acute takes its nearest form from the locale (C.UTF-8 here).
    EXPECT_EQ(count(out, "\x80"
                         "a va EUR o"),
              1u);
    EXPECT_EQ(out.find('\xC3'), std::string::npos) << "no UTF-8 reached the printer";
    EXPECT_EQ(ws.read("mylabels/test.lbl"),
              label("J\xC3\xBCrgen M\xC3\xBCller", "%F=A:NAMES.TXT %L=1"));
    EXPECT_FALSE(ws.exists("mylabels/TEST.LBL"));

    // Without the screens the same run sends the same bytes, nearest forms included.
    Launch batch = tagwell(ws, {"print", "B:TEST", "--count", "1", "--quiet", "/OUT=batch.prn"});
    batch.env = launch.env;
    Terminal b(batch);
    ASSERT_EQ(b.waitForExit(), 0) << b.errorOutput();
    EXPECT_EQ(ws.read("batch.prn"), out);
}

TEST(TextE2E, DosFilesStayByteForByte) {
    Workspace ws;
    ws.writeProfile();
    const std::string dosLabel = label("M\x81ller \xDB", "%F=NAMES.TXT %N %L=1");
    ws.write("DOS.LBL", dosLabel);
    ws.write("NAMES.TXT", " 1 \r\nK\x94ln \xC9\xCD\xBB\r\n\x1a");
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "DOS"));
    ASSERT_TRUE(cursorAt(t, 11, 4));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "DOS"));
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    EXPECT_EQ(ws.read("DOS.LBL"), dosLabel);
    EXPECT_EQ(count(ws.read("out.prn"), "M\x81ller \xDB"), 1u);
    EXPECT_EQ(count(ws.read("out.prn"), "K\x94ln \xC9\xCD\xBB"), 1u);
}

TEST(TextE2E, CsvMergeFilesWithAndWithoutCountsAndHeader) {
    Workspace ws;
    ws.writeProfile();
    ws.write("COUNTED.LBL", label("%F=names.csv %N %L=3 %H"));
    ws.write("PLAIN.LBL", label("%F=NAMES.CSV %L=2"));
    ws.write("names.csv", "Count,Name,Street\r\n"
                          "2,\"Smith, John\",\"12 \"\"High\"\" St\"\r\n"
                          "1,\"Flat 3\r\nThe Mews\",Elm Rd,York,extra\r\n");
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "COUNTED"));
    ASSERT_TRUE(cursorAt(t, 11, 4));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
    // Two labels of the first record: the automatic question after row 2.
    ASSERT_TRUE(shows(t, "<1> Continue  <2> Abort ?  "));
    t.type("1\r");
    ASSERT_TRUE(menuOpen(t));
    const std::string counted = ws.read("out.prn");
    EXPECT_EQ(count(counted, "Smith, John"), 2u);
    EXPECT_EQ(count(counted, "12 \"High\" St"), 2u);
    EXPECT_EQ(count(counted, "Flat 3 The Mews"), 1u);
    EXPECT_EQ(count(counted, "Elm Rd"), 1u);
    EXPECT_EQ(count(counted, "York"), 1u);
    EXPECT_EQ(counted.find("Name"), std::string::npos) << "the header row was printed";
    EXPECT_EQ(counted.find("extra"), std::string::npos);

    // Without %N and %H every row is a record and its fields the lines.
    t.type("\r");
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type("PLAIN\r");
    ASSERT_TRUE(cursorAt(t, 11, 4));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    const std::string plain = ws.read("out.prn").substr(counted.size());
    for (const char* line : {"Count", "Name", "Smith, John", "Flat 3 The Mews"})
        EXPECT_EQ(count(plain, line), 1u) << line;
    EXPECT_EQ(plain.find("Street"), std::string::npos) << "a third field was printed";
}

} // namespace
} // namespace tagwell::e2e

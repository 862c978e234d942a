// The printer's own character table through the real binary: addresses in
// the tables people print in, the selection after every reset, DOS label
// files of another table, and the report of every character replaced.
#include "steps.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tagwell::e2e {
namespace {

const std::string kEscP = "\x1b@";
const std::string kSelect852("\x1b(t\x03\x00\x01\x0a\x00\x1bt\x01", 11);

// The sample profile printing in a table, with its selection code when the
// printer needs one.
void writeTableProfile(const Workspace& ws, int table, const std::string& select) {
    ws.writeProfile([&](std::vector<std::string>& lines) {
        lines.resize(78);
        lines.push_back("Character table: " + std::to_string(table));
        if (!select.empty()) lines.push_back("Table select: " + select);
    });
}

// A three-line address label whose lines 1 and 2 come from NAMES.CSV.
const std::string kAddressLabel = " 3 \r\n\"1\",\"N\",\"\"\r\n%F=NAMES.CSV %L=2\r\n"
                                  "\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\nEND\r\n";

// Addresses merged from UTF-8 CSV files, printed in each table, the table's
// selection after every reset; the same files with the 437 profile report
// every replaced character, and --strict refuses them.
TEST(TablesE2E, MergedAddressesPrintInTheTableAndEveryReplacementIsReported) {
    struct Case {
        int table;
        std::string select; // in the profile's notation
        std::string csv;    // UTF-8
        std::string bytes;  // the merged line in the table
        std::string report; // of the 437 run
    } cases[] = {
        {852, "/027\"(t\"/003/000/001/010/000/027\"t\"/001",
         "Jan,\xC5\x81\xC3\xB3"
         "d\xC5\xBA\r\n",
         "\x9D\xA2"
         "d\xAB",
         "\"\xC5\x81\" printed as \"L\", \"\xC5\xBA\" printed as \"z\""},
        {852, "/027\"(t\"/003/000/001/010/000/027\"t\"/001",
         "Petr,\xC4\x8C"
         "esk\xC3\xA1 L\xC3\xADpa\r\n",
         "\xAC"
         "esk\xA0 L\xA1pa",
         "\"\xC4\x8C\" printed as \"C\""},
        {866, "/027\"(t\"/003/000/001/014/000/027\"t\"/001",
         "Ivan,\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\n", "\x8C\xAE\xE1\xAA\xA2\xA0",
         "\"\xD0\x9C\" printed as \"?\""},
        {860, "/027\"(t\"/003/000/001/007/000/027\"t\"/001", "Jo\xC3\xA3o,S\xC3\xA3o Paulo\r\n",
         "S\x84o Paulo", "\"\xC3\xA3\" printed as \"a\""},
        {863, "/027\"(t\"/003/000/001/008/000/027\"t\"/001", "Luc,\xC3\x8Ele-Perrot\r\n",
         "\xA8le-Perrot", "\"\xC3\x8E\" printed as \"I\""},
        // A printer set to Greek 737 by its switches: no selection to send.
        {737, "", "Nikos,\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\r\n", "\x80\x9F\xE3\xA4\x98",
         "\"\xCE\x91\" printed as \"?\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + " " + c.csv);
        Workspace ws;
        ws.write("ADDRESS.LBL", kAddressLabel);
        ws.write("NAMES.CSV", c.csv);
        writeTableProfile(ws, c.table, c.select);
        Terminal t(tagwell(ws, {"print", "ADDRESS", "--count", "2", "--quiet", "/OUT=t.prn"}));
        ASSERT_EQ(t.waitForExit(), 0) << t.errorOutput();
        EXPECT_EQ(t.errorOutput().find("warning"), std::string::npos) << t.errorOutput();
        const std::string out = ws.read("t.prn");
        EXPECT_EQ(count(out, c.bytes), 2u);
        if (c.table == 852) {
            // Every reset, the one that ends the run too, brings the selection.
            EXPECT_EQ(count(out, kEscP + kSelect852), count(out, kEscP));
            EXPECT_EQ(count(out, kEscP), 7u); // three lines, two labels, the end
        }
        if (c.select.empty()) {
            EXPECT_EQ(count(out, "\x1b(t"), 0u);
        }

        writeTableProfile(ws, 437, "");
        Terminal w(tagwell(ws, {"print", "ADDRESS", "--quiet", "/OUT=w.prn"}));
        ASSERT_EQ(w.waitForExit(), 0) << w.errorOutput();
        EXPECT_NE(w.errorOutput().find("tagwell print: warning: NAMES.CSV, record 1: " + c.report),
                  std::string::npos)
            << w.errorOutput();
        EXPECT_NE(w.errorOutput().find("(not in the printer's table 437)"), std::string::npos);
        EXPECT_EQ(count(ws.read("w.prn"), "\x1b(t"), 0u) << "437 sends no selection";

        Terminal s(tagwell(ws, {"print", "ADDRESS", "--strict", "--quiet", "/OUT=s.prn"}));
        EXPECT_EQ(s.waitForExit(), 1);
        EXPECT_NE(s.errorOutput().find("so --strict prints nothing"), std::string::npos)
            << s.errorOutput();
        EXPECT_FALSE(ws.exists("s.prn")) << "nothing sent";
    }
}

// Many records with replacements: five warning lines, then a count.
TEST(TablesE2E, ManyReplacedRecordsAreAFewLinesAndACount) {
    Workspace ws;
    ws.write("ADDRESS.LBL", kAddressLabel);
    std::string csv;
    for (int i = 0; i < 8; ++i)
        csv += "Jan,\xC5\x81"
               "eba\r\n";
    ws.write("NAMES.CSV", csv);
    writeTableProfile(ws, 437, "");
    Terminal t(tagwell(ws, {"print", "ADDRESS", "--quiet", "/OUT=t.prn"}));
    ASSERT_EQ(t.waitForExit(), 0) << t.errorOutput();
    EXPECT_EQ(count(t.errorOutput(), "tagwell print: warning: NAMES.CSV, record "), 5u);
    EXPECT_NE(t.errorOutput().find("warning: 3 more records or lines hold characters not in the "
                                   "printer's table 437 (8 characters in all)"),
              std::string::npos)
        << t.errorOutput();
}

// A U+FFFD written in the records is a character like any other; a line of
// 5,000 euro signs is one warning of bounded length with a count of the rest.
TEST(TablesE2E, WarningsNameAWrittenReplacementCharAndStayShort) {
    Workspace ws;
    ws.write("ADDRESS.LBL", kAddressLabel);
    std::string euros;
    for (int i = 0; i < 5000; ++i)
        euros += "\xE2\x82\xAC";
    ws.write("NAMES.CSV", "Jan,x\xEF\xBF\xBDy\r\nEva," + euros + "\r\n");
    writeTableProfile(ws, 437, "");
    Terminal t(tagwell(ws, {"print", "ADDRESS", "--quiet", "/OUT=t.prn"}));
    ASSERT_EQ(t.waitForExit(), 0) << t.errorOutput();
    const std::string err = t.errorOutput();
    EXPECT_NE(err.find("NAMES.CSV, record 1: \"\xEF\xBF\xBD\" printed as \"?\""), std::string::npos)
        << err;
    EXPECT_EQ(err.find("no UTF-8"), std::string::npos) << err;
    EXPECT_NE(err.find("NAMES.CSV, record 2: \"\xE2\x82\xAC\" printed as \"EUR\""),
              std::string::npos);
    EXPECT_NE(err.find(" more characters) (not in the printer's table 437)"), std::string::npos)
        << err.substr(0, 2000);
    EXPECT_LT(err.size(), 2000u);
    // The preview's legend says it as shortly.
    Ran preview = shell(ws, "\"$TAGWELL\" preview ADDRESS -o t.png >legend.txt");
    ASSERT_EQ(preview.status, 0) << preview.err;
    const std::string legend = ws.read("legend.txt");
    EXPECT_NE(legend.find("NAMES.CSV, record 2: U+20AC as EUR, U+20AC as EUR"), std::string::npos)
        << legend.substr(0, 2000);
    EXPECT_NE(legend.find(" more characters)"), std::string::npos) << legend.substr(0, 2000);
    EXPECT_LT(legend.size(), 2000u);
}

// A DOS label file of a Warsaw office, in 852 bytes: its letters on the
// screen, printed unchanged, and saved again byte for byte.
TEST(TablesE2E, ADosLabelFileIn852LoadsShowsPrintsAndSavesByteForByte) {
    Workspace ws;
    writeTableProfile(ws, 852, "/027\"(t\"/003/000/001/010/000/027\"t\"/001");
    const std::string text = "Pan \x9D"
                             "ukasz, \x9D\xA2"
                             "d\xAB";
    const std::string file =
        " 5 \r\n\"1\",\"Y\",\"\"\r\n" + text +
        "\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n"
        "\r\n\"1\",\"N\",\"\"\r\n\r\n";
    ws.write("LODZ.LBL", file);
    {
        Terminal t(tagwell(ws));
        ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "LODZ"));
        // The row shows the table's letters, cell by cell.
        ASSERT_TRUE(shows(t, "Pan \xC5\x81ukasz, \xC5\x81\xC3\xB3"
                             "d\xC5\xBA"));
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "LODZ"));
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
    EXPECT_EQ(ws.read("LODZ.LBL"), file);
    const std::string out = ws.read("out.prn");
    EXPECT_EQ(count(out, text), 1u);
    EXPECT_EQ(count(out, kEscP + kSelect852), count(out, kEscP));
}

// Typed in the screens with the 852 profile: the table's letters as they
// are, auto-capitals from its letter pairs, the nearest form of a letter it
// lacks, and a character without one refused.
TEST(TablesE2E, TypedLettersTakeTheTablesBytesAndCapitals) {
    Workspace ws;
    writeTableProfile(ws, 852, "/027\"(t\"/003/000/001/010/000/027\"t\"/001");
    {
        Terminal t(tagwell(ws));
        ASSERT_TRUE(shows(t, "press A to align. "));
        t.type("n\r");
        ASSERT_TRUE(menuOpen(t));
        t.type("N\r5\r");
        ASSERT_TRUE(t.waitUntil([&] { return t.cursor() == Position{11, 4}; }));
        t.type("\r\r\r");
        t.pause(std::chrono::milliseconds(100));
        t.unichar('k', VTERM_MOD_ALT); // auto-capitals on
        t.pause(std::chrono::milliseconds(100));
        // ł capitalised at the word's start, € as EUR, 中 refused.
        t.type("\u0142\u00f3d\u017a 5\u20ac \u4e2dx\r");
        for (int i = 0; i < 4; ++i)
            t.key(VTERM_KEY_DOWN);
        ASSERT_TRUE(shows(t, "How many labels?  "));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
    const std::string out = ws.read("out.prn");
    EXPECT_EQ(count(out, "\x9D\xA2"
                         "d\xAB 5EUR X"),
              1u)
        << out;
    EXPECT_EQ(count(out, kEscP + kSelect852), count(out, kEscP));
}

// The set-up tells what the table lacks before the start prompt: go back
// returns to the editor with nothing printed, print so prints.
TEST(TablesE2E, TheSetUpReportsReplacedCharactersAndOffersToGoBack) {
    Workspace ws;
    writeTableProfile(ws, 437, "");
    ws.write("ADDRESS.LBL", kAddressLabel);
    ws.write("NAMES.CSV", "Jan,\xC5\x81\xC3\xB3"
                          "d\xC5\xBA\r\nAnna,Brno\r\nEwa,\xC5\x81"
                          "eba\r\n");
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "ADDRESS"));
    for (int i = 0; i < 3; ++i)
        t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "How many labels?  "));
    t.type("1\r");
    ASSERT_TRUE(shows(t, "Save label to disk? "));
    t.type("N\r");
    ASSERT_TRUE(shows(t, "1-across labels or 2-across? "));
    t.type("1\r");
    ASSERT_TRUE(shows(t, "3 characters are not in the printer's table 437:"));
    EXPECT_TRUE(shows(t, "NAMES.CSV, record 1: U+0141 as L, U+017A as z"));
    EXPECT_TRUE(shows(t, "NAMES.CSV, record 3: U+0141 as L"));
    EXPECT_TRUE(shows(t, "<1> Print so  <2> Go back ?"));
    t.type("2\r");
    ASSERT_TRUE(shows(t, "%F=NAMES.CSV %L=2")) << "the editor drawn again";
    EXPECT_EQ(ws.read("out.prn"), "");
    for (int i = 0; i < 3; ++i)
        t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "How many labels?  "));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "", true));
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    EXPECT_EQ(count(ws.read("out.prn"), "L\xA2"
                                        "dz"),
              1u);
}

} // namespace
} // namespace tagwell::e2e

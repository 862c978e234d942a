// `tagwell print` through the real binary: usage, pipes, and a CUPS queue of
// the private print server, whose raw queue BATCHQ copies each job to a file.
#include "steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace tagwell::e2e {
namespace {

const std::string kLabel = " 5 \r\n\"1\",\"Y\",\"A\"\r\nNo. |0001|\r\n\"1\",\"N\",\"\"\r\n"
                           "%F=NAMES.TXT %L=2\r\n\"1\",\"N\",\"\"\r\nstreet\r\n"
                           "\"1\",\"N\",\"\"\r\n\r\n\"3\",\"Y\",\"\"\r\nFragile\r\n";

struct PrintWorkspace : Workspace {
    PrintWorkspace() {
        writeProfile();
        write("ASSET.LBL", kLabel);
        write("NAMES.TXT", "Ann\r\n1 High St\r\nBo\r\n2 Low Rd\r\n");
    }
    // NAMES.TXT of n records, a name and a street each.
    void writeNames(int n) {
        std::string names;
        for (int i = 0; i < n; ++i)
            names += "Name " + std::to_string(i) + "\r\nStreet " + std::to_string(i) + "\r\n";
        write("NAMES.TXT", names);
    }
};

// The screens' field holds 4 places; the command line takes any count a
// 32-bit number holds.
TEST(PrintE2E, CountsBeyondSixteenBitsPrintWhole) {
    PrintWorkspace ws;
    Ran run =
        shell(ws, "\"$TAGWELL\" print ASSET --count 100001 --across 2 --cut-serials /OUT=NUL");
    EXPECT_EQ(run.status, 0) << run.err;
    // Two merge records of 50,001 rows each.
    EXPECT_NE(run.err.find("200004 labels in 100002 rows"), std::string::npos) << run.err;
}

// Records across: five addresses two across are three rows, the last with
// its right label blank, and the closing line says so.
TEST(PrintE2E, RecordsAcrossSummaryAndTheStocksAcross) {
    PrintWorkspace ws;
    ws.write("MAIL.LBL",
             " 5 \r\n\"1\",\"N\",\"\"\r\n%F=NAMES.CSV %L=2 %A\r\n\"1\",\"N\",\"\"\r\nstreet\r\n"
             "\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n");
    ws.write("NAMES.CSV",
             "Ann,1 High St\r\nBo,2 Low Rd\r\nCy,3 Mill Ln\r\nDi,4 Elm Ct\r\nEd,5 Oak Dr\r\n");
    Ran run = shell(ws, "\"$TAGWELL\" print MAIL --across 2 /OUT=out.prn");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("5 labels in 3 rows (the last holds 1 of 2, the rest blank)"),
              std::string::npos)
        << run.err;
    std::string out = ws.read("out.prn");
    EXPECT_NE(out.find("Ed" + std::string(33, ' ') + " " + std::string(35, ' ') + "\r\n"),
              std::string::npos);

    // The original stock has two across; more is refused before anything is made.
    Ran three = shell(ws, "\"$TAGWELL\" print MAIL --across 3 /OUT=three.prn");
    EXPECT_EQ(three.status, 1);
    EXPECT_NE(three.err.find("--across 3: the stock (3.5 x 1 in, 2 across"), std::string::npos)
        << three.err;
    EXPECT_FALSE(ws.exists("three.prn"));
}

// |0001| holds five characters: a number that outgrows it would print its
// last digits and repeat an earlier label's, so the run is refused before
// anything is sent unless --cut-serials asks for the cut.
TEST(PrintE2E, ASerialThatOutgrowsItsFieldRefusesTheRun) {
    PrintWorkspace ws;
    struct Case {
        const char* label;
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"ASSET", "--serial 99998 --count 2", 0, "last serial 99999"},
        {"ASSET", "--serial 99999 --count 2", 1,
         "label 2 would be numbered 100000, but the serial field of line 1 holds 5 characters; "
         "nothing was printed"},
        {"ASSET", "--serial 99998 --count 3 --across 2", 1, "label 3 would be numbered 100000"},
        {"ASSET", "--serial -9999 --count 1", 0, "last serial -9999"},
        {"ASSET", "--serial -10000 --count 1", 1, "label 1 would be numbered -10000"},
        // Records with counts of their own: 2 labels, then 95 from 9 on.
        {"COUNTED", "", 1,
         "label 94 (merge record 2) would be numbered 100, but the serial field of line 2 holds "
         "2 characters"},
        // A 2D code's field keeps a negative number's sign, as a barcode's does.
        {"CODED", "--serial -42", 0, "last serial -42"},
        {"ASSET", "--serial 99999 --count 2 --cut-serials", 0, "last serial 100000"},
    };
    ws.write("CODED.LBL", " 5 \r\n\"1\",\"\",\"Y\"\r\nID |0001|\r\n\"1\",\"\",\"\"\r\n\r\n"
                          "\"1\",\"\",\"\"\r\n\r\n\"1\",\"\",\"\"\r\n\r\n\"1\",\"\",\"\"\r\n\r\n");
    ws.write("COUNTED.LBL", " 5 \r\n\"1\",\"\",\"\"\r\n%F=COUNTS.TXT %N %L=1\r\n\"1\",\"\",\"\"\r\n"
                            "No. |9|\r\n\"1\",\"\",\"\"\r\n\r\n\"1\",\"\",\"\"\r\n\r\n"
                            "\"1\",\"\",\"\"\r\n\r\n");
    ws.write("COUNTS.TXT", "2\r\nAnn\r\n95\r\nBo\r\n");
    for (const Case& c : cases) {
        std::filesystem::remove(ws.path() / "out.prn");
        Ran run =
            shell(ws, std::string("\"$TAGWELL\" print ") + c.label + " /OUT=out.prn " + c.args);
        EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(ws.exists("out.prn"), c.status == 0) << c.args;
    }
    EXPECT_NE(ws.read("out.prn").find("No. 00000"), std::string::npos) << "the cut, as asked";
}

// A line count past the merge file's length reads it as one record, however
// large: a code on the directive's line takes the record's text, as with
// %L=99, and the largest count overflows nothing (the sanitizer build).
TEST(PrintE2E, AHugeLineCountReadsTheFileAsOneRecord) {
    PrintWorkspace ws;
    const std::string label = " 5 \r\n\"1\",\"Y\",\"#\"\r\n%F=M.TXT %L=COUNT\r\n"
                              "\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n"
                              "\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\nNo. |0001|\r\n";
    ws.write("M.TXT", "123\r\n\r\n\r\n");
    for (const char* count : {"99", "2147483647", "99999999999"}) {
        std::string text = label;
        text.replace(text.find("COUNT"), 5, count);
        ws.write("HUGE.LBL", text);
        Ran run =
            shell(ws, "\"$TAGWELL\" print HUGE --count 2 /OUT=" + std::string(count) + ".prn");
        ASSERT_EQ(run.status, 0) << count << ": " << run.err;
    }
    EXPECT_EQ(ws.read("2147483647.prn"), ws.read("99.prn"));
    EXPECT_EQ(ws.read("99999999999.prn"), ws.read("99.prn"));
}

TEST(PrintE2E, UsageErrorsAndHelp) {
    PrintWorkspace ws;
    struct Case {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--help", 0, ""},
        {"", 2, "LABEL is required"},
        {"ASSET --count 0", 2, "--count"},
        {"ASSET --count 2147483648", 2, "from -2147483648 to 2147483647"},
        {"ASSET --across 5", 2, "--across"},
        {"ASSET --serial 5 --serial-file n", 2, "excludes"},
        {"ASSET OTHER", 2, "one LABEL only"},
        {"ASSET /OUT=a.prn /out=b.prn", 2, "/OUT= is given twice"},
        {"ASSET --bogus", 2, "--bogus"},
        {"ASSET --from-row 0", 2, "--from-row"},
    };
    for (const auto& c : cases) {
        Ran status = shell(ws, std::string("\"$TAGWELL\" print ") + c.args + " >/dev/null");
        EXPECT_EQ(status.status, c.status) << c.args << ": " << status.err;
        EXPECT_NE(status.err.find(c.says), std::string::npos) << c.args << ": " << status.err;
        if (c.status == 2) {
            EXPECT_NE(status.err.find("tagwell print --help"), std::string::npos) << c.args;
        }
    }
    EXPECT_FALSE(ws.exists("a.prn"));
    Ran help = shell(ws, "\"$TAGWELL\" print --help | grep -q -- --serial-file");
    EXPECT_EQ(help.status, 0);
}

// The head test takes the profile and the device as a run does, and no label.
TEST(PrintE2E, HeadTestPrintsTheStaircase) {
    PrintWorkspace ws;
    Ran run = shell(ws, "\"$TAGWELL\" print --head-test --profile epson-lq-24pin /OUT=head.prn");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("head test, "), std::string::npos) << run.err;
    const std::string out = ws.read("head.prn");
    // The first band: 15 steps of 36 columns, 9 blank and the block's 45.
    EXPECT_NE(out.find(std::string("\x1bU\x01\r\x1b*\x27\x52\x02", 9)), std::string::npos);
    struct Case {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--head-test ASSET /OUT=a.prn", 2, "--head-test prints no label"},
        {"--head-test --profile plain /OUT=a.prn", 1, "no head test: "},
        {"--head-test --profile nosuch /OUT=a.prn", 1, "nosuch"},
        {"--head-test --count 5 /OUT=a.prn", 2, "--head-test prints no label, so --count"},
        {"--head-test --from-row 2 /OUT=a.prn", 2, "so --from-row has nothing to do"},
        {"--head-test --serial 7 /OUT=a.prn", 2, "so --serial has nothing to do"},
    };
    for (const auto& c : cases) {
        Ran bad = shell(ws, std::string("\"$TAGWELL\" print ") + c.args);
        EXPECT_EQ(bad.status, c.status) << c.args << ": " << bad.err;
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << c.args << ": " << bad.err;
    }
    EXPECT_FALSE(ws.exists("a.prn"));
}

// A key name of 200 KB in the profile is one warning of bounded length.
TEST(PrintE2E, AHugeUnknownKeyIsWarnedOfInShort) {
    PrintWorkspace ws;
    ws.writeProfile([](std::vector<std::string>& lines) {
        lines.push_back(std::string(200 * 1024, 'K') + ": 1");
    });
    Ran run = shell(ws, "\"$TAGWELL\" print ASSET --quiet /OUT=a.prn");
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 500);
    EXPECT_NE(run.err.find("unknown key"), std::string::npos) << run.err.substr(0, 500);
    EXPECT_NE(run.err.find(" more characters)"), std::string::npos) << run.err.substr(0, 500);
    EXPECT_LT(run.err.size(), 1000u);
}

// An input that is there but cannot serve says what it is, not "not found".
TEST(PrintE2E, AnInputThatCannotServeSaysWhy) {
    PrintWorkspace ws;
    std::filesystem::create_directory(ws.path() / "folder");
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--merge folder", "tagwell print: folder: a folder, not a merge file\n"},
        {"--profile /dev/zero",
         "tagwell print: /dev/zero: not a plain file (a folder, a device or a FIFO), so no "
         "profile\n"},
        {"--profile folder",
         "tagwell print: folder: not a plain file (a folder, a device or a FIFO), so no "
         "profile\n"},
        {"--serial-file /dev/zero",
         "tagwell print: /dev/zero: not a plain file (it holds the next serial number)\n"},
        {"--merge /dev/zero", "tagwell print: /dev/zero: a device, not a file\n"},
        {"--merge - <&-",
         "tagwell print: standard input: it is closed, so there are no records to read\n"},
    };
    for (const auto& c : cases) {
        Ran run = shell(ws, std::string("\"$TAGWELL\" print ASSET /OUT=out.prn ") + c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_EQ(run.err, c.says) << c.args;
        EXPECT_FALSE(ws.exists("out.prn")) << c.args;
    }
}

// A name that holds terminal codes (a title, a clear screen) is quoted in
// every message as visible escapes, never sent to the terminal.
TEST(PrintE2E, ControlBytesInNamesAreShownNotObeyed) {
    PrintWorkspace ws;
    const std::string codes = "\x1b]0;PWNED\x07\x1b[2J";
    const std::string shown = "\\x1b]0;PWNED\\x07\\x1b[2J";
    std::string label = kLabel;
    label.replace(label.find("NAMES.TXT"), 9, "a" + codes + ".TXT");
    ws.write("EVIL.LBL", label);
    ws.writeProfile([&](std::vector<std::string>& lines) { lines[0] = "Printer" + codes; });
    struct Case {
        std::string line;
        std::string says;
    } cases[] = {
        {"print EVIL /OUT=out.prn", "tagwell print: a" + shown + ".TXT not found"},
        {"print 'x" + codes + "'", "tagwell print: x" + shown + " not found"},
        {"print A:ASSET", "tagwell print: /nowhere" + shown + "/ASSET not found"},
        {"preview ASSET -o out.png >&2", "Printer" + shown},
        {"print ASSET --bogus'" + codes + "'", "--bogus" + shown},
    };
    for (const auto& c : cases) {
        Ran run = shell(ws, "\"$TAGWELL\" " + c.line, {{"TAGWELL_DRIVE_A", "/nowhere" + codes}});
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.line << ": " << run.err;
        EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << c.line;
    }
}

// Names with national letters come from the shell in UTF-8: found as the
// screens find them typed, and as the very file named.
TEST(PrintE2E, NamesWithNationalLettersAreFound) {
    PrintWorkspace ws;
    ws.write("M\u00dcLLER.LBL", kLabel);
    ws.write("N\u00c4MES.TXT", "Ann\r\n1 High St\r\n");
    const std::string out = " /OUT=out.prn --quiet";
    const std::vector<std::string> commands = {
        "print M\u00dcLLER" + out,
        "print M\u00dcLLER.LBL" + out,
        "print ./M\u00dcLLER.LBL" + out,
        "print m\u00fcller" + out,
        "print '" + ws.path().string() + "/M\u00dcLLER.LBL'" + out,
        "print ASSET --merge N\u00c4MES.TXT" + out,
        "print ASSET --merge n\u00e4mes.txt" + out,
        "preview M\u00dcLLER -q -o out.png",
    };
    for (const std::string& command : commands) {
        Ran run = shell(ws, "\"$TAGWELL\" " + command);
        EXPECT_EQ(run.status, 0) << command << ": " << run.err;
    }
}

// %L= far past any label: every line after the directive is a merged one.
TEST(PrintE2E, AHugeLineCountIsHeldToTheLabel) {
    PrintWorkspace ws;
    const std::string empty = "\"1\",\"N\",\"\"\r\n\r\n";
    ws.write("HUGE.LBL", " 5 \r\n\"1\",\"N\",\"\"\r\n%F=NAMES.TXT %L=99999999999\r\n"
                         "\"9\",\"N\",\"\"\r\n\r\n" +
                             empty + empty + empty);
    for (const char* mode : {"print HUGE /OUT=out.prn", "preview HUGE -o out.png"}) {
        Ran run = shell(ws, std::string("\"$TAGWELL\" ") + mode);
        EXPECT_EQ(run.status, 1) << mode;
        EXPECT_NE(run.err.find("HUGE.LBL: line 5: pitch \"9\" is not one of 1 to 8"),
                  std::string::npos)
            << mode << ": " << run.err;
    }
}

// Standard input waits in a file of $TMPDIR, never in /tmp when it is set.
TEST(PrintE2E, StandardInputIsKeptInTmpdir) {
    PrintWorkspace ws;
    std::filesystem::create_directory(ws.path() / "tmp");
    // Standard input stays open until its file is seen: no fixed pause to miss it.
    Ran run = shell(ws,
                    "mkfifo in; \"$TAGWELL\" print ASSET --merge - --quiet /OUT=out.prn <in & "
                    "exec 3>in; cat NAMES.TXT >&3; for i in $(seq 300); do "
                    "ls -l /proc/$!/fd 2>/dev/null | grep -q \"$TMPDIR\" && break; sleep 0.1; "
                    "done; ls -l /proc/$!/fd >&2; exec 3>&-; wait $!",
                    {{"TMPDIR", (ws.path() / "tmp").string()}});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find((ws.path() / "tmp").string()), std::string::npos) << run.err;
}

TEST(PrintE2E, MergeFromAPipeGivesTheBytesOfTheFile) {
    PrintWorkspace ws;
    Ran file = shell(ws, "\"$TAGWELL\" print asset --count 3 --across 2 --quiet /OUT=file.prn");
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.err, "");
    Ran pipe = shell(ws, "cat NAMES.TXT | \"$TAGWELL\" print ASSET.LBL --merge - --count 3 "
                         "--across 2 --out piped.prn");
    ASSERT_EQ(pipe.status, 0) << pipe.err;
    EXPECT_EQ(ws.read("piped.prn"), ws.read("file.prn"));
    EXPECT_NE(pipe.err.find("8 labels in 4 rows"), std::string::npos) << pipe.err;
    EXPECT_NE(pipe.err.find("last serial 4"), std::string::npos) << pipe.err;
}

// A label whose directive names a .CSV file reads a pipe as CSV too.
TEST(PrintE2E, MergeFromAPipeIsCsvWhenTheDirectiveNamesACsvFile) {
    PrintWorkspace ws;
    std::string label = kLabel;
    label.replace(label.find("NAMES.TXT"), 9, "names.csv");
    ws.write("CSV.LBL", label);
    ws.write("names.csv", "\"Ann, Jr\",1 High St\r\nBo,\"2 \"\"Low\"\" Rd\"\r\n");
    ws.write("LINES.TXT", "Ann, Jr\r\n1 High St\r\nBo\r\n2 \"Low\" Rd\r\n");
    Ran file = shell(ws, "\"$TAGWELL\" print CSV --count 3 --quiet /OUT=file.prn");
    ASSERT_EQ(file.status, 0) << file.err;
    Ran pipe = shell(ws, "\"$TAGWELL\" print CSV --merge - --count 3 --quiet /OUT=piped.prn "
                         "<names.csv");
    ASSERT_EQ(pipe.status, 0) << pipe.err;
    Ran lines = shell(ws, "\"$TAGWELL\" print ASSET --merge LINES.TXT --count 3 --quiet "
                          "/OUT=lines.prn");
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(ws.read("piped.prn"), ws.read("file.prn"));
    EXPECT_EQ(ws.read("piped.prn"), ws.read("lines.prn"));
}

// A quote never closed in a CSV file: what came before it prints, then the
// run ends as at any read error of the merge file, with the file, the line
// and the reason, in one line from tagwell print and on the screens.
TEST(PrintE2E, ACsvQuoteNeverClosedIsAReadErrorOfTheMergeFile) {
    PrintWorkspace ws;
    std::string label = kLabel;
    label.replace(label.find("NAMES.TXT"), 9, "names.csv");
    ws.write("CSV.LBL", label);
    std::string rows = "Ann,1 High St\r\n\"Bo,2 Low Rd\r\n";
    for (int i = 0; i < 10000; ++i)
        rows += "Name " + std::to_string(i) + ",Street " + std::to_string(i) + "\r\n";
    ws.write("names.csv", rows);
    const std::string reason =
        "the field beginning at line 2 is over 65536 bytes (a quote not closed?)";

    Ran batch = shell(ws, "\"$TAGWELL\" print CSV --count 1 /OUT=file.prn");
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, "tagwell print: names.csv: " + reason +
                             "; 1 row (1 label) sent completely; to go on: tagwell print CSV "
                             "--count 1 /OUT=file.prn --from-row 2 (with another output "
                             "file: it would make file.prn anew, and the rows already in it "
                             "would be lost)\n");
    EXPECT_NE(ws.read("file.prn").find("Ann"), std::string::npos);

    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "CSV"));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
    ASSERT_TRUE(shows(t, "Press Enter to continue."));
    auto row = [&](int n) {
        std::string text = t.rowText(n);
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    // Too long for one row, the message starts a row higher.
    EXPECT_EQ(row(22) + " " + row(23), "Merge file names.csv could not be read: " + reason + ".");
    t.type("\r");
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    const std::string out = ws.read("out.prn");
    EXPECT_NE(out.find("Ann"), std::string::npos);
    EXPECT_EQ(out.find("Bo"), std::string::npos);
}

// A quote that never closes within the file is told before the run, with
// its line: tagwell print warns (--strict refuses), the screens ask at the
// set-up whether to go on or back to the lines.
TEST(PrintE2E, ACsvQuoteThatNeverClosesIsToldBeforeTheRun) {
    PrintWorkspace ws;
    std::string label = kLabel;
    label.replace(label.find("NAMES.TXT"), 9, "names.csv");
    ws.write("CSV.LBL", label);
    ws.write("names.csv", "Ann,1 High St\r\n\"Bo,2 Low Rd\r\nCy,3 Road\r\n");
    const std::string told =
        "names.csv: line 2: a quote that never closes, so the rest of the file is one field";

    Ran warned = shell(ws, "\"$TAGWELL\" print CSV --count 1 --quiet /OUT=file.prn");
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.err, "tagwell print: warning: " + told + "\n");
    Ran piped = shell(ws, "\"$TAGWELL\" print CSV --merge - --quiet /OUT=file.prn <names.csv");
    EXPECT_NE(piped.err.find("warning: standard input: line 2: a quote"), std::string::npos)
        << piped.err;
    Ran strict = shell(ws, "\"$TAGWELL\" print CSV --count 1 --strict /OUT=strict.prn");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, "tagwell print: " + told + " (--strict refuses such a file)\n");
    EXPECT_FALSE(ws.exists("strict.prn"));

    for (const char* choice : {"2", "1"}) {
        Terminal t(tagwell(ws));
        ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "CSV"));
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        t.type("1\r");
        ASSERT_TRUE(shows(t, "Save label to disk? "));
        t.type("N\r");
        ASSERT_TRUE(shows(t, "names.csv: the quote of line 2 never closes."));
        ASSERT_TRUE(shows(t, "<1> Go on  <2> Go back ?  "));
        t.type(std::string(choice) + "\r");
        if (*choice == '2') {
            // Back in the lines: nothing was printed.
            ASSERT_TRUE(t.waitUntil([&] { return !t.find("Go back").has_value(); }));
            t.sendBytes("\x03");
            EXPECT_EQ(t.waitForExit(), 130);
            EXPECT_EQ(ws.read("out.prn"), "");
            continue;
        }
        ASSERT_TRUE(shows(t, "1-across labels or 2-across? "));
        t.type("1\r");
        ASSERT_TRUE(shows(t, "Press any key to start."));
        t.type("x");
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
        EXPECT_NE(ws.read("out.prn").find("Bo,2 Low Rd"), std::string::npos);
    }
}

TEST(PrintE2E, ARunReachesACupsQueueWholeAsOneJob) {
    const char* dir = std::getenv("TAGWELL_TEST_CUPS_DIR");
    const char* server = std::getenv("CUPS_SERVER");
    if (!dir || !server) {
        if (std::getenv("TAGWELL_REQUIRE_CUPS")) FAIL() << "no private print server";
        GTEST_SKIP() << "no private print server";
    }
    std::filesystem::path out = std::filesystem::path(dir) / "out/BATCHQ.prn";
    std::filesystem::path jobs = std::filesystem::path(dir) / "out/BATCHQ.prn.jobs";
    std::filesystem::remove(out);
    std::filesystem::remove(jobs);

    PrintWorkspace ws;
    // Enough rows for many writes to the server, and more than a megabyte,
    // the size at which the screens' runs begin a new job.
    ws.writeNames(8000);
    // A count of 3 two across fills two rows: 4 labels a record.
    Ran file = shell(ws, "\"$TAGWELL\" print ASSET --count 3 --across 2 -q /OUT=file.prn");
    ASSERT_EQ(file.status, 0) << file.err;
    Ran cups = shell(ws, "\"$TAGWELL\" print ASSET --count 3 --across 2 /OUT=CUPS:BATCHQ",
                     {{"CUPS_SERVER", server}});
    ASSERT_EQ(cups.status, 0) << cups.err;
    EXPECT_NE(cups.err.find("32000 labels in 16000 rows"), std::string::npos) << cups.err;

    const std::string expected = ws.read("file.prn");
    ASSERT_GT(expected.size(), 2u << 20);
    std::string got;
    for (int i = 0; i < 200 && got.size() < expected.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ec;
        if (std::filesystem::exists(jobs, ec)) got = readFileBytes(out);
    }
    EXPECT_TRUE(got == expected) << got.size() << " bytes of " << expected.size();
    std::string jobLines = readFileBytes(jobs);
    EXPECT_EQ(std::count(jobLines.begin(), jobLines.end(), '\n'), 1) << jobLines;
    // The title says what the job holds.
    EXPECT_NE(jobLines.find(" ASSET.LBL, 32000 labels, 8000 records\n"), std::string::npos)
        << jobLines;
}

// The screens' run of a long merge, stopped by a key midway and then let go
// on: the question comes before the run is over, and the bytes are those
// that tagwell print sends for the same label.
TEST(PrintE2E, AKeyStopsTheScreensRunMidwayAndTheBytesMatchTagwellPrint) {
    PrintWorkspace ws;
    ws.writeNames(100000);
    Ran batch = shell(ws, "\"$TAGWELL\" print ASSET -q /OUT=batch.prn");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string whole = ws.read("batch.prn");

    // A printer that reads slowly keeps the run going until the key is seen.
    SlowPrinter printer(ws.path() / "printer");
    Terminal t(tagwell(ws, {"/OUT=printer"}));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "ASSET"));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
    auto size = [&] { return printer.taken(); };
    ASSERT_TRUE(t.waitUntil([&] { return size() > 64 * 1024; })) << t.screenText();
    t.type("x");
    ASSERT_TRUE(t.waitForText("<1> Continue  <2> Abort ?")) << t.screenText();
    EXPECT_LT(size(), whole.size()) << "the question came only at the end";
    t.type("1\r");
    // The rest of the run at the slow printer's pace: on a loaded machine it
    // takes longer than the screens' usual patience.
    ASSERT_TRUE(t.waitUntil([&] { return size() >= whole.size(); }, 40s)) << size();
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    const std::string out = printer.stop();
    EXPECT_TRUE(out == whole) << out.size() << " of " << whole.size();
}

} // namespace
} // namespace tagwell::e2e

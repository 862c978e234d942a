/*
 * Runs batch printing inside the test process on files in a temporary directory and compares the
 * bytes sent, the exit status and the error text. Printing holds the options of one run; its
 * print() fills status and err and returns what out.prn then holds, so those two are read after
 * it. MergeRun lays down a label, merge data and a serial file for the resume test, which prints
 * the run whole and then checks resumed and cut-off runs against it. The other tests go through
 * tables of inputs, looking for a particular message and for output not begun when a run is
 * refused.
 */
#include "commands/batch_print.h"

#include "label/label_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <sys/resource.h>

namespace tagwell {
namespace {

const std::string kProfile = std::string(TAGWELL_SOURCE_DIR) + "/examples/epson-fx-9pin.cfg";

void writeLabel(const std::string& name, const std::vector<std::string>& texts,
                const std::string& pitch = "1") {
    LabelDesign d;
    d.lineCount = static_cast<std::int16_t>(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k)
        d.line(static_cast<int>(k) + 1) = {pitch, "Y", "", texts[k]};
    test::writeFile(name, labelFileBytes(d));
}

struct Printing {
    BatchOptions options;
    std::string err;
    int status = -1;
    Printing() {
        options.label = "RUN";
        options.profile = kProfile;
        options.device = "out.prn";
        options.quiet = true;
        // The command as typed, separate from the fields above: the message about resuming quotes
        // it with --from-row added. Changing an option does not change these words, so the two
        // must be kept in step where that message is checked.
        options.words = {"print", "RUN", "--across", "2", "/OUT=out.prn"};
    }
    std::string print() {
        std::ostringstream e;
        status = runBatchPrint(options, e);
        err = e.str();
        // Reads out.prn whatever options.device says, so a case that sends its output elsewhere
        // still shows whether out.prn was touched.
        return test::readFile("out.prn");
    }
};

// Output files may grow to `limit` bytes: a write beyond fails (EFBIG).
struct FileSizeLimit {
    rlimit before{};
    explicit FileSizeLimit(rlim_t limit) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, which
        // the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit r = before;
        // Lowers the soft limit alone, so the destructor can raise it again without privileges.
        // The limit holds for the whole process, not just for out.prn, so the object should live
        // no longer than the run it is meant to stop.
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, SIG_DFL);
    }
};

// A merge run of three records, two rows of two labels each, serial numbers.
struct MergeRun : test::TempDir {
    MergeRun() {
        writeLabel("RUN.LBL", {"No. |0001|", "%F=NAMES.TXT %L=2", "street", "", "END"});
        test::writeFile("NAMES.TXT", "Ann\r\n1 High St\r\nBo\r\n2 Low Rd\r\nCy\r\n3 Mill Ln\r\n");
        test::writeFile("next.serial", "500\n");
    }
    Printing printing(long fromRow = 1) {
        Printing r;
        // Three labels to a record, two across, round up to two full rows: four labels, numbered
        // 500 to 503. The three records then make six rows.
        r.options.count = 3;
        r.options.across = 2;
        r.options.serialFile = "next.serial";
        r.options.fromRow = fromRow;
        return r;
    }
};

// What a resumed run prints must be the tail of the whole output. The bytes in front of that tail
// give the offset at which row k begins, and that offset is then used to make a fresh run fail
// just inside row k.
TEST(BatchPrint, ResumingAtAnyRowGivesTheRestOfTheWholeRun) {
    MergeRun dir;
    Printing full = dir.printing();
    const std::string whole = full.print();
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(test::readFile("next.serial"), "504\n"); // 500..503 printed in every pass

    std::size_t previous = 0;
    for (long k = 1; k <= 7; ++k) {
        // The run before has moved the file past 503; unless 500 is put back, the serial numbers
        // differ and the bytes cannot match.
        test::writeFile("next.serial", "500\n");
        Printing rest = dir.printing(k);
        const std::string resumed = rest.print();
        ASSERT_EQ(rest.status, 0) << k << ": " << rest.err;
        ASSERT_LE(resumed.size(), whole.size());
        const std::string before = whole.substr(0, whole.size() - resumed.size());
        EXPECT_EQ(before + resumed, whole) << "from row " << k;
        if (k > 1) {
            EXPECT_GT(before.size(), previous) << "row " << k - 1 << " is empty";
        }
        previous = before.size();
        if (k == 7) {
            EXPECT_EQ(resumed, "\x1b@"); // past the last row: the final reset alone
            break;
        }
        // The device fails one byte into row k: rows 1..k-1 were sent whole.
        test::writeFile("next.serial", "500\n");
        Printing failed = dir.printing();
        {
            // At least room for the trial write of the serial file, which
            // comes before the first byte; row 1 is longer than that.
            FileSizeLimit limit(std::max<std::size_t>(before.size() + 1, 64));
            failed.print();
        }
        EXPECT_EQ(failed.status, 1) << k;
        // For k = 2 the message has to read 1 row (2 labels), for k = 4 it is 3 rows (6 labels);
        // the row cut short is not counted.
        std::string rows = std::to_string(k - 1) + (k == 2 ? " row (" : " rows (") +
                           std::to_string(2 * (k - 1)) + " labels) sent completely";
        EXPECT_NE(failed.err.find(rows), std::string::npos) << failed.err;
        EXPECT_NE(
            failed.err.find("to go on: tagwell print RUN --across 2 /OUT=out.prn --from-row " +
                            std::to_string(k) +
                            " (with another output file: it would make out.prn anew, and the "
                            "rows already in it would be lost); next.serial goes on from "),
            std::string::npos)
            << failed.err;
        // Past every number the run may have sent (500 to 503 in every pass).
        EXPECT_GT(std::stol(test::readFile("next.serial")), 503) << failed.err;
    }
}

// A case's set function runs after the common files are written, so it may overwrite them or
// change an option. RUN.LBL is read after set and before the run, so the last comparison is with
// the case's own label, also where the label is named as the output.
TEST(BatchPrint, BadInputsAreOneLineAndTouchNothing) {
    struct Case {
        const char* name;
        std::function<void(Printing&)> set;
        const char* says;
    } cases[] = {
        {"no label", [](Printing& r) { r.options.label = "NOPE"; },
         "NOPE not found (the label file)"},
        {"not a label", [](Printing&) { test::writeFile("RUN.LBL", " 5 \r\n\"1\",\"Y\"\r\n"); },
         "RUN.LBL: line 3: not a label file"},
        {"no profile", [](Printing& r) { r.options.profile = "no-such-printer"; },
         "no-such-printer: no such profile"},
        {"no tagwell.cfg here", [](Printing& r) { r.options.profile.reset(); },
         "tagwell.cfg: no such file in the current directory (the printer profile is needed); "
         "name one with --profile FILE|NAME"},
        {"short profile",
         [](Printing& r) {
             test::writeFile("short.cfg", "Printer\r\n7\r\n");
             r.options.profile = "short.cfg";
         },
         "short.cfg"},
        {"merge without a directive", [](Printing& r) { r.options.merge = "NAMES.TXT"; },
         "RUN.LBL: no merge directive"},
        {"merge file missing",
         [](Printing&) {
             writeLabel("RUN.LBL", {"A", "%F=GONE.TXT %L=1", "C", "D", "E"});
         },
         "GONE.TXT not found (the merge file named in RUN.LBL: line 5)"},
        {"directive that reads nothing",
         [](Printing&) {
             writeLabel("RUN.LBL", {"A", "%F=NAMES.TXT", "C", "D", "E"});
         },
         "RUN.LBL: line 5: the merge directive reads nothing"},
        {"serial without a field", [](Printing& r) { r.options.serial = 5; },
         "RUN.LBL: no serial field"},
        {"serial file without a number",
         [](Printing& r) {
             writeLabel("RUN.LBL", {"|0001|", "B", "C", "D", "E"});
             test::writeFile("n", "next\n");
             r.options.serialFile = "n";
         },
         "n: line 1: not a whole number"},
        {"pitch above 8",
         [](Printing&) {
             writeLabel("RUN.LBL", {"A", "B", "C", "D", "E"}, "9");
         },
         "RUN.LBL: line 3: pitch \"9\" is not one of 1 to 8"},
        {"output is the label", [](Printing& r) { r.options.device = "RUN.LBL"; },
         "output file RUN.LBL is RUN.LBL, an input of this run"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        writeLabel("RUN.LBL", {"A", "B", "C", "D", "E"});
        test::writeFile("NAMES.TXT", "x\r\n");
        test::writeFile("out.prn", "KEEP");
        Printing r;
        c.set(r);
        std::string label = test::readFile("RUN.LBL");
        // The old contents must survive: a run that made out.prn anew before finding the fault
        // would have emptied it.
        EXPECT_EQ(r.print(), "KEEP") << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_EQ(test::readFile("RUN.LBL"), label) << c.name;
    }
}

// A line of pitch 9 stops a run at the first row that gives it text, as on
// the screens; a run in which no row does prints whole.
TEST(BatchPrint, APitchAbove8IsRefusedExactlyWhenARowWouldGiveItText) {
    struct Case {
        const char* name;
        std::string line2; // of pitch 9; the other lines pitch 1
        std::string names;
        std::int32_t count;
        bool refused;
    } cases[] = {
        {"text, one label", "TWO", "", 1, true},
        {"text, no labels at all", "TWO", "", -1, false},
        {"merged, every record empty there", "%F=NAMES.TXT %L=2", "\r\nAnn\r\n\r\nBo\r\n", 2,
         false},
        {"merged, the second record gives it text", "%F=NAMES.TXT %L=2",
         "\r\nAnn\r\nHigh St\r\nBo\r\n", 2, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        LabelDesign d;
        d.lineCount = 3;
        d.line(1) = {"1", "Y", "", "ONE"};
        d.line(2) = {"9", "Y", "", c.line2};
        d.line(3) = {"1", "Y", "", "THREE"};
        test::writeFile("RUN.LBL", labelFileBytes(d));
        test::writeFile("NAMES.TXT", c.names);
        test::writeFile("out.prn", "KEEP");
        Printing r;
        r.options.count = c.count;
        r.options.across = 1;
        const std::string out = r.print();
        if (!c.refused) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(out, "KEEP") << c.name << ": nothing is sent";
        EXPECT_NE(r.err.find("RUN.LBL: line 5: pitch \"9\" is not one of 1 to 8"),
                  std::string::npos)
            << c.name << ": " << r.err;
    }
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

// A barcode that cannot be made refuses the run before anything is sent,
// in one line naming the label line, and the record of merged data.
TEST(BatchPrintBarcodes, RefusedBeforeAnythingIsSent) {
    // The X is the twelfth character of its text. A|98| at three labels runs 98, 99, 100, and 100
    // does not fit two digits. Code 39 has no lower-case letters, so ab-2 is refused where AB-1 is
    // not, and the message names record 2.
    struct Case {
        const char* what;
        const char* styles;
        const char* text;
        long count;
        const char* merge; // CSV records, or null
        const char* said;
    } cases[] = {
        {"a letter in EAN-13", "3", "40063813339X", 1, nullptr,
         "line 5: EAN-13 cannot carry \"X\" (character 12"},
        {"too wide for the label", "#", "ABCDEFGHIJKLMNOPQRS", 1, nullptr,
         "line 5: the Code 128 of \"ABCDEFGHIJKLMNOPQRS\" needs"},
        {"a serial past its field", "#", "A|98|", 3, nullptr,
         "line 5: the serial number 100 is wider than its field"},
        {"a record Code 39 lacks", "*", "%F=IDS.CSV %L=1", 1, "AB-1\r\nab-2\r\n",
         "line 5: record 2 of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        LabelDesign d;
        d.lineCount = 5;
        d.line(1) = {"1", "Y", "", "ACME"};
        d.line(2) = {"1", "Y", c.styles, c.text};
        d.line(3) = {"1", "Y", "", ""};
        d.line(4) = {"1", "Y", "", "END"};
        d.line(5) = {"1", "Y", "", "END"};
        test::writeFile("RUN.LBL", labelFileBytes(d));
        if (c.merge) test::writeFile("IDS.CSV", c.merge);
        Printing p;
        p.options.count = static_cast<std::int16_t>(c.count);
        p.options.across = 1;
        p.print();
        EXPECT_EQ(p.status, 1);
        EXPECT_NE(p.err.find(c.said), std::string::npos) << p.err;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
        // No out.prn was made beforehand, unlike in the tests above, so its mere existence would
        // show that output had begun.
        EXPECT_FALSE(std::filesystem::exists("out.prn")) << "nothing is sent";
    }
}

} // namespace
} // namespace tagwell

// tagwell print --serial-file through the real binary: runs that share the
// file never print a number twice, a number that cannot be written back
// stops the run before printing, and numbers count exactly at any size.
#include "steps.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell::e2e {
namespace {

std::string serialLabel(const std::string& start) {
    std::string empty = "\"1\",\"N\",\"\"\r\n\r\n";
    return " 5 \r\n\"1\",\"N\",\"\"\r\nNo. |" + start + "|\r\n" + empty + empty + empty + empty;
}

// The serial numbers printed, in order.
std::vector<std::string> serials(const std::string& bytes) {
    std::vector<std::string> out;
    static const std::regex number("No\\. +(-?[0-9]+)");
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), number), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

struct SerialWorkspace : Workspace {
    SerialWorkspace() {
        writeProfile();
        write("ASSET.LBL", serialLabel("0001"));
        write("asset.next", "1\n");
    }
};

TEST(SerialFileE2E, EightRunsAtOnceNeverPrintANumberTwice) {
    SerialWorkspace ws;
    Ran runs = shell(ws,
                     "for i in 1 2 3 4 5 6 7 8; do \"$TAGWELL\" print ASSET --count 50 "
                     "--serial-file asset.next --quiet /OUT=out$i.prn & done; wait",
                     {}, 60s);
    ASSERT_EQ(runs.status, 0) << runs.err;
    // The runs that waited said so, each in a line of its own.
    std::istringstream lines(runs.err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line, "tagwell print: waiting for asset.next, which another run is using "
                        "(--no-wait fails at once)");
    std::set<std::string> seen;
    for (int i = 1; i <= 8; ++i) {
        auto printed = serials(ws.read("out" + std::to_string(i) + ".prn"));
        EXPECT_EQ(printed.size(), 50u) << i;
        seen.insert(printed.begin(), printed.end());
    }
    EXPECT_EQ(seen.size(), 400u);
    EXPECT_EQ(ws.read("asset.next"), "401\n");
}

// Held by another run: --no-wait fails at once; otherwise the run says that
// it waits, goes on once the file is free, and a signal ends the wait.
TEST(SerialFileE2E, ASecondRunWaitsOrFailsAtOnce) {
    SerialWorkspace ws;
    int fd = ::open((ws.path() / "asset.next").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    Ran quick = shell(ws, "\"$TAGWELL\" print ASSET --count 2 --serial-file asset.next "
                          "--no-wait /OUT=quick.prn");
    EXPECT_EQ(quick.status, 1);
    EXPECT_EQ(quick.err, "tagwell print: asset.next is in use by another run (--no-wait)\n");
    EXPECT_FALSE(ws.exists("quick.prn"));

    auto waiting = [&](const std::string& out) {
        return tagwell(ws, {"print", "ASSET", "--count", "2", "--serial-file", "asset.next",
                            "--quiet", "/OUT=" + out});
    };
    const std::string told = "tagwell print: waiting for asset.next, which another run is "
                             "using (--no-wait fails at once)\n";
    {
        Terminal stopped(waiting("stopped.prn"));
        EXPECT_TRUE(stopped.waitUntil([&] { return stopped.errorOutput() == told; }))
            << stopped.errorOutput();
        stopped.signal(SIGTERM);
        EXPECT_EQ(stopped.waitForExit(2s), 128 + SIGTERM);
    }
    Terminal t(waiting("late.prn"));
    ASSERT_TRUE(t.waitUntil([&] { return t.errorOutput() == told; })) << t.errorOutput();
    EXPECT_TRUE(t.running());
    ::close(fd);
    EXPECT_EQ(t.waitForExit(), 0) << t.errorOutput();
    EXPECT_EQ(serials(ws.read("late.prn")), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ws.read("asset.next"), "3\n");
}

// A number that cannot be written back is found out before anything is
// printed: the next run would print the same numbers.
TEST(SerialFileE2E, ANumberThatCannotBeWrittenBackPrintsNothing) {
    SerialWorkspace ws;
    SmallDisk small(ws, "small", "8k");
    if (!small.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* says;
    } cases[] = {
        {"read-only file",
         [&] {
             ws.write("small/n", "1\n");
             ::chmod((ws.path() / "small/n").c_str(), 0444);
         },
         "small/n is read-only"},
        {"full disk",
         [&] {
             ::chmod((ws.path() / "small/n").c_str(), 0644);
             ws.write("small/filler", std::string(64 * 1024, 'x'));
         },
         "small/n: No space left on device"},
        {"read-only folder",
         [&] {
             ::unlink((ws.path() / "small/filler").c_str());
             small.makeReadOnly();
         },
         "small/n is read-only"},
    };
    for (const auto& c : cases) {
        c.prepare();
        Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 3 --serial-file small/n "
                            "/OUT=out.prn");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, std::string("tagwell print: the next serial number could not be "
                                       "written back, so nothing is printed: ") +
                               c.says + "\n")
            << c.name;
        EXPECT_FALSE(ws.exists("out.prn")) << c.name;
        EXPECT_EQ(ws.read("small/n"), "1\n") << c.name;
    }
}

// Past 2^53 a double would repeat numbers; a half rounds to the even
// neighbour as it always has.
TEST(SerialFileE2E, LargeNumbersCountExactly) {
    SerialWorkspace ws;
    struct Case {
        std::string start;
        std::vector<std::string> printed;
        const char* next;
    } cases[] = {
        {"9007199254740990",
         {"9007199254740990", "9007199254740991", "9007199254740992", "9007199254740993"},
         "9007199254740994\n"},
        {"0.5", {"0", "2", "2", "4"}, nullptr},
        {"9007199254740990.5",
         {"9007199254740990", "9007199254740992", "9007199254740992", "9007199254740994"},
         nullptr},
    };
    for (const auto& c : cases) {
        ws.write("BIG.LBL", serialLabel(c.start));
        Ran run = shell(ws, "\"$TAGWELL\" print BIG --count 4 --quiet /OUT=big.prn");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(serials(ws.read("big.prn")), c.printed) << c.start;
    }
    ws.write("BIG.LBL", serialLabel("0000000000000000001"));
    ws.write("big.next", "9007199254740990\n");
    Ran run = shell(ws, "\"$TAGWELL\" print BIG --count 4 --serial-file big.next --quiet "
                        "/OUT=big.prn");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(serials(ws.read("big.prn")), cases[0].printed);
    EXPECT_EQ(ws.read("big.next"), cases[0].next);
}

// A start wider than int64 counts exactly across the carry, given on the
// command line or in the serial file, and the file gets the exact next one.
TEST(SerialFileE2E, NumbersWiderThanInt64CountExactly) {
    SerialWorkspace ws;
    const std::vector<std::string> printed = {
        "1234567999999999999999998", "1234567999999999999999999", "1234568000000000000000000",
        "1234568000000000000000001"};
    ws.write("BIG.LBL", serialLabel("0000000000000000000000001"));
    Ran given = shell(ws, "\"$TAGWELL\" print BIG --count 4 --serial 1234567999999999999999998 "
                          "/OUT=big.prn");
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(serials(ws.read("big.prn")), printed);
    EXPECT_NE(given.err.find("last serial 1234568000000000000000001"), std::string::npos)
        << given.err;

    ws.write("big.next", "1234567999999999999999998\n");
    Ran filed = shell(ws, "\"$TAGWELL\" print BIG --count 4 --serial-file big.next --quiet "
                          "/OUT=big.prn");
    ASSERT_EQ(filed.status, 0) << filed.err;
    EXPECT_EQ(serials(ws.read("big.prn")), printed);
    EXPECT_EQ(ws.read("big.next"), "1234568000000000000000002\n");

    // A number past the field (bar to bar, 26 characters) is refused, named
    // exactly, and the file keeps its number.
    ws.write("big.next", "99999999999999999999999998\n");
    Ran over = shell(ws, "\"$TAGWELL\" print BIG --count 4 --serial-file big.next /OUT=big.prn");
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("label 3 would be numbered 100000000000000000000000000"),
              std::string::npos)
        << over.err;
    EXPECT_EQ(ws.read("big.next"), "99999999999999999999999998\n");
}

} // namespace
} // namespace tagwell::e2e

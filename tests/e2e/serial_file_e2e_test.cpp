// tagwell print --serial-file through the real binary: runs that share the
// file never print a number twice, a number that cannot be written back
// stops the run before printing, and numbers count exactly at any size.
#include "../support/tcp_listener.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The highest of the numbers printed; 0 for none.
long highest(const std::string& bytes) {
    long high = 0;
    for (const std::string& n : serials(bytes))
        high = std::max(high, std::stol(n));
    return high;
}

// A run that fails or is killed after sending some labels leaves the file
// past every number it may have sent: the next run prints none of them again.
TEST(SerialFileE2E, ARunThatFailsLeavesNoNumberForTheNextToPrintAgain) {
    struct Case {
        const char* name;
        // Runs the first run; the bytes the printer got, or why it could not.
        std::function<std::string(SerialWorkspace&)> firstRun;
    } cases[] = {
        {"full disk",
         [](SerialWorkspace& ws) {
             SmallDisk small(ws, "small", "8k");
             if (!small.mounted()) return std::string("skip");
             Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 500 --serial-file asset.next "
                                 "/OUT=small/out.prn");
             EXPECT_EQ(run.status, 1) << run.err;
             EXPECT_NE(run.err.find("asset.next goes on from"), std::string::npos) << run.err;
             return ws.read("small/out.prn");
         }},
        {"killed halfway",
         [](SerialWorkspace& ws) {
             // A printer that takes 4 KB and stops reading.
             EXPECT_EQ(::mkfifo((ws.path() / "printer").c_str(), 0600), 0);
             int reader =
                 ::open((ws.path() / "printer").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ::fcntl(reader, F_SETPIPE_SZ, 4096);
             Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 500 --serial-file asset.next "
                                 "--quiet /OUT=printer & "
                                 // killed once it waits on the full pipe (write, poll,
                                 // select), however long the start took
                                 "for i in $(seq 300); do case $(cut -d' ' -f1 "
                                 "/proc/$!/syscall 2>/dev/null) in 1|7|23|270|271) break;; "
                                 "esac; sleep 0.1; done; kill -9 $!; wait");
             std::string got;
             char buf[65536];
             for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
                 got.append(buf, static_cast<std::size_t>(n));
             ::close(reader);
             EXPECT_FALSE(got.empty());
             return got;
         }},
        {"broken socket",
         [](SerialWorkspace& ws) {
             test::TcpListener l({test::TcpListener::kReadAll, 3000});
             Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 500 --serial-file asset.next "
                                 "/OUT=SOCKET:127.0.0.1:" +
                                     std::to_string(l.port()));
             EXPECT_EQ(run.status, 1) << run.err;
             // The rest keeps its numbers; the file is not read again for it.
             EXPECT_NE(run.err.find("print ASSET --count 500 --serial 1 /OUT="), std::string::npos)
                 << run.err;
             EXPECT_EQ(run.err.find("tagwell print ASSET --count 500 --serial-file"),
                       std::string::npos)
                 << run.err;
             std::vector<std::string> got = l.received(2);
             return got.size() == 2 ? got[1] : std::string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialWorkspace ws;
        const std::string first = c.firstRun(ws);
        if (first == "skip") continue;
        ASSERT_GT(highest(first), 0);
        Ran next = shell(ws, "\"$TAGWELL\" print ASSET --count 5 --serial-file asset.next "
                             "--quiet /OUT=next.prn");
        ASSERT_EQ(next.status, 0) << next.err;
        std::vector<std::string> printed = serials(ws.read("next.prn"));
        ASSERT_EQ(printed.size(), 5u);
        EXPECT_GT(std::stol(printed.front()), highest(first)) << ws.read("asset.next");
    }
}

// A serial file whose first line is not one whole number is refused, a NUL
// that a text reader would drop among them; nothing is printed.
TEST(SerialFileE2E, AFileThatIsNotANumberIsRefused) {
    SerialWorkspace ws;
    for (const std::string& bad : {std::string("1\0"
                                               "2\n",
                                               4),
                                   std::string("12x\n"), std::string(""),
                                   std::string("\x1a"
                                               "5\n")}) {
        ws.write("asset.next", bad);
        Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 2 --serial-file asset.next "
                            "/OUT=out.prn");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tagwell print: asset.next: line 1: not a whole number (the next "
                           "serial number)\n");
        EXPECT_FALSE(ws.exists("out.prn"));
    }
    ws.write("asset.next", " +7 \r\nnotes\n");
    Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 2 --serial-file asset.next --quiet "
                        "/OUT=out.prn");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(serials(ws.read("out.prn")), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(ws.read("asset.next"), "9\n");
}

// A temporary file that a killed run left beside the serial file goes once
// its process is gone; one of a process still running stays.
TEST(SerialFileE2E, TemporaryFilesOfKilledRunsAreRemoved) {
    SerialWorkspace ws;
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = ".tagwell-" + std::to_string(child) + "-0.tmp";
    const std::string alive = ".tagwell-" + std::to_string(::getpid()) + "-0.tmp";
    for (const std::string& name : {dead, alive}) {
        ws.write(name, "4\n");
        timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, (ws.path() / name).c_str(), old, 0);
    }
    ASSERT_EQ(shell(ws, "\"$TAGWELL\" print ASSET --count 2 --serial-file asset.next --quiet "
                        "/OUT=out.prn")
                  .status,
              0);
    EXPECT_FALSE(ws.exists(dead));
    EXPECT_TRUE(ws.exists(alive));
}

} // namespace
} // namespace tagwell::e2e

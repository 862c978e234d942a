// `tagwell print` to a raw TCP port, with a listener the test holds.
#include "../support/tcp_listener.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace tagwell::e2e {
namespace {

using test::TcpListener;

const std::string kLabel = " 3 \r\n\"1\",\"Y\",\"A\"\r\nNo. |0001|\r\n\"1\",\"N\",\"\"\r\n"
                           "Stores\r\n\"1\",\"N\",\"\"\r\n\r\n";

std::string device(const TcpListener& l) {
    return "/OUT=socket:127.0.0.1:" + std::to_string(l.port());
}

struct SocketWorkspace : Workspace {
    SocketWorkspace() {
        writeProfile();
        write("ASSET.LBL", kLabel);
    }
};

TEST(SocketPrintE2E, BytesEqualAFileRun) {
    SocketWorkspace ws;
    TcpListener l;
    Ran net = shell(ws, "\"$TAGWELL\" print ASSET --count 40 " + device(l));
    ASSERT_EQ(net.status, 0) << net.err;
    Ran file = shell(ws, "\"$TAGWELL\" print ASSET --count 40 /OUT=out.prn");
    ASSERT_EQ(file.status, 0) << file.err;
    std::vector<std::string> got = l.received(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], ws.read("out.prn"));
}

TEST(SocketPrintE2E, RefusedIsOneLineAndExitOne) {
    SocketWorkspace ws;
    int port = 0;
    {
        TcpListener gone;
        port = gone.port();
    }
    Ran run = shell(ws, "\"$TAGWELL\" print ASSET /OUT=SOCKET:127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("127.0.0.1 port " + std::to_string(port)), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A printer that drops the line: the rows sent completely and the command
// that goes on, whose bytes are the rest of the file run.
TEST(SocketPrintE2E, ABreakNamesTheRowsSentAndTheRowToGoOnFrom) {
    SocketWorkspace ws;
    TcpListener l({TcpListener::kReadAll, 300000});
    Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 20000 " + device(l));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the connection to 127.0.0.1 port " + std::to_string(l.port())),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("print twice"), std::string::npos) << run.err;
    std::size_t at = run.err.find("--from-row ");
    ASSERT_NE(at, std::string::npos) << run.err;
    long next = std::stol(run.err.substr(at + 11));
    EXPECT_GT(next, 1);
    EXPECT_NE(run.err.find(std::to_string(next - 1) + " rows"), std::string::npos) << run.err;
    ASSERT_EQ(shell(ws, "\"$TAGWELL\" print ASSET --count 20000 /OUT=all.prn").status, 0);
    Ran rest = shell(ws, "\"$TAGWELL\" print ASSET --count 20000 --from-row " +
                             std::to_string(next) + " /OUT=rest.prn");
    ASSERT_EQ(rest.status, 0) << rest.err;
    std::string all = ws.read("all.prn");
    std::string tail = ws.read("rest.prn");
    ASSERT_LT(tail.size(), all.size());
    // What went before the row to go on from reached the port whole.
    const std::string port = l.received(2)[1];
    EXPECT_EQ(port, all.substr(0, port.size()));
    EXPECT_LE(all.size() - tail.size(), port.size());
}

// The row the advice goes on from, and the rows it says were sent.
struct Advice {
    long fromRow = 0;
    long rows = -1;
};
Advice adviceOf(const std::string& err) {
    Advice a;
    if (std::size_t at = err.find("--from-row "); at != std::string::npos)
        a.fromRow = std::stol(err.substr(at + 11));
    if (std::size_t at = err.find(" rows ("); at != std::string::npos) {
        std::size_t from = err.rfind(' ', at - 1);
        a.rows = std::stol(err.substr(from + 1, at - from - 1));
    }
    return a;
}

// A printer that drops the line anywhere, with what it acknowledged but had
// not read lost: no row that tagwell counts as sent is missing from what the
// port got, and what the port got up to the row the advice goes on from,
// with the resumed run, is the whole run. Small and growing receive buffers.
TEST(SocketPrintE2E, NoBreakLosesARowReportedSent) {
    SocketWorkspace ws;
    ASSERT_EQ(shell(ws, "\"$TAGWELL\" print ASSET --count 3000 /OUT=all.prn").status, 0);
    const std::string all = ws.read("all.prn");
    std::mt19937 random(31);
    std::uniform_int_distribution<long> at(1, static_cast<long>(all.size()) - 1);
    for (int i = 0; i < 20; ++i) {
        const long breakAt = at(random);
        SCOPED_TRACE("broken after " + std::to_string(breakAt) + " bytes");
        TcpListener l({TcpListener::kReadAll, breakAt}, i % 2 ? 16 * 1024 : 0);
        Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 3000 " + device(l));
        ASSERT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> got = l.received(2);
        ASSERT_EQ(got.size(), 2u);
        const std::string& port = got[1];
        ASSERT_EQ(port, all.substr(0, port.size()));
        Advice advice = adviceOf(run.err);
        ASSERT_GE(advice.fromRow, 1) << run.err;
        EXPECT_EQ(advice.rows, advice.fromRow - 1) << run.err;
        Ran rest = shell(ws, "\"$TAGWELL\" print ASSET --count 3000 --from-row " +
                                 std::to_string(advice.fromRow) + " /OUT=rest.prn");
        ASSERT_EQ(rest.status, 0) << rest.err;
        const std::string tail = ws.read("rest.prn");
        ASSERT_LE(tail.size(), all.size());
        const std::size_t resumeAt = all.size() - tail.size();
        EXPECT_EQ(tail, all.substr(resumeAt));
        EXPECT_LE(resumeAt, port.size())
            << "rows reported sent never reached the port: " << run.err;
        // The port's bytes up to the row the advice names, then the rest.
        EXPECT_EQ(port.substr(0, resumeAt) + tail, all);
    }
}

// A printer that takes the connection and never reads: not responding after
// the stall limit, not twice that.
TEST(SocketPrintE2E, APrinterThatNeverReadsIsNotRespondingAfterTenSeconds) {
    SocketWorkspace ws;
    TcpListener l({TcpListener::kReadAll, TcpListener::kNeverRead});
    auto begun = std::chrono::steady_clock::now();
    Ran run = shell(ws, "\"$TAGWELL\" print ASSET --count 3000 " + device(l), {},
                    std::chrono::seconds(40));
    auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("printer not responding"), std::string::npos) << run.err;
    EXPECT_LT(took, std::chrono::seconds(15));
}

} // namespace
} // namespace tagwell::e2e

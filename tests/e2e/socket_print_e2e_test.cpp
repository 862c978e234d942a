// `tagwell print` to a raw TCP port, with a listener the test holds.
#include "../support/tcp_listener.h"
#include "steps.h"

#include <gtest/gtest.h>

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
    TcpListener l({TcpListener::kReadAll, 30000});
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
    EXPECT_EQ(l.received(2)[1], all.substr(0, 30000));
}

} // namespace
} // namespace tagwell::e2e

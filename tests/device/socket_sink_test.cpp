#include "device/output_device.h"
#include "device/socket_sink.h"
#include "tcp_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tagwell {
namespace {

using test::TcpListener;

std::string address(const TcpListener& l) {
    return "SOCKET:127.0.0.1:" + std::to_string(l.port());
}

TEST(SocketDevice, NamesAndPorts) {
    struct Case {
        const char* name;
        const char* host;
        const char* port;
    };
    for (const Case& c :
         {Case{"SOCKET:printer", "printer", "9100"},
          Case{"socket:10.0.0.7:9101", "10.0.0.7", "9101"}, Case{"Socket:[::1]:515", "::1", "515"},
          Case{"SOCKET:[fe80::1]", "fe80::1", "9100"}}) {
        DeviceTarget t = resolveDevice(c.name);
        EXPECT_TRUE(t.socket) << c.name;
        EXPECT_EQ(t.path, c.host) << c.name;
        EXPECT_EQ(t.port, c.port) << c.name;
    }
    for (const char* bad : {"SOCKET:", "SOCKET:host:", "SOCKET:host:0", "SOCKET:host:65536",
                            "SOCKET:host:lpr", "SOCKET:::1", "SOCKET:[::1"})
        EXPECT_THROW(resolveDevice(bad), DeviceError) << bad;
}

// Each pause ends the connection; the bytes of all of them are the stream.
TEST(SocketDevice, SendsTheStreamAndConnectsAgainAfterEachJob) {
    TcpListener l;
    auto device = openOutputDevice(address(l));
    EXPECT_TRUE(device->send("first job") && device->endJob());
    EXPECT_TRUE(device->send("second"));
    EXPECT_TRUE(device->close());
    // The check at opening, then one connection a job.
    EXPECT_EQ(l.received(3), (std::vector<std::string>{"", "first job", "second"}));
}

TEST(SocketDevice, RefusedIsAFailedStartNamingHostAndPort) {
    int port = 0;
    {
        TcpListener gone;
        port = gone.port();
    }
    try {
        (void)openOutputDevice("SOCKET:127.0.0.1:" + std::to_string(port));
        FAIL() << "opened";
    } catch (const DeviceError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("127.0.0.1 port " + std::to_string(port)), std::string::npos) << what;
        EXPECT_NE(what.find("refused"), std::string::npos) << what;
    }
}

TEST(SocketDevice, AListenerThatStopsReadingIsAStall) {
    TcpListener l({TcpListener::kReadAll, TcpListener::kNeverRead});
    OutputDevice device(
        openSocketSink("127.0.0.1", std::to_string(l.port()), std::chrono::milliseconds(300)),
        "net");
    std::string reason;
    device.setErrorHandler([&](const std::string& why) {
        reason = why;
        return false;
    });
    std::string row(64 * 1024, 'x');
    bool sent = true;
    for (int i = 0; i < 200 && sent; ++i)
        sent = device.send(row);
    EXPECT_FALSE(sent);
    EXPECT_NE(reason.find("printer not responding"), std::string::npos) << reason;
}

// A raw port that drops the line: Retry sends again from the start of a row
// that the printer surely held, nothing before it.
TEST(SocketDevice, RetryAfterABreakGoesOnFromTheRowStart) {
    TcpListener l({TcpListener::kReadAll, 300000});
    OutputDevice device(openSocketSink("127.0.0.1", std::to_string(l.port())), "net");
    std::string reason;
    device.setErrorHandler([&](const std::string& why) {
        reason = why;
        return true;
    });
    constexpr std::size_t kRow = 10000;
    std::string all;
    for (int r = 0; r < 60; ++r) {
        std::string row(kRow, static_cast<char>('A' + r % 26));
        row[0] = static_cast<char>('0' + r % 10);
        device.markRow();
        ASSERT_TRUE(device.send(row));
        all += row;
    }
    ASSERT_TRUE(device.close());
    std::vector<std::string> got = l.received(3);
    ASSERT_EQ(got.size(), 3u);
    const std::string& broken = got[1];
    EXPECT_EQ(broken, all.substr(0, broken.size()));
    const std::string& again = got[2];
    ASSERT_FALSE(again.empty());
    std::size_t from = all.size() - again.size();
    EXPECT_EQ(from % kRow, 0u) << from;
    EXPECT_GT(from, 0u);
    // From the start of a row the printer got whole: what it acknowledged
    // and then dropped unread at its close is sent again.
    EXPECT_LE(from, broken.size());
    EXPECT_EQ(again, all.substr(from));
    EXPECT_NE(reason.find("127.0.0.1 port " + std::to_string(l.port())), std::string::npos);
    EXPECT_NE(reason.find("may print twice"), std::string::npos) << reason;
}

// The printer acknowledged the first row whole and broke the line exactly
// where the second begins: Retry sends the second row, nothing of the first.
TEST(SocketDevice, ABreakAtARowBoundarySendsNothingOfTheRowBefore) {
    constexpr std::size_t kRow = 10000;
    TcpListener l({TcpListener::kReadAll, static_cast<long>(kRow)});
    OutputDevice device(openSocketSink("127.0.0.1", std::to_string(l.port())), "net");
    device.setErrorHandler([](const std::string&) { return true; });
    const std::string first(kRow, 'A'), second(kRow, 'B');
    device.markRow();
    ASSERT_TRUE(device.send(first));
    ASSERT_EQ(l.received(2).size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // its close arrives
    device.markRow();
    ASSERT_TRUE(device.send(second));
    ASSERT_TRUE(device.endJob());
    ASSERT_TRUE(device.close());
    EXPECT_EQ(l.received(3), (std::vector<std::string>{"", first, second}));
}

// What went wrong is a kind decided where it happened, not read from text.
TEST(SocketDevice, FailuresCarryTheirKind) {
    {
        TcpListener l({TcpListener::kReadAll, 100});
        auto sink = openSocketSink("127.0.0.1", std::to_string(l.port()));
        const std::string chunk(64 * 1024, 'x');
        Result<std::size_t> n = sink->write(chunk);
        for (int i = 0; i < 200 && n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            n = sink->write(chunk);
        }
        ASSERT_FALSE(n);
        EXPECT_EQ(n.kind(), ErrorKind::ConnectionBroke) << n.reason();
    }
    {
        TcpListener l({TcpListener::kReadAll, TcpListener::kNeverRead});
        auto sink =
            openSocketSink("127.0.0.1", std::to_string(l.port()), std::chrono::milliseconds(300));
        const std::string chunk(64 * 1024, 'x');
        Result<std::size_t> n = sink->write(chunk);
        for (int i = 0; i < 200 && n; ++i)
            n = sink->write(chunk);
        ASSERT_FALSE(n);
        EXPECT_EQ(n.kind(), ErrorKind::NotResponding) << n.reason();
    }
    // The printer gone between the check at the start and the first byte.
    auto gone = std::make_unique<TcpListener>();
    auto sink = openSocketSink("127.0.0.1", std::to_string(gone->port()));
    gone.reset();
    Result<std::size_t> n = sink->write("x");
    ASSERT_FALSE(n);
    EXPECT_EQ(n.kind(), ErrorKind::CannotConnect) << n.reason();
}

} // namespace
} // namespace tagwell

// A printer that stops taking bytes or goes away, played by a FIFO whose
// reader stops reading or closes it.
#include "steps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace tagwell::e2e {
namespace {

std::string labelLine(std::string_view text) {
    return "\"1\",\"\",\"\"\r\n" + std::string(text) + "\r\n";
}

// A workspace with the label STALL.LBL and a FIFO "printer" with a small
// buffer, held open for reading (but not read) by the test.
struct StalledPrinter {
    Workspace ws;
    int reader = -1;
    StalledPrinter() {
        ws.writeProfile();
        ws.write("STALL.LBL", " 5 \r\n" + labelLine("LABEL") + labelLine("") + labelLine("") +
                                  labelLine("") + labelLine(""));
        EXPECT_EQ(::mkfifo((ws.path() / "printer").c_str(), 0600), 0);
        reader = ::open((ws.path() / "printer").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(reader, 0);
        ::fcntl(reader, F_SETPIPE_SZ, 4096);
    }
    ~StalledPrinter() {
        if (reader >= 0) ::close(reader);
    }
    // Everything the printer holds and gets until `size` bytes or a pause.
    std::string drain() {
        ::fcntl(reader, F_SETFL, 0);
        std::string got;
        char buf[65536];
        for (;;) {
            pollfd p{reader, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::read(reader, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    // The run is started and has filled the FIFO: tagwell is stuck in a write.
    void startStalledRun(Terminal& t) {
        ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "STALL"));
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "300"));
        ASSERT_TRUE(shows(t, "<1> Continue  <2> Abort ?")); // after row 2
        t.type("1\r");
    }
};

std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

using Clock = std::chrono::steady_clock;

// No progress for 10 seconds gives the printer-error prompt; Retry once the
// printer reads again goes on, and the printer gets every label once.
TEST(StallE2E, AStalledWriteGivesThePromptAndRetryLosesNothing) {
    StalledPrinter p;
    Terminal t(tagwell(p.ws, {"/OUT=printer"}));
    ASSERT_NO_FATAL_FAILURE(p.startStalledRun(t));
    auto stalled = Clock::now();
    ASSERT_TRUE(t.waitForText("Printer error: printer not responding.", 20s)) << t.screenText();
    auto after = Clock::now() - stalled;
    EXPECT_GE(after, 9s);
    EXPECT_LE(after, 13s);
    std::string got;
    std::thread reader([&] { got = p.drain(); });
    t.type("1\r");
    ASSERT_TRUE(menuOpen(t));
    reader.join();
    EXPECT_EQ(count(got, "LABEL"), 300u) << "labels lost or printed twice";
    EXPECT_TRUE(got.ends_with("\r\n\x1b@"));
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
}

// A termination signal ends tagwell in the middle of a write that makes no
// progress, at once, with the terminal restored.
TEST(StallE2E, ASignalEndsAStalledWriteAtOnce) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        StalledPrinter p;
        Terminal t(tagwell(p.ws, {"/OUT=printer"}));
        ASSERT_NO_FATAL_FAILURE(p.startStalledRun(t));
        t.pause(500ms);
        auto sent = Clock::now();
        t.signal(sig);
        EXPECT_EQ(t.waitForExit(3s), 128 + sig) << t.screenText();
        EXPECT_LT(Clock::now() - sent, 1s);
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow())) << "terminal left raw";
        EXPECT_TRUE(t.cursorVisible());
    }
}

// A printer that goes away mid-run is a write error with the prompt, not a
// SIGPIPE; what it never got is reported when tagwell ends.
TEST(StallE2E, APrinterGoneIsAWriteErrorAndTheEndSaysWhatWasLost) {
    StalledPrinter p;
    Terminal t(tagwell(p.ws, {"/OUT=printer"}));
    ASSERT_NO_FATAL_FAILURE(p.startStalledRun(t));
    ::close(p.reader);
    p.reader = -1;
    ASSERT_TRUE(shows(t, "Printer error: no program is reading any more")) << t.screenText();
    t.type("2\r");
    ASSERT_TRUE(menuOpen(t));
    t.key(VTERM_KEY_ESCAPE);
    EXPECT_EQ(t.waitForExit(), 1);
    EXPECT_NE(t.errorOutput().find("could not be delivered"), std::string::npos) << t.errorOutput();
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
}

} // namespace
} // namespace tagwell::e2e

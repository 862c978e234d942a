#include "steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell::e2e {
namespace {

constexpr std::string_view kPrinterName = "Epson FX/LX 9-pin (ESC/P)";

// A fatal start-up failure: status 1, a line on stderr for each problem,
// terminal as it was.
std::string expectFatal(Terminal& t, std::chrono::milliseconds limit = kPatience,
                        long problems = 1) {
    EXPECT_EQ(t.waitForExit(limit), 1);
    std::string err = t.errorOutput();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), problems) << err;
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
    return err;
}

TEST(StartupE2E, MissingProfileIsNamed) {
    Workspace ws;
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("tagwell.cfg"), std::string::npos) << err;
    // Run from the build: the bundled profiles are the source tree's examples.
    EXPECT_NE(err.find(std::string(TAGWELL_SOURCE_DIR) + "/examples/ (tagwell --profiles"),
              std::string::npos)
        << err;
}

TEST(StartupE2E, OutputFileInAMissingDirectoryNamesDeviceAndReason) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws, {"/OUT=nodir/labels.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("nodir/labels.prn"), std::string::npos) << err;
    EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
}

// Neither a profile nor an output device: both said in one start.
TEST(StartupE2E, EveryProblemIsToldAtOnce) {
    Workspace ws;
    Terminal t(tagwell(ws, {"/OUT=nodir/labels.prn"}));
    std::string err = expectFatal(t, kPatience, 2);
    EXPECT_NE(err.find("nodir/labels.prn: No such file or directory"), std::string::npos) << err;
    EXPECT_NE(err.find("tagwell.cfg"), std::string::npos) << err;
}

TEST(StartupE2E, ShortProfileNamesTheLineAndPrintsNothing) {
    Workspace ws;
    ws.writeProfile([](std::vector<std::string>& lines) { lines.resize(77); });
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("line 78"), std::string::npos) << err;
    EXPECT_FALSE(ws.exists("out.prn")) << "a failed start created the output file";
}

// A stock wider than the printer's line: refused before anything is drawn.
TEST(StartupE2E, AStockWiderThanThePrintersLineIsRefused) {
    Workspace ws;
    ws.writeProfile([](std::vector<std::string>& lines) {
        lines.insert(lines.end(), {"Label width: 3.5", "Label gap: 0.1", "Labels across: 4",
                                   "Line length: 13.6"});
    });
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("4 labels of 3.5 in across are 14.3 in, wider than the printer's line "
                       "of 13.6 in"),
              std::string::npos)
        << err;
    EXPECT_FALSE(ws.exists("out.prn"));
}

// Every check that can fail comes before the output file is touched: an
// existing file survives a failed start byte for byte.
TEST(StartupE2E, AFailedStartLeavesTheOutputFileAsItWas) {
    const std::string kept = "yesterday's labels\r\n";
    // Each case has a single fault: the first lacks only the profile, the second has a good
    // profile and only TERM wrong. The expected text shows that the start failed for that reason
    // and not for another.
    struct Case {
        const char* what;
        bool profile;
        const char* term;
        const char* expected; // in the message
    } cases[] = {
        {"no profile", false, "xterm-256color", "tagwell.cfg"},
        {"a terminal that cannot place the cursor", true, "dumb", "TERM=dumb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        if (c.profile) ws.writeProfile();
        ws.write("labels.prn", kept);
        Launch l = tagwell(ws, {"/OUT=labels.prn"});
        l.term = c.term;
        Terminal t(l);
        std::string err = expectFatal(t);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(ws.read("labels.prn"), kept);
    }
}

TEST(StartupE2E, TheProfileAsOutputFileIsRefused) {
    Workspace ws;
    ws.writeProfile();
    const std::string profile = ws.read("tagwell.cfg");
    // The second spelling names the same file with a different string, so comparing the argument
    // with the profile's name would not be enough. Both rounds share one workspace, and the
    // profile must come through each unchanged.
    for (const char* name : {"tagwell.cfg", "./tagwell.cfg"}) {
        Terminal t(tagwell(ws, {std::string("/OUT=") + name}));
        std::string err = expectFatal(t);
        EXPECT_NE(err.find("printer profile"), std::string::npos) << err;
        EXPECT_EQ(ws.read("tagwell.cfg"), profile);
    }
}

TEST(StartupE2E, AFifoThatNobodyReadsFailsAtOnce) {
    Workspace ws;
    ws.writeProfile();
    // Opening a FIFO for writing normally blocks until a reader comes. Nobody ever opens this one
    // for reading, so a blocking open would hang and expectFatal would run out of patience.
    ASSERT_EQ(::mkfifo((ws.path() / "pipe").c_str(), 0600), 0);
    Terminal t(tagwell(ws, {"/OUT=pipe"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("no program is reading"), std::string::npos) << err;
}

// Arguments beginning with '-' are not DOS text: an unknown one is refused
// before anything is opened (it would otherwise print to LPT1:).
TEST(StartupE2E, UnknownOptionsAreRefusedAndHelpHasItsShortForms) {
    for (const char* arg : {"--out=x.prn", "-x", "-"}) {
        SCOPED_TRACE(arg);
        Workspace ws;
        ws.writeProfile();
        Terminal t(tagwell(ws, {arg}));
        EXPECT_EQ(t.waitForExit(), 2);
        EXPECT_NE(t.errorOutput().find("Usage: tagwell"), std::string::npos) << t.errorOutput();
        EXPECT_NE(t.errorOutput().find(arg), std::string::npos) << t.errorOutput();
        // This matters for the first argument, whose file must not appear although the option
        // looks like an output name.
        EXPECT_FALSE(ws.exists("x.prn"));
    }
    // No profile is written here, so help has to be answered before the profile is looked for. It
    // shows on the screen with status 0, while the usage text for a bad option is read from
    // stderr.
    for (const char* arg : {"-h", "/?", "--help"}) {
        SCOPED_TRACE(arg);
        Workspace ws;
        Terminal t(tagwell(ws, {arg}));
        EXPECT_TRUE(t.waitForText("Usage: tagwell")) << t.screenText();
        EXPECT_EQ(t.waitForExit(), 0);
    }
}

// The DOS colours of the text where `text` shows.
std::pair<int, int> colorsOf(const Terminal& t, std::string_view text) {
    auto at = t.find(text);
    // The two negative pairs match no expected colours and tell failures apart: -9 means the text
    // is not on the screen, -8 that its cells differ in colour.
    if (!at) return {-9, -9};
    ScreenCell first = t.cell(at->row, at->col);
    // One cell is compared per byte, so the text must be plain ASCII.
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        ScreenCell c = t.cell(at->row, at->col + i);
        if (dosForeground(c) != dosForeground(first) || c.bg != first.bg) return {-8, -8};
    }
    return {dosForeground(first), dosColor(first.bg)};
}

TEST(StartupE2E, PrinterNameShowsInTheProfileColours) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    ASSERT_TRUE(t.waitForText(kPrinterName)) << t.screenText() << t.errorOutput();
    EXPECT_EQ(colorsOf(t, kPrinterName), std::make_pair(7, 1));
}

TEST(StartupE2E, EqualTextAndBackgroundFallBackToGreyOnBlack) {
    Workspace ws;
    // Index 3 is the profile's fourth line. Its first two numbers are the text and background
    // colours; with both at 3 the text would be invisible, so 7 on 0 is expected instead of 3 on
    // 3.
    ws.writeProfile([](std::vector<std::string>& lines) { lines.at(3) = "3, 3, 14"; });
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    ASSERT_TRUE(t.waitForText(kPrinterName)) << t.screenText() << t.errorOutput();
    EXPECT_EQ(colorsOf(t, kPrinterName), std::make_pair(7, 0));
}

// A listening socket that never answers: a print server that hangs.
struct SilentServer {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    SilentServer() {
        // The port stays 0, so the kernel picks a free one. getsockname then reads it back, in
        // network byte order, for the tests to put into the server address.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), len), 0);
        // The kernel completes connections up to the backlog without any accept, so a client
        // connects successfully and then waits for a reply that never comes.
        EXPECT_EQ(::listen(fd, 4), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

TEST(StartupE2E, APrintServerThatHangsOrIsAbsent) {
    Workspace ws;
    ws.writeProfile();
    // Declared outside the block so that the address outlives the server: the last part of the
    // test needs the same port once it is closed.
    std::string address;
    {
        SilentServer silent;
        address = "127.0.0.1:" + std::to_string(silent.port);
        Launch l = tagwell(ws, {"/OUT=CUPS:LABELS"});
        l.env = {{"CUPS_SERVER", address}};
        Terminal t(l);
        // The pause lets the start-up reach its wait for the server. The running check then makes
        // sure that Ctrl+C interrupts a live program and not one that has already failed.
        t.pause(500ms);
        ASSERT_TRUE(t.running()) << t.errorOutput();
        t.sendBytes("\x03"); // Ctrl+C while the start-up waits for the server
        auto sent = std::chrono::steady_clock::now();
        // 130 is 128 + 2, the number of SIGINT. The limit of 2 seconds below separates an
        // interrupted wait from one that simply timed out.
        EXPECT_EQ(t.waitForExit(3s), 130) << t.errorOutput();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);

        // Left to wait, the start-up gives up and names the server.
        Launch waited = tagwell(ws, {"/OUT=CUPS:LABELS"});
        waited.env = l.env;
        Terminal w(waited);
        // The program has to run into its own timeout here, so the limit is 20 seconds instead of
        // the default patience.
        std::string err = expectFatal(w, 20s);
        EXPECT_NE(err.find("the print server " + address + " does not answer"), std::string::npos)
            << err;
    }
    // The port is closed now: the message names the host and the port.
    Launch l = tagwell(ws, {"/OUT=CUPS:LABELS"});
    l.env = {{"CUPS_SERVER", address}};
    Terminal t(l);
    std::string err = expectFatal(t);
    EXPECT_NE(err.find(address), std::string::npos) << err;
}

TEST(StartupE2E, TerminationSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        Workspace ws;
        ws.writeProfile();
        Terminal t(tagwell(ws, {"/OUT=out.prn"}));
        ASSERT_TRUE(t.waitForText(kPrinterName)) << t.screenText() << t.errorOutput();
        // The program has the terminal in raw mode, so the check below means something.
        EXPECT_FALSE(sameModes(t.modesBefore(), t.modesNow()));
        t.signal(sig);
        // For example, SIGTERM is 15 and gives 143, SIGHUP is 1 and gives 129.
        EXPECT_EQ(t.waitForExit(), 128 + sig);
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
        EXPECT_FALSE(t.find(kPrinterName).has_value()) << "still on the program's screen";
        EXPECT_TRUE(t.cursorVisible());
        EXPECT_EQ(t.errorOutput(), "");
    }
}

} // namespace
} // namespace tagwell::e2e

namespace tagwell::e2e {
namespace {

// Ctrl+C ends the screens as SIGINT does, wherever they wait; at the message
// about a small terminal Esc, q and Ctrl+D end them too, and the output file
// is still as it was, since nothing has been sent.
TEST(StartupE2E, CtrlCEndsTheScreensAndTheSmallTerminalMessageCanBeLeft) {
    Workspace ws;
    ws.writeProfile();
    {
        Terminal t(tagwell(ws));
        ASSERT_NO_FATAL_FAILURE(skipTitle(t));
        t.sendBytes("\x03");
        EXPECT_EQ(t.waitForExit(2s), 130);
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
    }
    struct Case {
        const char* bytes;
        int status;
    } cases[] = {{"\x1b", 1}, {"q", 1}, {"\x04", 1}, {"\x03", 130}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bytes[0]));
        ws.write("out.prn", "an earlier run\r\n");
        Launch l = tagwell(ws);
        l.rows = 20;
        l.cols = 70;
        Terminal t(l);
        ASSERT_TRUE(shows(t, "(Esc or q quits.)"));
        t.sendBytes(c.bytes);
        EXPECT_EQ(t.waitForExit(2s), c.status);
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
        if (c.status == 1) {
            EXPECT_EQ(t.errorOutput(), "tagwell: the terminal is smaller than 80x25; ended at "
                                       "the message that says so\n");
        }
        EXPECT_EQ(ws.read("out.prn"), "an earlier run\r\n");
    }
}

// A merge file that would never end (a device) is refused at the set-up as
// any merge file that cannot be opened, instead of deafening the run.
TEST(StartupE2E, AMergeDeviceIsRefusedAtTheSetUp) {
    Workspace ws;
    ws.writeProfile();
    const std::string empty = "\"1\",\"N\",\"\"\r\n\r\n";
    ws.write("ZERO.LBL",
             " 5 \r\n\"1\",\"N\",\"\"\r\n%F=/dev/zero %L=1\r\n" + empty + empty + empty + empty);
    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "ZERO"));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    t.type("1\r");
    ASSERT_TRUE(shows(t, "Save label to disk? "));
    t.type("N\r");
    ASSERT_TRUE(shows(t, "/dev/zero not found."));
    t.type("\r");
    t.sendBytes("\x03");
    EXPECT_EQ(t.waitForExit(2s), 130);
}

} // namespace
} // namespace tagwell::e2e

namespace tagwell::e2e {
namespace {

// A typo of a mode is refused instead of starting the screens (which would
// make the output file anew); any other first word keeps the old rule.
TEST(StartupE2E, AFirstWordNearAModeAsksWhatWasMeant) {
    Workspace ws;
    ws.writeProfile();
    ws.write("out.prn", "an earlier run\r\n");
    for (std::string word : {"prnt", "Print", "previw", "rendr"}) {
        Terminal t(tagwell(ws, {word, "ASSET", "/OUT=out.prn"}));
        EXPECT_EQ(t.waitForExit(), 2) << word;
        EXPECT_NE(t.errorOutput().find("tagwell: " + word +
                                       " is not a mode; did you mean "
                                       "tagwell "),
                  std::string::npos)
            << t.errorOutput();
    }
    EXPECT_EQ(ws.read("out.prn"), "an earlier run\r\n");
    Terminal t(tagwell(ws, {"labels", "/OUT=out.prn"}));
    EXPECT_TRUE(shows(t, "press A to align. "));
}

} // namespace
} // namespace tagwell::e2e

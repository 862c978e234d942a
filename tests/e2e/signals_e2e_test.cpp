// SIGTERM, SIGHUP and SIGINT at the awkward moments: a field open, a run
// printing, a label being saved. The program must end with 128 + signal,
// leave the terminal as it found it and never leave a label file half written.
#include "steps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace tagwell::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The field editor waits at (row, col) with the screen drawn whole.
::testing::AssertionResult fieldAt(Terminal& t, int row, int col, std::string_view onScreen) {
    if (t.waitUntil([&] {
            return t.cursor() == Position{row, col} && t.cursorVisible() &&
                   t.find(onScreen).has_value();
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no field at " << row << "," << col << "; the screen:\n"
                                         << t.screenText();
}

std::string labelLine(std::string_view pitch, std::string_view text) {
    return "\"" + std::string(pitch) + "\",\"Y\",\"\"\r\n" + std::string(text) + "\r\n";
}

// Title skipped, the label file NAME loaded: the pitch field of line 1.
void loadLabel(Terminal& t, const std::string& name) {
    ASSERT_TRUE(shows(t, "press A to align. "));
    t.type("n\r");
    ASSERT_TRUE(shows(t, "Esc to quit: "));
    t.type("\r");
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type(name + "\r");
    ASSERT_TRUE(fieldAt(t, 11, 4, "# lines per label? (5, 6 or 7) 5"));
}

// The signal ends the program as it asks and the terminal is as before.
void expectEndedBy(Terminal& t, int sig) {
    EXPECT_EQ(t.waitForExit(), 128 + sig) << t.screenText() << t.errorOutput();
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow())) << "terminal modes not restored";
    EXPECT_TRUE(t.cursorVisible());
}

TEST(SignalsE2E, InAnOpenFieldTheProgramEndsCleanly) {
    for (int sig : kSignals) {
        SCOPED_TRACE(sig);
        Workspace ws;
        ws.writeProfile();
        Terminal t(tagwell(ws));
        ASSERT_TRUE(shows(t, "press A to align. "));
        t.type("n\r");
        ASSERT_TRUE(shows(t, "Esc to quit: "));
        t.type("N\r");
        ASSERT_TRUE(shows(t, "# lines per label? (5, 6 or 7) "));
        // Halfway through typing the text of line 1, with the underline cursor.
        t.type("5\r\r\r\rHal");
        ASSERT_TRUE(fieldAt(t, 11, 29, "Hal"));
        EXPECT_EQ(t.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
        t.signal(sig);
        ASSERT_NO_FATAL_FAILURE(expectEndedBy(t, sig));
        EXPECT_EQ(t.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK) << "cursor shape not restored";
        EXPECT_EQ(ws.read("out.prn"), "");
    }
}

TEST(SignalsE2E, WhileARunPrintsItStopsMidway) {
    std::string many;
    for (int k = 0; k < 200000; ++k)
        many += "Name " + std::to_string(k) + "\r\n";
    for (int sig : kSignals) {
        SCOPED_TRACE(sig);
        Workspace ws;
        ws.writeProfile();
        ws.write("MANY.TXT", many);
        ws.write("RUN.LBL", " 5 \r\n" + labelLine("1", "HEAD") +
                                labelLine("1", "%F=MANY.TXT %L=1") + labelLine("1", "") +
                                labelLine("1", "") + labelLine("1", ""));
        SlowPrinter printer(ws.path() / "printer");
        Terminal t(tagwell(ws, {"/OUT=printer"}));
        ASSERT_NO_FATAL_FAILURE(loadLabel(t, "RUN"));
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
        // Well into the run: a quarter of a megabyte printed, and still going.
        ASSERT_TRUE(t.waitUntil([&] { return printer.taken() > 256 * 1024; })) << t.screenText();
        ASSERT_TRUE(t.running()) << "the run ended before the signal";
        t.signal(sig);
        ASSERT_NO_FATAL_FAILURE(expectEndedBy(t, sig));
        const std::string out = printer.stop();
        EXPECT_FALSE(out.ends_with("\r\n\x1b@")) << "the run went on to its end";
        EXPECT_NE(out.find("Name 1000"), std::string::npos);
    }
}

TEST(SignalsE2E, ALabelSavedAtTheSignalIsTheOldOrTheNewFileWhole) {
    const std::string rest =
        labelLine("1", "") + labelLine("1", "") + labelLine("1", "") + labelLine("1", "");
    const std::string oldFile = " 5 \r\n" + labelLine("1", "OLD") + rest;
    const std::string newFile = " 5 \r\n" + labelLine("2", "OLD") + rest;
    // The signal lands at spread moments around the save: before the name is
    // read, while the file is written, after it is in place.
    for (auto delay : {0ms, 1ms, 3ms, 10ms})
        for (int sig : kSignals) {
            SCOPED_TRACE(std::to_string(sig) + " after " + std::to_string(delay.count()) + " ms");
            Workspace ws;
            ws.writeProfile();
            ws.write("SIG.LBL", oldFile);
            Terminal t(tagwell(ws));
            ASSERT_NO_FATAL_FAILURE(loadLabel(t, "SIG"));
            t.type("2"); // the new pitch of line 1
            ASSERT_NO_FATAL_FAILURE(downToCount(t));
            t.type("1\rY\r");
            ASSERT_TRUE(fieldAt(t, 21, 40, "Filename: "));
            t.type("SIG\r");
            t.pause(delay);
            t.signal(sig);
            ASSERT_NO_FATAL_FAILURE(expectEndedBy(t, sig));
            const std::string file = ws.read("SIG.LBL");
            EXPECT_TRUE(file == oldFile || file == newFile) << "a label file neither old nor new:\n"
                                                            << file;
            for (const auto& entry : fs::directory_iterator(ws.path())) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.starts_with(".tagwell-") && name.ends_with(".tmp"))
                    << "temporary file left: " << name;
            }
        }
}

// Gigabytes of NUL bytes (which are dropped) in a merge file: a signal still
// ends the program at once, whether the set-up looks through the file for
// its encoding or the run reads it (a first byte of CP437 settles that).
TEST(SignalsE2E, WhileAMergeFileOfNulBytesIsReadItEndsAtOnce) {
    for (std::string first : {"", "\x82"})
        for (int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::to_string(sig) + (first.empty() ? " in the set-up" : " in the run"));
            Workspace ws;
            ws.writeProfile();
            ws.write("ZEROS.TXT", first);
            fs::resize_file(ws.path() / "ZEROS.TXT", 64ull << 30); // sparse: reads as NUL bytes
            ws.write("RUN.LBL", " 5 \r\n" + labelLine("1", "%F=ZEROS.TXT %L=1") +
                                    labelLine("1", "") + labelLine("1", "") + labelLine("1", "") +
                                    labelLine("1", ""));
            Terminal t(tagwell(ws));
            ASSERT_NO_FATAL_FAILURE(loadLabel(t, "RUN"));
            ASSERT_NO_FATAL_FAILURE(downToCount(t));
            if (first.empty()) {
                t.type("1\r");
                ASSERT_TRUE(shows(t, "Save label to disk? "));
                t.type("N\r");
            } else {
                ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
            }
            t.pause(1s);
            ASSERT_TRUE(t.running());
            auto sent = std::chrono::steady_clock::now();
            t.signal(sig);
            ASSERT_NO_FATAL_FAILURE(expectEndedBy(t, sig));
            EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
        }
}

} // namespace
} // namespace tagwell::e2e

namespace tagwell::e2e {
namespace {

// A command-line mode waiting on its input (standard input, a FIFO without
// a writer) ends on any termination signal with 128 plus
// the signal and one line that says so, however it waits.
TEST(SignalsE2E, ACommandLineModeWaitingOnItsInputEndsCleanly) {
    Workspace ws;
    ws.writeProfile();
    ws.write("ASSET.LBL",
             " 5 \r\n\"1\",\"Y\",\"\"\r\nNo. |0001|\r\n\"1\",\"N\",\"\"\r\n%F=NAMES.TXT "
             "%L=1\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\","
             "\"\"\r\n\r\n");
    for (const char* fifo : {"fifo", "FIFO.LBL"})
        ASSERT_EQ(::mkfifo((ws.path() / fifo).c_str(), 0644), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"print", "ASSET", "--merge", "-", "/OUT=out.prn"},
        {"print", "FIFO", "/OUT=out.prn"},
        {"print", "ASSET", "--merge", "fifo", "/OUT=out.prn"},
        {"preview", "ASSET", "--merge", "-", "-o", "out.png"},
        {"preview", "FIFO", "-o", "out.png"},
        {"render", "fifo", "-o", "out.png"},
        {"render", "-", "-o", "out.png"},
    };
    int k = 0;
    for (const auto& args : commands) {
        const int sig = kSignals[k++ % 4];
        const std::string mode = args[0];
        SCOPED_TRACE(args[1] + " " + args[2] + " " + std::to_string(sig));
        Terminal t(tagwell(ws, args));
        ASSERT_TRUE(t.waitUntilBlockedOnInput()) << t.errorOutput();
        ASSERT_TRUE(t.running()) << t.errorOutput();
        t.signal(sig);
        EXPECT_EQ(t.waitForExit(2s), 128 + sig);
        EXPECT_EQ(t.errorOutput(), "tagwell " + mode + ": stopped by signal " +
                                       std::to_string(sig) +
                                       " while reading its inputs; nothing was written\n");
        EXPECT_FALSE(ws.exists("out.prn"));
    }
}

} // namespace
} // namespace tagwell::e2e

// Runs printed through CUPS queues: the private print server of the test
// script copies every job of its raw queues to out/QUEUE.prn.
#include "steps.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace tagwell::e2e {
namespace {

namespace fs = std::filesystem;

// Drives the program on a pseudo-terminal with a CUPS queue as its output, and checks the bytes
// that reach the queue's output file and the jobs the server lists. SetUp() takes the directory
// and the server from the environment; launch() then clears the queue's old output and points the
// program at that server. Printing goes on in the background, so the tests poll with printedSoon()
// and noJobPendingSoon() rather than read once. Among the cases are questions asked in mid-run, a
// merge run split into several jobs and a queue that wants a password.
class CupsE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("TAGWELL_TEST_CUPS_DIR");
        const char* server = std::getenv("CUPS_SERVER");
        if (!dir || !server) {
            // FAIL and GTEST_SKIP both leave SetUp at once and keep the test body from running;
            // with TAGWELL_REQUIRE_CUPS set, a lacking server is a failure instead of a skip.
            if (std::getenv("TAGWELL_REQUIRE_CUPS")) FAIL() << "no private print server";
            GTEST_SKIP() << "no private print server";
        }
        dir_ = dir;
        server_ = server;
    }
    Launch launch(const Workspace& ws, const std::string& queue) {
        // The file gathers the jobs of the queue, so what an earlier run left would be counted
        // with this one. Removing a file that is not there is no error.
        fs::remove(out(queue));
        Launch l = tagwell(ws, {"/OUT=CUPS:" + queue});
        l.env = {{"CUPS_SERVER", server_}};
        return l;
    }
    fs::path out(const std::string& queue) const { return dir_ / "out" / (queue + ".prn"); }
    std::string printed(const std::string& queue) const {
        // A file that does not exist yet reads as an empty string, so polling may begin before the
        // first job arrives.
        std::ifstream in(out(queue), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Polls until `done` holds for what the queue has printed.
    bool printedSoon(const std::string& queue, const std::function<bool(const std::string&)>& done,
                     std::chrono::milliseconds timeout = 10s) {
        auto end = std::chrono::steady_clock::now() + timeout;
        // The condition is tested before the clock, so it runs at least once, each time on a fresh
        // read of the whole file.
        while (!done(printed(queue))) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    // The titles of the queue's jobs, and how many are not finished.
    std::vector<std::string> jobTitles(const std::string& queue, int which) const {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users; `which` picks the active ones or the finished ones
        // as well. A job without a title still gets an entry, so the size of the list is the
        // number of jobs.
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
        std::vector<std::string> titles;
        for (int i = 0; i < n; ++i)
            titles.emplace_back(jobs[i].title ? jobs[i].title : "");
        cupsFreeJobs(n, jobs);
        return titles;
    }
    bool noJobPendingSoon(const std::string& queue) {
        // 200 tries with 50 ms between them give the queue about 10 seconds, plus the time the
        // queries take.
        for (int i = 0; i < 200; ++i) {
            if (jobTitles(queue, CUPS_WHICHJOBS_ACTIVE).empty()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    fs::path dir_;
    std::string server_;
};

std::string labelLine(std::string_view text) {
    return "\"1\",\"\",\"\"\r\n" + std::string(text) + "\r\n";
}

std::string labelFile(std::string_view first, std::string_view second) {
    return " 5 \r\n" + labelLine(first) + labelLine(second) + labelLine("") + labelLine("") +
           labelLine("");
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

// What a question is about has been printed when it is asked: the alignment
// lines before "What number", rows 1-2 before the automatic question; after
// Abort no job is left open.
TEST_F(CupsE2E, EachQuestionComesAfterItsBytesArePrinted) {
    Workspace ws;
    ws.writeProfile();
    ws.write("SHELF.LBL", labelFile("ROW", ""));
    Terminal t(launch(ws, "E2EQ"));
    ASSERT_TRUE(shows(t, "press A to align. "));
    t.type("a\r");
    ASSERT_TRUE(shows(t, "What number appears"));
    std::string alignment;
    // Six rows of 5 bytes (space, digit, space, CR, LF) and five empty lines of 2 bytes make 40
    // bytes.
    for (char n = '1'; n <= '6'; ++n)
        alignment += std::string(" ") + n + " \r\n";
    alignment += "\r\n\r\n\r\n\r\n\r\n";
    // The whole file must match, not just its start, and the answer is typed only after this wait:
    // bytes that belong after the question would fail here if they came early.
    EXPECT_TRUE(printedSoon("E2EQ", [&](const std::string& p) { return p == alignment; }))
        << "printed so far: " << printed("E2EQ").size() << " bytes";
    t.type("2\r");
    ASSERT_TRUE(menuOpen(t));
    EXPECT_TRUE(
        printedSoon("E2EQ", [&](const std::string& p) { return p == alignment + "\r\n\r\n"; }));

    t.type("\r");
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type("SHELF\r");
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "5"));
    ASSERT_TRUE(shows(t, "<1> Continue  <2> Abort ?"));
    EXPECT_TRUE(printedSoon("E2EQ", [](const std::string& p) { return count(p, "ROW") == 2; }))
        << "rows printed while asked: " << count(printed("E2EQ"), "ROW");
    t.type("2\r");
    ASSERT_TRUE(menuOpen(t));
    // The wait for the jobs to end comes before the second count, so that rows still on their way
    // at Abort would be in it.
    EXPECT_TRUE(noJobPendingSoon("E2EQ")) << "a job is still open after Abort";
    EXPECT_EQ(count(printed("E2EQ"), "ROW"), 2u);

    std::vector<std::string> titles = jobTitles("E2EQ", CUPS_WHICHJOBS_ALL);
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const std::string& title) {
        // The title tells the 5 labels asked for, although only 2 rows had been printed at Abort.
        return title.find("SHELF.LBL, 5 labels") != std::string::npos;
    })) << "no job named after the label";
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
}

// A long merge run goes out as several jobs; joined, they are the bytes the
// same run writes to a file.
TEST_F(CupsE2E, ALongRunsJobsJoinedAreTheFileRunsBytes) {
    std::string names;
    for (int k = 0; k < 24000; ++k)
        names += "Name " + std::to_string(k) + "\r\n";
    // A fatal assertion in here leaves only the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto run = [&](Launch l, Workspace& ws) {
        Terminal t(l);
        ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "LONG"));
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
        (void)ws;
    };
    Workspace ws;
    ws.writeProfile();
    ws.write("NAMES.TXT", names);
    ws.write("LONG.LBL", labelFile("HEAD", "%F=NAMES.TXT %L=1"));
    ASSERT_NO_FATAL_FAILURE(run(tagwell(ws), ws));
    const std::string expected = ws.read("out.prn");
    // 2u << 20 is 2,097,152 bytes, about 87 for each of the 24000 names.
    ASSERT_GT(expected.size(), 2u << 20) << "too short to need several jobs";

    // The server may still list jobs of earlier runs, so only the growth counts: from 3 to 5 is 2
    // and passes, from 3 to 4 does not.
    std::size_t jobsBefore = jobTitles("LONGQ", CUPS_WHICHJOBS_ALL).size();
    ASSERT_NO_FATAL_FAILURE(run(launch(ws, "LONGQ"), ws));
    EXPECT_TRUE(
        printedSoon("LONGQ", [&](const std::string& p) { return p.size() >= expected.size(); }));
    // EXPECT_EQ would print both strings on a mismatch, and each is over 2 MiB.
    EXPECT_TRUE(printed("LONGQ") == expected) << "the jobs joined differ from the file run";
    EXPECT_GT(jobTitles("LONGQ", CUPS_WHICHJOBS_ALL).size() - jobsBefore, 1u);
}

} // namespace
} // namespace tagwell::e2e

namespace tagwell::e2e {
namespace {

// A queue that asks for a password: libcups must not ask on the terminal
// (over the screens); tagwell says what the queue needs, in tagwell print
// and in the screens' printer error alike.
TEST_F(CupsE2E, AQueueThatAsksForAPasswordIsRefusedInWords) {
    Workspace ws;
    ws.writeProfile();
    ws.write("ONE.LBL", " 5 \r\n\"1\",\"N\",\"\"\r\nhello\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\","
                        "\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n\"1\",\"N\",\"\"\r\n\r\n");
    const std::string needs = "the queue needs a password, and tagwell gives none";
    Ran run = shell(ws, "\"$TAGWELL\" print ONE /OUT=CUPS:AUTHQ", {{"CUPS_SERVER", server_}});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(needs), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Password for"), std::string::npos) << run.err;

    Terminal t(launch(ws, "AUTHQ"));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "ONE"));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1"));
    ASSERT_TRUE(shows(t, "needs a password"));
    EXPECT_FALSE(t.find("Password for").has_value()) << t.screenText();
    t.sendBytes("\x03");
    // 130 is 128 plus 2, the number of SIGINT, which is what Ctrl+C (byte 3) stands for.
    EXPECT_EQ(t.waitForExit(), 130);
}

} // namespace
} // namespace tagwell::e2e

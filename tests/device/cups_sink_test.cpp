#include "device/output_device.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tagwell {
namespace {

// Runs against the private print server that the test script starts; each of
// its queues copies every job to out/QUEUE.prn under TAGWELL_TEST_CUPS_DIR.
class CupsOutput : public ::testing::Test {
  protected:
    // With TAGWELL_REQUIRE_CUPS set, a missing server is a failure, so a run meant to cover CUPS
    // cannot pass by skipping. Both macros return from here and gtest then leaves out the test
    // body, so no test sees an empty dir_.
    void SetUp() override {
        const char* dir = std::getenv("TAGWELL_TEST_CUPS_DIR");
        if (!dir || !std::getenv("CUPS_SERVER")) {
            if (std::getenv("TAGWELL_REQUIRE_CUPS")) FAIL() << "no private print server";
            GTEST_SKIP() << "no private print server";
        }
        dir_ = dir;
    }
    // Polls up to 300 times, 50 ms apart, about 15 s. On a timeout it returns what has arrived, so
    // the caller's comparison shows the partial output.
    std::string waitForOutput(const std::string& queue, std::size_t size) {
        auto out = dir_ / "out" / (queue + ".prn");
        for (int i = 0; i < 300; ++i) {
            std::string got = test::readFile(out);
            if (got.size() >= size) return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return test::readFile(out);
    }
    // Must run before the job is sent: an old file of the same size would satisfy waitForOutput at
    // once. A file that does not exist is no error.
    void clear(const std::string& queue) {
        std::filesystem::remove(dir_ / "out" / (queue + ".prn"));
    }
    std::filesystem::path dir_;
};

TEST_F(CupsOutput, RawBytesReachTheQueueUnchanged) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    // 256 + 20000 + 4 = 20260 bytes, sent below as 20 pieces of 1000 and one of 260.
    bytes += std::string(20000, 'x') + "\x1b@\r\n";
    clear("RAWQ");
    {
        auto device = openOutputDevice("CUPS:RAWQ");
        for (std::size_t i = 0; i < bytes.size(); i += 1000)
            device->send(bytes.substr(i, 1000));
        device->close();
    }
    EXPECT_EQ(waitForOutput("RAWQ", bytes.size()), bytes);
}

TEST_F(CupsOutput, DefaultDestinationAndMissingQueue) {
    clear("DEFQ");
    {
        auto device = openOutputDevice("CUPS:");
        // No close() here: the device's destruction at the end of the block has to deliver the
        // job.
        device->send("default\r\n");
    }
    EXPECT_EQ(waitForOutput("DEFQ", 9), "default\r\n");
    try {
        openOutputDevice("CUPS:NoSuchQueue");
        FAIL();
    } catch (const DeviceError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchQueue"), std::string::npos) << e.what();
    }
}

// A print server of the test's own, so that stopping it leaves the other
// tests alone. The script finds it a free port and waits for it as long as a
// loaded machine needs.
class OwnServer {
  public:
    OwnServer()
        : dir_(std::filesystem::temp_directory_path() /
               ("tagwell-cupsd-" + std::to_string(::getpid()))) {
        ok_ = run("start");
        std::string port = test::readFile(dir_ / "port");
        while (!port.empty() && port.back() == '\n')
            port.pop_back();
        ok_ = ok_ && !port.empty();
        cupsSetServer(("127.0.0.1:" + port).c_str());
    }
    ~OwnServer() {
        run("stop");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        std::filesystem::remove(log(), ec);
    }
    bool ok() const { return ok_; }
    bool run(const std::string& cmd) {
        std::string line = std::string(TAGWELL_SOURCE_DIR) + "/tests/cups/private-cupsd " + cmd +
                           " " + dir_.string() + " >/dev/null 2>" + log().string();
        return std::system(line.c_str()) == 0;
    }
    // What the script said last, for a failure message.
    std::string why() const { return test::readFile(log()); }
    std::string output(std::size_t size) {
        for (int i = 0; i < 200; ++i) {
            std::string got = test::readFile(dir_ / "out/RAWQ.prn");
            if (got.size() >= size) return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return test::readFile(dir_ / "out/RAWQ.prn");
    }

  private:
    std::filesystem::path log() const { return dir_.string() + ".log"; }
    std::filesystem::path dir_;
    bool ok_ = false;
};

// Each job is completed at endJob, with the device still open; a server gone
// between two jobs gives the error, and Retry once it is back delivers the
// whole job exactly once.
TEST_F(CupsOutput, JobsCompleteAtEndJobAndSurviveAServerRestart) {
    OwnServer server;
    ASSERT_TRUE(server.ok()) << server.why();
    auto device = openOutputDevice("CUPS:RAWQ");
    std::vector<std::string> reasons;
    device->setErrorHandler([&](const std::string& why) {
        reasons.push_back(why);
        return server.run("resume");
    });
    device->setJobTitle("SHELF.LBL, 2 labels");
    device->send("first\r\n");
    ASSERT_TRUE(device->endJob());
    EXPECT_EQ(server.output(7), "first\r\n") << "the job was not completed at endJob";

    ASSERT_TRUE(server.run("stop"));
    std::string second;
    for (int i = 0; second.size() < 20000; ++i)
        second += "row " + std::to_string(i) + "\r\n";
    device->send(second);
    ASSERT_TRUE(device->endJob());
    // A server just started may refuse a moment longer: Retry again is fine.
    ASSERT_FALSE(reasons.empty());
    EXPECT_NE(reasons[0].find("127.0.0.1:"), std::string::npos) << reasons[0];
    EXPECT_EQ(server.output(7 + second.size()), "first\r\n" + second);

    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "RAWQ", 0, CUPS_WHICHJOBS_ALL);
    bool titled = false;
    for (int i = 0; i < n; ++i)
        titled |= std::string(jobs[i].title).find("SHELF.LBL, 2 labels") != std::string::npos;
    cupsFreeJobs(n, jobs);
    EXPECT_TRUE(titled) << "no job carries the label's name";
    EXPECT_TRUE(device->close().ok());
}

} // namespace
} // namespace tagwell

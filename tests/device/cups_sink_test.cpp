#include "device/output_device.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tagwell {
namespace {

// Runs against the private print server that the test script starts; each of
// its queues copies every job to out/QUEUE.prn under TAGWELL_TEST_CUPS_DIR.
class CupsOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("TAGWELL_TEST_CUPS_DIR");
        if (!dir || !std::getenv("CUPS_SERVER")) {
            if (std::getenv("TAGWELL_REQUIRE_CUPS")) FAIL() << "no private print server";
            GTEST_SKIP() << "no private print server";
        }
        dir_ = dir;
    }
    std::string waitForOutput(const std::string& queue, std::size_t size) {
        auto out = dir_ / "out" / (queue + ".prn");
        for (int i = 0; i < 300; ++i) {
            std::string got = test::readFile(out);
            if (got.size() >= size) return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return test::readFile(out);
    }
    void clear(const std::string& queue) {
        std::filesystem::remove(dir_ / "out" / (queue + ".prn"));
    }
    std::filesystem::path dir_;
};

TEST_F(CupsOutput, RawBytesReachTheQueueUnchanged) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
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

} // namespace
} // namespace tagwell

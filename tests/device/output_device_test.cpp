#include "device/output_device.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

using test::MemoryDevice;

TEST(OutputDevice, BuffersUntilFlushed) {
    MemoryDevice m;
    EXPECT_TRUE(m.device.send("abc"));
    EXPECT_EQ(m.bytes, "");
    EXPECT_EQ(m.written(), "abc");
    std::string big(20000, 'x');
    EXPECT_TRUE(m.device.send(big)); // a full buffer goes out by itself
    EXPECT_EQ(m.bytes.size(), 20003u);
}

// A sink that takes at most n bytes a call, to show short writes resume.
struct TrickleSink : ByteSink {
    std::string out;
    Result<std::size_t> write(std::string_view bytes) override {
        std::size_t k = bytes.size() < 3 ? bytes.size() : 3;
        out.append(bytes.substr(0, k));
        return k;
    }
};

TEST(OutputDevice, ShortWritesResume) {
    auto sink = std::make_unique<TrickleSink>();
    auto* s = sink.get();
    OutputDevice d(std::move(sink), "t");
    d.send("hello, world");
    EXPECT_TRUE(d.flush());
    EXPECT_EQ(s->out, "hello, world");
}

TEST(OutputDevice, RetryResumesWhereTheStreamStopped) {
    for (std::size_t failing = 1; failing <= 3; ++failing) {
        MemoryDevice m;
        m.sink->failOn = [&](std::size_t call) { return call == failing; };
        std::vector<std::string> reasons;
        m.device.setErrorHandler([&](const std::string& why) {
            reasons.push_back(why);
            return true;
        });
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(m.device.send("line " + std::to_string(i)));
            EXPECT_TRUE(m.device.flush());
        }
        EXPECT_EQ(m.bytes, "line 0line 1line 2");
        EXPECT_EQ(reasons, std::vector<std::string>{"injected failure"});
    }
}

TEST(OutputDevice, AbandonDropsWhatWasNotWritten) {
    MemoryDevice m;
    m.sink->failOn = [](std::size_t call) { return call == 1; };
    m.device.setErrorHandler([](const std::string&) { return false; });
    m.device.send("lost");
    EXPECT_FALSE(m.device.flush());
    EXPECT_EQ(m.device.pending(), 0u);
    m.device.send("kept");
    EXPECT_TRUE(m.device.flush());
    EXPECT_EQ(m.bytes, "kept");
}

TEST(OutputDevice, DeviceNames) {
    EXPECT_EQ(resolveDevice("NUL").path, "/dev/null");
    EXPECT_EQ(resolveDevice("nul:").path, "/dev/null");
    EXPECT_EQ(resolveDevice("COM1:").path, "/dev/ttyS0");
    EXPECT_EQ(resolveDevice("com4").path, "/dev/ttyS3");
    auto file = resolveDevice("Labels.PRN");
    EXPECT_TRUE(file.file);
    EXPECT_EQ(file.path, "Labels.PRN");
    EXPECT_THROW(resolveDevice(""), DeviceError);
    if (!std::filesystem::exists("/dev/usb/lp2") && !std::filesystem::exists("/dev/lp2")) {
        try {
            resolveDevice("lpt3");
            FAIL();
        } catch (const DeviceError& e) {
            // Names the devices tried and how to print to a file instead.
            EXPECT_NE(std::string(e.what()).find("/dev/usb/lp2, /dev/lp2"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find("/OUT="), std::string::npos);
        }
    }
}

TEST(OutputDevice, OpeningAFileCreatesItAnew) {
    test::TempDir dir;
    test::writeFile("out.prn", "old contents");
    {
        auto d = openOutputDevice("out.prn");
        d->send("new");
    }
    EXPECT_EQ(test::readFile("out.prn"), "new");
    EXPECT_THROW(openOutputDevice("no/such/dir/out.prn"), DeviceError);
}

} // namespace
} // namespace tagwell

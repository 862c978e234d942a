/*
 * Drives OutputDevice over sinks that store, shorten, refuse or stall writes, and checks that each
 * byte arrives once or is counted as lost. Bytes pass from send through the device's buffer to the
 * sink; when a write or a job's finish fails, the error handler decides whether to try again
 * (true) or give up (false), and close reports what was lost. The small sinks below stand in for
 * printers, while FdSink is tried on a real pipe. The remaining tests cover device names and the
 * checked opening of files.
 */
#include "device/output_device.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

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
    // The 3 bytes of abc plus 20000, without a flush after the second send.
    EXPECT_EQ(m.bytes.size(), 20003u);
}

// A sink that takes at most n bytes a call, to show short writes resume.
struct TrickleSink : ByteSink {
    std::string out;
    Result<std::size_t> write(std::string_view bytes) override {
        // The return value tells the device how much was taken, and it must offer the rest again:
        // the 12 bytes of "hello, world" need four calls.
        std::size_t k = bytes.size() < 3 ? bytes.size() : 3;
        out.append(bytes.substr(0, k));
        return k;
    }
};

TEST(OutputDevice, ShortWritesResume) {
    auto sink = std::make_unique<TrickleSink>();
    // The device takes over the sink, so this pointer is valid only as long as d lives.
    auto* s = sink.get();
    OutputDevice d(std::move(sink), "t");
    d.send("hello, world");
    EXPECT_TRUE(d.flush());
    EXPECT_EQ(s->out, "hello, world");
}

TEST(OutputDevice, RetryResumesWhereTheStreamStopped) {
    for (std::size_t failing = 1; failing <= 3; ++failing) {
        MemoryDevice m;
        // Only the call with this number fails. With failing = 2, the second call is refused and
        // the retry, being call 3, passes, so the handler is asked just once.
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
    // Nothing may stay queued after giving up, or "lost" would go out in front of "kept".
    EXPECT_EQ(m.device.pending(), 0u);
    m.device.send("kept");
    EXPECT_TRUE(m.device.flush());
    EXPECT_EQ(m.bytes, "kept");
}

// A sink that takes 1000 bytes a call and fails from its third call on.
struct TwoCallsSink : ByteSink {
    std::string out;
    std::size_t calls = 0;
    Result<std::size_t> write(std::string_view bytes) override {
        // Two calls of at most 1000 bytes succeed, so no more than 2000 bytes ever get through.
        if (++calls > 2) return fail("injected failure");
        const std::size_t k = std::min<std::size_t>(bytes.size(), 1000);
        out.append(bytes.substr(0, k));
        return k;
    }
};

// A large piece goes out without the buffer; given up part way, only what
// did not reach the sink counts as lost, whether it came alone or after
// queued bytes.
TEST(OutputDevice, AGivenUpPieceCountsOnlyTheBytesNotWritten) {
    // Of 20000 bytes 2000 arrive, so 18000 are lost; 1500 fit into two calls. In the last case
    // 20100 - 2000 = 18100 holds only if the 100 queued bytes leave together with the start of the
    // piece: sent alone they would use up a call, and 19000 would be lost.
    struct Case {
        std::size_t queued, piece, lost;
    } cases[] = {{0, 20000, 18000}, {0, 1500, 0}, {100, 20000, 18100}};
    for (const auto& c : cases) {
        auto sink = std::make_unique<TwoCallsSink>();
        auto* s = sink.get();
        OutputDevice d(std::move(sink), "t", 4096);
        d.setErrorHandler([](const std::string&) { return false; });
        if (c.queued) d.send(std::string(c.queued, 'q'));
        d.send(std::string(c.piece, 'x'));
        Status closed = d.close();
        const std::size_t sent = s->out.size();
        // Whatever the sink did not take must be in the count: none missing, none counted twice.
        EXPECT_EQ(sent + c.lost, c.queued + c.piece) << c.piece;
        if (c.lost == 0) {
            EXPECT_TRUE(closed.ok());
            continue;
        }
        ASSERT_FALSE(closed.ok());
        EXPECT_EQ(closed.reason(),
                  std::to_string(c.lost) + " bytes sent to t could not be delivered");
    }
}

TEST(OutputDevice, DeviceNames) {
    EXPECT_EQ(resolveDevice("NUL").path, "/dev/null");
    EXPECT_EQ(resolveDevice("nul:").path, "/dev/null");
    // COM ports count from 1 and ttyS devices from 0. Case and the trailing colon make no
    // difference.
    EXPECT_EQ(resolveDevice("COM1:").path, "/dev/ttyS0");
    EXPECT_EQ(resolveDevice("com4").path, "/dev/ttyS3");
    auto file = resolveDevice("Labels.PRN");
    EXPECT_TRUE(file.file);
    EXPECT_EQ(file.path, "Labels.PRN");
    EXPECT_THROW(resolveDevice(""), DeviceError);
    // LPT3 stands for lp2. On a machine that has such a device the name resolves and there is no
    // error to check.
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

TEST(OutputDevice, OpeningAFileCreatesItAnewButTheCheckTouchesNothing) {
    test::TempDir dir;
    test::writeFile("out.prn", "old contents");
    test::writeFile("tagwell.cfg", "profile");
    {
        DeviceCheck checked = checkOutputDevice("out.prn", "tagwell.cfg");
        DeviceCheck fresh = checkOutputDevice("new.prn");
        EXPECT_EQ(test::readFile("out.prn"), "old contents");
        EXPECT_FALSE(std::filesystem::exists("new.prn"));
        auto d = openOutputDevice(std::move(checked));
        // Neither flush nor close is called: the bytes reach the file when d is destroyed at the
        // end of this block, before the file is read below.
        d->send("new");
    }
    EXPECT_EQ(test::readFile("out.prn"), "new");
    EXPECT_THROW(openOutputDevice("no/such/dir/out.prn"), DeviceError);
    // The profile is recognised although its path is spelled differently.
    EXPECT_THROW(checkOutputDevice("./tagwell.cfg", "tagwell.cfg"), DeviceError);
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    try {
        checkOutputDevice("fifo");
        FAIL() << "a FIFO without a reader was accepted";
    } catch (const DeviceError& e) {
        EXPECT_NE(std::string(e.what()).find("no program is reading"), std::string::npos);
    }
}

// Copying the owner of a descriptor would close it twice.
static_assert(!std::is_copy_constructible_v<UniqueFd> && std::is_move_constructible_v<UniqueFd>);
static_assert(!std::is_copy_constructible_v<FdSink>);

// A pipe as the printer: its reader can stop reading or go away.
struct Pipe {
    // The destructor closes only the read end. The write end belongs to the UniqueFd that a test
    // makes from fds[1].
    int fds[2] = {-1, -1};
    Pipe() {
        // The write end is made non-blocking, so that writing to a full pipe returns at once
        // instead of hanging while nobody reads.
        EXPECT_EQ(::pipe(fds), 0);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        if (fds[0] >= 0) ::close(fds[0]);
    }
    std::string drain(std::size_t size) {
        std::string got;
        char buf[65536];
        // Stops at the expected size instead of waiting for the end of the stream, which would not
        // come while the device still holds the write end open.
        while (got.size() < size) {
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
};

TEST(FdSink, AStalledWriteIsAnErrorAndRetryLosesNothing) {
    Pipe pipe;
    OutputDevice d(std::make_unique<FdSink>(UniqueFd(pipe.fds[1]), std::chrono::milliseconds(200)),
                   "pipe");
    std::string bytes;
    // Far more than a Linux pipe holds by default, so the write stalls without a reader. The
    // rising numbers make a lost or repeated stretch visible.
    for (int i = 0; bytes.size() < 300000; ++i)
        bytes += std::to_string(i) + ' ';
    std::vector<std::string> reasons;
    std::thread reader;
    std::string got;
    d.setErrorHandler([&](const std::string& why) {
        reasons.push_back(why);
        // The reader starts reading only once the stall was reported.
        if (!reader.joinable()) reader = std::thread([&] { got = pipe.drain(bytes.size()); });
        return true;
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(d.send(bytes));
    EXPECT_TRUE(d.flush());
    // The thread writes into got, so it must be finished before got is compared.
    reader.join();
    EXPECT_EQ(got, bytes) << "bytes lost or sent twice";
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons[0], "printer not responding");
    // The stall may be reported only after the 200 ms limit given to the sink has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(FdSink, AReaderGoneIsAWriteError) {
    // By default, writing to a pipe without a reader kills the process with SIGPIPE. Ignored, the
    // signal leaves an ordinary write error.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    ::close(pipe.fds[0]);
    // Tells the destructor that this end is closed already; closing the number again could hit a
    // descriptor opened since.
    pipe.fds[0] = -1;
    OutputDevice d(std::make_unique<FdSink>(UniqueFd(pipe.fds[1])), "pipe");
    std::string reason;
    d.setErrorHandler([&](const std::string& why) {
        reason = why;
        return false;
    });
    d.send("labels");
    EXPECT_FALSE(d.flush());
    EXPECT_NE(reason.find("broken pipe"), std::string::npos) << reason;
    Status closed = d.close();
    ASSERT_FALSE(closed.ok());
    // The 6 bytes of "labels", given up when the handler returned false.
    EXPECT_NE(closed.reason().find("6 bytes"), std::string::npos) << closed.reason();
}

// A device with jobs: what each finish completed, and a finish that fails.
struct JobSink : ByteSink {
    // Finished jobs are kept outside the sink, where the test can read them after the device has
    // taken the sink over; open holds the job still being written.
    std::vector<std::string>* jobs;
    std::string open;
    int failFinishes = 0;
    explicit JobSink(std::vector<std::string>* j) : jobs(j) {}
    Result<std::size_t> write(std::string_view bytes) override {
        open.append(bytes);
        return bytes.size();
    }
    Status finish() override {
        // A failing finish leaves open as it is, so a retry completes the same job. An empty job
        // neither fails nor uses up a failure.
        if (failFinishes > 0 && !open.empty()) {
            --failFinishes;
            return fail("server gone");
        }
        if (!open.empty()) jobs->push_back(std::exchange(open, {}));
        return {};
    }
    // Returns how many bytes were dropped, 5 for "three", and leaves the sink ready for a new job.
    std::size_t discardJob() override { return std::exchange(open, {}).size(); }
};

TEST(OutputDevice, EndJobCompletesAJobAndRetriesOrLosesIt) {
    std::vector<std::string> jobs;
    auto sink = std::make_unique<JobSink>(&jobs);
    JobSink* s = sink.get();
    OutputDevice d(std::move(sink), "jobs");
    bool retry = true;
    int asked = 0;
    d.setErrorHandler([&](const std::string& why) {
        EXPECT_EQ(why, "server gone");
        ++asked;
        return retry;
    });
    d.send("one");
    EXPECT_TRUE(d.endJob());
    EXPECT_TRUE(d.endJob()); // nothing sent since: no empty job
    // One failure: the first finish of "two" fails, the handler asks for a retry, and the second
    // finish completes the job.
    s->failFinishes = 1;
    d.send("two");
    EXPECT_TRUE(d.endJob());
    EXPECT_EQ(jobs, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.close().ok());

    // Given up: the job is dropped, and the end says so.
    std::vector<std::string> lostJobs;
    auto sink2 = std::make_unique<JobSink>(&lostJobs);
    sink2->failFinishes = 5;
    OutputDevice d2(std::move(sink2), "jobs");
    d2.setErrorHandler([](const std::string&) { return false; });
    d2.send("three");
    EXPECT_FALSE(d2.endJob());
    Status closed = d2.close();
    EXPECT_FALSE(closed.ok());
    EXPECT_TRUE(lostJobs.empty());

    // A finish that fails at the close is reported, not dropped.
    std::vector<std::string> lateJobs;
    auto sink3 = std::make_unique<JobSink>(&lateJobs);
    sink3->failFinishes = 1;
    OutputDevice d3(std::move(sink3), "jobs");
    // No handler is set here, so the result of close is the only place where the failure shows.
    d3.send("four");
    EXPECT_FALSE(d3.close().ok());
}

} // namespace
} // namespace tagwell

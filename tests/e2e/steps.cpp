#include "steps.h"

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagwell::e2e {

Launch tagwell(const Workspace& ws, std::vector<std::string> args) {
    Launch l;
    l.program = TAGWELL_BINARY;
    l.args = std::move(args);
    l.dir = ws.path();
    return l;
}

std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Ran shell(const Workspace& ws, const std::string& line,
          std::vector<std::pair<std::string, std::string>> env, std::chrono::milliseconds timeout) {
    Launch l;
    l.program = "/bin/sh";
    l.args = {"-c", line};
    l.dir = ws.path();
    l.env = std::move(env);
    l.env.emplace_back("TAGWELL", TAGWELL_BINARY);
    Terminal t(l);
    auto status = t.waitForExit(timeout);
    // No exit within the timeout gives -1, which no real exit status (0 to 255) equals.
    return {status.value_or(-1), t.errorOutput()};
}

SmallDisk::SmallDisk(const Workspace& ws, const std::string& name, const std::string& size)
    : dir_((ws.path() / name).string()) {
    std::filesystem::create_directory(dir_);
    // Without root the mount is not even tried; either way mounted_ stays false and the folder is
    // a plain directory.
    mounted_ = ::geteuid() == 0 &&
               ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree even while something still has a file open there.
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::makeReadOnly() {
    ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
}

::testing::AssertionResult shows(Terminal& t, std::string_view text) {
    if (t.waitForText(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n"
                                         << t.screenText() << t.errorOutput();
}

::testing::AssertionResult menuOpen(Terminal& t) {
    if (t.waitUntil([&] {
            // All conditions must hold in the same look at the screen. The prompt is 68 characters
            // long, so column 69, counting from 1, is the cell right after it.
            return t.cursor() == Position{15, 69} && t.cursorVisible() &&
                   t.rowText(1) == std::string(80, ' ') &&
                   t.rowText(15).rfind("    Enter drive to load a label from, N for new label, "
                                       "Esc to quit: ",
                                       0) == 0;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no main menu; the screen:\n" << t.screenText();
}

void skipTitle(Terminal& t) {
    ASSERT_TRUE(shows(t, "press A to align. "));
    t.type("n\r");
    ASSERT_TRUE(menuOpen(t));
}

void openFromMenu(Terminal& t, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(skipTitle(t));
    t.type("\r");
    ASSERT_TRUE(shows(t, name + ".LBL"));
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type(name + "\r");
}

void downToCount(Terminal& t) {
    for (int i = 0; i < 5; ++i)
        t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "How many labels?  "));
}

void startRun(Terminal& t, const std::string& count, const std::string& saveAs, bool replaced) {
    t.type(count + "\r");
    ASSERT_TRUE(shows(t, "Save label to disk? "));
    if (saveAs.empty()) {
        t.type("N\r");
    } else {
        t.type("Y\r");
        ASSERT_TRUE(shows(t, "Filename: "));
        t.type(saveAs + "\r");
    }
    ASSERT_TRUE(shows(t, "1-across labels or 2-across? "));
    t.type("1\r");
    if (replaced) {
        ASSERT_TRUE(shows(t, "<1> Print so  <2> Go back ?"));
        t.type("1\r");
    }
    ASSERT_TRUE(shows(t, "Press any key to start."));
    // Returns without waiting for the run to end; the caller waits for the next screen.
    t.type("x");
}

std::size_t count(std::string_view haystack, std::string_view needle) {
    std::size_t n = 0;
    // Searching on from at + 1 counts overlaps: "aa" in "aaa" is found at 0 and 1, giving 2.
    for (auto at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

void quitAtMenu(Terminal& t) {
    ASSERT_TRUE(menuOpen(t));
    t.key(VTERM_KEY_ESCAPE);
    // A wait that runs out yields no status, which differs from 0 and fails here too.
    ASSERT_EQ(t.waitForExit(), 0) << t.screenText() << t.errorOutput();
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow())) << "terminal modes not restored";
}

SlowPrinter::SlowPrinter(const std::filesystem::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // O_NONBLOCK lets a FIFO be opened for reading before any writer exists.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
    reader_ = std::thread([this] { read(); });
}

std::string SlowPrinter::stop() {
    if (reader_.joinable()) {
        stop_ = true;
        // got_ has no lock, so it is read, and fd_ closed, only once the thread has ended.
        reader_.join();
        ::close(fd_);
    }
    return got_;
}

void SlowPrinter::read() {
    char buf[65536];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 10 ms limit lets the loop notice stop_ while nothing is being written.
        if (::poll(&p, 1, 10) > 0) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                got_.append(buf, static_cast<std::size_t>(n));
                taken_ += static_cast<std::size_t>(n);
            }
        }
        // Sets the pace, and keeps the loop from spinning once the writer has closed and poll
        // returns at once.
        std::this_thread::sleep_for(2ms);
    }
}

} // namespace tagwell::e2e

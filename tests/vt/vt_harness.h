// Runs a program on a real Linux virtual terminal: keys go in with TIOCSTI
// as the console's keyboard would send them, the screen comes back from
// /dev/vcsaN as font positions and attribute bytes, and strace records the
// ioctls (tones) and what the program wrote (cursor sequences).
//
// Each harness claims a VT of its own from a range (TAGWELL_VT_RANGE,
// default 20-40) that nobody uses, never switches to it, and gives it back
// deallocated, with its keyboard mode and lock flags as found.
#pragma once

#include "workspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace tagwell::vt {

using namespace std::chrono_literals;
using e2e::Workspace;

inline constexpr std::chrono::milliseconds kPatience = 10s;

// One cell as the console holds it: the font position and the attribute
// (text colour | background << 4; bit 7 is the blink bit, which a
// frame-buffer console shows as the bright half of the background).
struct VtCell {
    std::uint8_t glyph = ' ';
    std::uint8_t attr = 0x07;
    int fg() const { return attr & 0x0F; }
    int bg() const { return attr >> 4; }
    friend bool operator==(const VtCell&, const VtCell&) = default;
};

struct VtScreen {
    int rows = 0;
    int cols = 0;
    int cursorRow = 0; // from 1
    int cursorCol = 0;
    std::vector<VtCell> cells;

    VtCell cell(int row, int col) const; // from 1
    std::string rowText(int row) const;  // the font positions of a row
    std::optional<std::pair<int, int>> find(std::string_view text) const;
    std::string dump() const; // printable text of every row, for messages
};

// A tone as the program asked the console for it (KDMKTONE): the period of
// the 1193180 Hz timer and the duration.
struct VtTone {
    int period = 0;
    int ms = 0;
    static VtTone of(int hertz, int ms) { return {1193180 / hertz, ms}; }
    friend bool operator==(const VtTone&, const VtTone&) = default;
};

// The cursor as the console's own sequences leave it: CSI ? 25 h / l and
// CSI ? n c (0 the default shape, 2 underline, 4 lower half, 8 block...).
struct VtCursor {
    bool visible = true;
    int shape = 0;
    friend bool operator==(const VtCursor&, const VtCursor&) = default;
};
VtCursor cursorAfter(std::string_view written, VtCursor start = {});
std::ostream& operator<<(std::ostream& out, const VtCursor& c);
std::ostream& operator<<(std::ostream& out, const VtTone& t);

struct VtLaunch {
    std::string program;
    std::vector<std::string> args;
    std::filesystem::path dir;
    std::vector<std::pair<std::string, std::string>> env;
    std::string term = "linux";
    std::string lang = "C.UTF-8";
    bool trace = false; // run it under strace (tones, written bytes)
};

class Vt {
  public:
    // A free VT, or nothing with the reason in whyNot.
    static std::unique_ptr<Vt> claim(std::string& whyNot);
    ~Vt();
    Vt(const Vt&) = delete;
    Vt& operator=(const Vt&) = delete;

    int number() const { return number_; }

    // Bytes written to the VT as a program before this one would (colours
    // the user chose, say).
    void write(std::string_view bytes);

    // Starts the program in a session of its own, with the VT as the
    // controlling terminal: a shell is the session leader and the program
    // its child, so that the VT is not hung up when the program ends.
    void start(const VtLaunch& launch);
    // Bytes into the VT's input queue, as its keyboard sends them.
    void type(std::string_view bytes);

    VtScreen screen() const;
    bool waitUntil(const std::function<bool(const VtScreen&)>& done,
                   std::chrono::milliseconds timeout = kPatience);
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kPatience);
    // Waits until the text shows; the failure message carries the screen.
    ::testing::AssertionResult shows(std::string_view text);

    // Sets the VT's lock flags (K_CAPSLOCK, K_NUMLOCK) as the keyboard would.
    void setLocks(int flags);
    int keyboardMode() const;
    termios modes() const;

    // The program's process (not the shell's), or -1 once it has ended.
    pid_t programPid() const;
    void signal(int sig);
    // Exit status (128 + n for a signal), or nothing while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kPatience);
    // Ends the session (the VT is hung up), so that another can start.
    void stop();

    // What strace recorded so far (launch.trace).
    std::string trace() const;
    std::vector<VtTone> tones() const;
    std::string written() const; // every byte written to standard output
    // Waits until what was written leaves the cursor so.
    ::testing::AssertionResult cursorIs(VtCursor want);

  private:
    Vt() = default;
    std::optional<int> exitStatus() const;

    int number_ = 0;
    int lockFd_ = -1;
    int ttyFd_ = -1;
    int vcsaFd_ = -1;
    bool madeVcsa_ = false;
    int keyboardMode_ = 0;
    int lockFlags_ = 0;
    pid_t shell_ = -1;
    std::filesystem::path scratch_;
};

// Claims a VT for each test; skips the test, saying why, where none can be
// had (TAGWELL_REQUIRE_VT=1 makes that a failure, as in CI).
class VtTest : public ::testing::Test {
  protected:
    void SetUp() override;
    Vt& vt() { return *vt_; }

  private:
    std::unique_ptr<Vt> vt_;
};

} // namespace tagwell::vt

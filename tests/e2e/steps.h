// Steps through the real program that several end-to-end tests take.
#pragma once

#include "harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tagwell::e2e {

// tagwell started in the workspace, printing to out.prn there by default.
Launch tagwell(const Workspace& ws, std::vector<std::string> args = {"/OUT=out.prn"});

// The text appears on the screen (the screen is shown when it does not).
::testing::AssertionResult shows(Terminal& t, std::string_view text);

// The main menu waits for its answer, with nothing left of the screen before
// it (a key sent while an Esc is still being decoded would make it Alt+key).
::testing::AssertionResult menuOpen(Terminal& t);

// Title skipped: the main menu waits for its answer.
void skipTitle(Terminal& t);

// Title skipped, the file NAME.LBL of the current directory listed and its
// name typed at the file-name prompt.
void openFromMenu(Terminal& t, const std::string& name);

// From the pitch field of line 1 of a five-line label: Down through every
// pitch field to "How many labels?  ".
void downToCount(Terminal& t);

// At "How many labels?  ": the count, the save offer answered (a name, or
// none), one across, a key to start.
// replaced: the run's files hold characters the table lacks, and the report
// of them is answered with "print so".
void startRun(Terminal& t, const std::string& count, const std::string& saveAs = "",
              bool replaced = false);

// How often needle occurs in haystack, overlaps counted.
std::size_t count(std::string_view haystack, std::string_view needle);

// A file's bytes, empty when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);

struct Ran {
    int status;
    std::string err;
};

// Runs a shell command line in the workspace in a terminal of its own, with
// the program's path in $TAGWELL; its exit status and standard error.
Ran shell(const Workspace& ws, const std::string& line,
          std::vector<std::pair<std::string, std::string>> env = {},
          std::chrono::milliseconds timeout = kPatience);

// A tiny tmpfs of `size` (mount's size=, such as "8k") mounted at the new
// folder `name` of the workspace, where the machine lets the tests mount one
// (as root); unmounted again at the end.
class SmallDisk {
  public:
    SmallDisk(const Workspace& ws, const std::string& name, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Mounted again read-only: no file can be made or changed there.
    void makeReadOnly();

  private:
    std::string dir_;
    bool mounted_ = false;
};

// Esc at the main menu: a normal end with the terminal modes restored.
void quitAtMenu(Terminal& t);

// A printer that takes bytes steadily but slowly (64 KB every 2 ms at most),
// played by a FIFO at `path` read by a thread: a run to it lasts seconds
// however fast the program composes.
class SlowPrinter {
  public:
    explicit SlowPrinter(const std::filesystem::path& path);
    SlowPrinter(const SlowPrinter&) = delete;
    SlowPrinter& operator=(const SlowPrinter&) = delete;
    ~SlowPrinter() { stop(); }
    std::size_t taken() const { return taken_; }
    // Stops reading; what was taken.
    std::string stop();

  private:
    void read();
    int fd_ = -1;
    std::string got_;
    std::atomic<std::size_t> taken_{0};
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

} // namespace tagwell::e2e

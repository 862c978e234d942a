// Runs a program in a pseudo-terminal with libvterm as the terminal: keys go
// in as a terminal sends them, the screen comes back as cells.
#pragma once

#include "workspace.h"

#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace tagwell::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kPatience = 10s;

struct Launch {
    std::string program;
    std::vector<std::string> args;
    std::filesystem::path dir;
    int rows = 25;
    int cols = 80;
    std::string term = "xterm-256color";
    std::string lang = "C.UTF-8";
    std::vector<std::pair<std::string, std::string>> env;
};

struct Position {
    int row = 0; // from 1
    int col = 0; // from 1
    friend bool operator==(const Position&, const Position&) = default;
};

struct ScreenCell {
    char32_t ch = U' ';
    int fg = -1; // curses colour index, -1 for the terminal's default
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

// DOS colour number of a curses colour index (red and blue swap places);
// -1 stays -1.
int dosColor(int cursesIndex);
// The DOS text colour a cell shows: on 8 colours bold stands for the bright half.
int dosForeground(const ScreenCell& cell);

class Terminal {
  public:
    explicit Terminal(const Launch& launch);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Input, as the terminal sends it.
    void sendBytes(std::string_view bytes);
    void key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
    void unichar(char32_t ch, VTermModifier mod = VTERM_MOD_NONE);
    // Each character of UTF-8 text as a typed key.
    void type(std::string_view utf8);

    // Reads the program's output until `done` holds or the time is up.
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = kPatience);
    bool waitForText(std::string_view utf8, std::chrono::milliseconds timeout = kPatience);
    // Keeps reading output for a while: the gap that tells Esc from Alt.
    void pause(std::chrono::milliseconds gap);

    // The screen, rows and columns from 1.
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string rowText(int row) const; // UTF-8, trailing blanks kept
    std::string rowCp437(int row) const;
    std::string screenText() const; // every row, for failure messages
    ScreenCell cell(int row, int col) const;
    std::optional<Position> find(std::string_view utf8) const;
    Position cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; } // VTERM_PROP_CURSORSHAPE_*
    // The parameter of the last cursor-shape request (CSI n SP q), -1 for none.
    int lastShapeRequest() const { return lastShapeRequest_; }

    void resize(int rows, int cols);
    void signal(int sig);
    // Waits until the program sleeps in a read or an open (of a pipe, a FIFO,
    // the terminal): on a loaded machine a fixed pause may end before it got
    // there.
    bool waitUntilBlockedOnInput(std::chrono::milliseconds timeout = kPatience);
    bool running();
    // Exit status (128 + signal for a signal), or nothing when still running.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kPatience);
    // What the program wrote to standard error.
    std::string errorOutput() const;

    const termios& modesBefore() const { return before_; }
    termios modesNow() const;

  private:
    static void onOutput(const char* bytes, std::size_t len, void* user);
    static int onTermProp(VTermProp prop, VTermValue* val, void* user);
    void pump(std::chrono::milliseconds wait);
    void noteShapeRequests(std::string_view bytes);

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path errorFile_;
    termios before_{};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    int rows_;
    int cols_;
    bool cursorVisible_ = true;
    int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    int lastShapeRequest_ = -1;
    std::string shapeTail_;
};

} // namespace tagwell::e2e

// What the parts of the ncurses console share: its state and the helpers
// that key set-up, glyphs and rendering each need.
#pragma once

#include "keyboard/key_decoder.h"
#include "terminal/terminal_console.h"

// The pseudo-function macros of curses (timeout, clear, move...) would
// rewrite ordinary member calls.
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <unordered_map>

namespace tagwell {

using TerminalClock = std::chrono::steady_clock;

// A terminfo string capability, or null when the terminal lacks it.
const char* stringCap(const char* name);

struct Glyph {
    wchar_t ch = L' ';
    attr_t attr = A_NORMAL;
};

// What the terminal can show for each byte of the table: its glyph where the
// locale encodes it as one cell, else line drawing (the box bytes of 437),
// else plain ASCII.
std::array<Glyph, 256> glyphTable(const CharTable& table);

// Ctrl can change these keys; the Linux console does not say so in the bytes.
bool takesCtrl(TermKey k);

struct TerminalConsole::Impl {
    static constexpr int kRows = ScreenModel::kRows;
    static constexpr int kCols = ScreenModel::kCols;

    SCREEN* screen = nullptr;
    bool restored = false;
    // Input announces itself with SIGIO, so that looking for a key costs no
    // system call while none has come; what the terminal had before.
    bool inputSignal = false;
    int fileFlags = 0;
    int owner = 0;
    struct sigaction oldSigio {};
    bool announceInput();
    void stopAnnouncingInput();
    bool colour = false;
    bool sixteen = false;
    bool vt = false; // the Linux console
    const char* setShape = nullptr;
    bool altScreen = false;
    std::array<Glyph, 256> glyphs{};
    std::unordered_map<int, TermKey> keyCodes;
    KeyDecoder decoder;
    TerminalClock::time_point lastInput = TerminalClock::now();

    std::uint64_t drawn = 0;
    bool repaint = true; // everything again, as after a resize
    // What the terminal shows, so that a key redraws only the cells it changed.
    std::array<Cell, kRows * kCols> shown{};
    int shownBorder = -1;
    bool small = false;
    int visibility = -1; // as curs_set: 0 hidden, 1 normal, 2 block
    int shapeSent = -1;

    void setUpColours();
    void setUpKeys();
    // Attributes and colour pair of a DOS colour combination.
    void look(int fg, int bg, attr_t& attrs, short& pair) const;
    void drawCell(int y, int x, std::uint8_t ch, int fg, int bg) const;
    void drawTooSmall();
    // The cells that changed (all of them when everything), and the border.
    void drawCells(const ScreenModel& model, bool everything);
    // The cursor's visibility through curs_set; its shape through DECSCUSR.
    void showCursor(const CursorShape& cursor);
    void sendCursorShape(const CursorShape& cursor);
    bool ctrlHeld() const;
    // The console's lock flags now (none off the console), and as last handed out.
    int readLocks() const;
    int locksSeen = 0;
    int msSinceInput() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(TerminalClock::now() - lastInput)
                .count());
    }
};

} // namespace tagwell

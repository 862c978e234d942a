// A small program over the terminal console for the end-to-end tests: it
// shows every CP437 byte and every colour pair, and names each key it reads.
//
// Rows 1..8: bytes 0..255, 32 to a row, in 7 on 0.
// Rows 9..24, columns 1..16: 'X' with background (row - 9) and text colour
// (column - 1).
// Row 25: "0:ready" at first (the last row the first frame draws), then
// "<n>:<key name>" of the last key; Ins switches the cursor between
// the insert and the overwrite shape; Ctrl+Q ends with status 0.
#include "key_script.h"
#include "terminal/terminal_console.h"

#include <exception>
#include <iostream>
#include <string>

int main() {
    using namespace tagwell;
    installTerminationHandlers();
    try {
        TerminalConsole console;
        console.setColors(7, 0, 3);
        console.clearScreen();
        for (int b = 0; b < 256; ++b) {
            console.placeCursor(1 + b / 32, 1 + b % 32);
            console.print(std::string(1, static_cast<char>(b)));
        }
        for (int bg = 0; bg < 16; ++bg)
            for (int fg = 0; fg < 16; ++fg) {
                console.setColors(fg, bg);
                console.placeCursor(9 + bg, 1 + fg);
                console.print("X");
            }
        console.setColors(7, 0);
        console.placeCursor(25, 1);
        console.print("0:ready");
        bool block = false;
        int count = 0;
        console.placeCursor(25, 60, CursorShape{true, 7, 7});
        for (;;) {
            std::optional<Key> key = console.readKey();
            if (!key) {
                console.waitForInput(20);
                continue;
            }
            if (*key == Key::ch(17)) break;
            if (*key == Key::ext(Scan::Ins)) block = !block;
            console.placeCursor(25, 1);
            std::string text = std::to_string(++count) + ":" + keyName(*key);
            console.print(text + std::string(40 - text.size(), ' '));
            console.placeCursor(25, 60, CursorShape{true, block ? 4 : 7, 7});
        }
    } catch (const TerminationRequested& t) {
        return 128 + t.signal;
    } catch (const std::exception& e) {
        std::cerr << "console_probe: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

// The seam between the screens and the terminal: exactly the operations the
// screens use. Rows and columns count from 1; text is bytes of the printer's
// character table.
#pragma once

#include "base/termination.h"
#include "console/keys.h"
#include "console/lock_indicator.h"
#include "console/screen_model.h"
#include "textio/char_table.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace tagwell {

// Lock flag bits of the keyboard shift state.
inline constexpr int kNumLock = 0x20;
inline constexpr int kCapsLock = 0x40;

class Console {
  public:
    virtual ~Console() = default;

    virtual void clearScreen() = 0;
    virtual void placeCursor(int row, int col) = 0;
    virtual void placeCursor(int row, int col, CursorShape shape) = 0;
    virtual int cursorRow() const = 0;
    virtual int cursorCol() const = 0;
    virtual void setColors(int fg, std::optional<int> bg = std::nullopt,
                           std::optional<int> border = std::nullopt) = 0;
    virtual void print(std::string_view bytes) = 0;
    // Prints, then moves the cursor to the start of the next row.
    virtual void printLine(std::string_view bytes) = 0;
    // Places the cursor, then prints there.
    void printAt(int row, int col, std::string_view bytes) {
        placeCursor(row, col);
        print(bytes);
    }
    void printLineAt(int row, int col, std::string_view bytes) {
        placeCursor(row, col);
        printLine(bytes);
    }

    // Returns at once: a key, or nothing when none is waiting.
    virtual std::optional<Key> readKey() = 0;
    // Sleeps until input may be there, a signal or a resize came, or the
    // lock flags have changed; a change may be seen up to `milliseconds` late.
    virtual void waitForInput(int milliseconds) = 0;
    // The shift-state byte; callers mask it with 0x60.
    virtual int lockFlags() = 0;
    // Duration in clock ticks of 1/18.2 second.
    virtual void playTone(int hertz, double ticks) = 0;
    // Refuses a typed key: the refusal tone, or what stands for it where
    // tones are silent.
    virtual void refuseKey() { playTone(kRefuseToneHz, kRefuseToneTicks); }

    // The screen as drawn so far (what the user sees after the next refresh).
    virtual const ScreenModel& screen() const = 0;

    // The printer's table: the character each byte of the screen shows, and
    // the byte a typed character gives.
    const CharTable& charTable() const { return *table_; }
    virtual void useCharTable(const CharTable& table) { table_ = &table; }

  private:
    const CharTable* table_ = &CharTable::dos();
};

// A Console whose screen operations go to a ScreenModel.
class ModelConsole : public Console {
  public:
    void clearScreen() override { model_.clear(); }
    void placeCursor(int row, int col) override { model_.placeCursor(row, col); }
    void placeCursor(int row, int col, CursorShape shape) override {
        model_.placeCursor(row, col);
        model_.setCursorShape(shape);
    }
    int cursorRow() const override { return model_.cursorRow(); }
    int cursorCol() const override { return model_.cursorCol(); }
    void setColors(int fg, std::optional<int> bg = std::nullopt,
                   std::optional<int> border = std::nullopt) override {
        model_.setColors(fg, bg, border);
    }
    void print(std::string_view bytes) override { model_.print(bytes); }
    void printLine(std::string_view bytes) override {
        model_.print(bytes);
        model_.endLine();
    }
    const ScreenModel& screen() const override { return model_; }

  protected:
    ScreenModel model_;
};

} // namespace tagwell

// The console on a real terminal, through ncursesw.
#pragma once

#include "base/termination.h"
#include "console/console.h"

#include <memory>

namespace tagwell {

// The screens draw into the model; the model reaches the terminal right
// before a key is read or waited for, and only when it has changed.
class TerminalConsole : public ModelConsole {
  public:
    // Takes over the terminal; throws std::runtime_error when there is none.
    // Bytes show, and typed characters arrive, in the table.
    explicit TerminalConsole(const CharTable& table = CharTable::dos());
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Gives the terminal back as it was; safe to call twice.
    void restore();
    // Returns once the terminal is at least 80x25, showing the message that
    // asks for it until then; Esc, q or Ctrl+D there throw
    // std::runtime_error, Ctrl+C TerminationRequested.
    void awaitFullSize();
    // The terminal shows no colours.
    bool monochrome() const;

    std::optional<Key> readKey() override;
    void waitForInput(int milliseconds) override;
    int lockFlags() override;
    void playTone(int hertz, double ticks) override;
    void refuseKey() override;
    void useCharTable(const CharTable& table) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;

    void render();
    void drainInput();
};

} // namespace tagwell

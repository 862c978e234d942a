// The console of the tests: scripted keys and lock flags, a record of tones.
#pragma once

#include "console/console.h"
#include "key_script.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace tagwell {

// Thrown when a screen waits for a key after the script has run out.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

struct Tone {
    int hertz;
    double ticks;
    friend bool operator==(const Tone&, const Tone&) = default;
};

class VirtualConsole : public ModelConsole {
  public:
    // Appends key text (see keys()) to the script.
    void type(std::string_view keyText);
    void script(const std::vector<ScriptStep>& steps);

    std::optional<Key> readKey() override;
    void waitForInput(int milliseconds) override;
    int lockFlags() override { return locks_; }
    void playTone(int hertz, double ticks) override { tones_.push_back({hertz, ticks}); }

    void setLocks(int flags) { locks_ = flags; }
    const std::vector<Tone>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }
    std::size_t pendingKeys() const { return script_.size(); }
    // Called on every key read, so a test can act between keys (a fault, say).
    void onKeyRead(std::function<void()> hook) { hook_ = std::move(hook); }

  private:
    std::deque<ScriptStep> script_;
    std::vector<Tone> tones_;
    std::function<void()> hook_;
    int locks_ = 0;
    int idleWaits_ = 0;
};

} // namespace tagwell

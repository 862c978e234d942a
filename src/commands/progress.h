// The progress line of a long run on a terminal: rows and labels sent, the
// rate and the time left, redrawn a few times a second, cleared at the end.
#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>

namespace tagwell {

class Progress {
  public:
    using Clock = std::chrono::steady_clock;

    using Now = Clock::time_point (*)();

    // now: the clock, which tests replace.
    Progress(bool enabled, std::ostream& err, Now now = &Clock::now)
        : enabled_(enabled), err_(err), now_(now), start_(now()) {}
    bool enabled() const { return enabled_; }
    // done: the share of the run sent (0..1), when it can be told.
    void update(long rows, long labels, std::optional<double> done);
    // Removes the line, if one was shown.
    void clear();

  private:
    bool enabled_;
    std::ostream& err_;
    Now now_;
    Clock::time_point start_;
    Clock::time_point shown_{};
    bool visible_ = false;
};

} // namespace tagwell

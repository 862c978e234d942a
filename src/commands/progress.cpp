/*
 * Redraws one status line in place on the terminal; update writes over the line shown before, and
 * clear erases it if one was shown.
 */
#include "commands/progress.h"

#include "textio/visible_controls.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace tagwell {

namespace {
constexpr auto kQuiet = std::chrono::seconds(1);           // short runs show nothing
constexpr auto kInterval = std::chrono::milliseconds(250); // between redraws
} // namespace

void Progress::update(long rows, long labels, std::optional<double> done) {
    Clock::time_point now = now_();
    if (!enabled_ || now - start_ < kQuiet || now - shown_ < kInterval) return;
    shown_ = now;
    double seconds = std::chrono::duration<double>(now - start_).count();
    char line[160];
    int n = std::snprintf(line, sizeof line, "\r%ld rows, %ld labels sent, %.0f rows/s", rows,
                          labels, seconds > 0 ? static_cast<double>(rows) / seconds : 0.0);
    // 30 s at a share of 0.25 leaves 30 * 0.75 / 0.25 = 90 s, shown as 1:30. Tiny shares are
    // passed over, as dividing by them gives wild times or, at 0, none.
    if (done && *done > 0.001 && n > 0 && static_cast<std::size_t>(n) < sizeof line) {
        long left = std::lround(seconds * (1 - *done) / *done);
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                      ", %.0f%% done, %ld:%02ld left", *done * 100, left / 60, left % 60);
    }
    // Text still buffered in err_ must go out first, or it would land after a line that bypasses
    // that buffer.
    err_.flush();
    std::ostream raw(unfilteredBuffer(err_)); // its own codes reach the terminal
    raw << line << "\x1b[K" << std::flush;
    visible_ = true;
}

void Progress::clear() {
    if (visible_) {
        err_.flush();
        std::ostream raw(unfilteredBuffer(err_));
        raw << "\r\x1b[K" << std::flush;
    }
    visible_ = false;
}

} // namespace tagwell

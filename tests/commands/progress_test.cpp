/*
 * Compares the progress line byte for byte under a hand-driven clock: a test moves clockNow
 * forward, calls update and looks at what reached the stream. The carriage return and the
 * erase-to-end-of-line sequence let a drawing replace the one before it.
 */
#include "commands/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tagwell {
namespace {

using namespace std::chrono_literals;

// Shared by the tests of this file, so each one resets it before it constructs its Progress.
Progress::Clock::time_point clockNow;
Progress::Clock::time_point fakeNow() {
    return clockNow;
}

TEST(Progress, ShowsRateShareAndTimeLeftAfterASecondAtMostFourTimesASecond) {
    clockNow = {};
    std::ostringstream err;
    Progress p(true, err, &fakeNow);
    clockNow += 500ms;
    p.update(5, 10, 0.25);
    EXPECT_EQ(err.str(), "") << "a run shorter than a second shows nothing";

    clockNow += 1500ms; // two seconds in, a quarter done: six seconds left
    p.update(20, 40, 0.25);
    EXPECT_EQ(err.str(), "\r20 rows, 40 labels sent, 10 rows/s, 25% done, 0:06 left\x1b[K");

    err.str("");
    clockNow += 100ms;
    p.update(21, 42, 0.26);
    EXPECT_EQ(err.str(), "") << "redrawn at most every 250 ms";

    clockNow += 200ms;
    // 23 rows in 2.3 seconds still make 10 rows/s, and 300 ms have passed since the last drawing.
    p.update(23, 46, std::nullopt); // share unknown: no time left either
    EXPECT_EQ(err.str(), "\r23 rows, 46 labels sent, 10 rows/s\x1b[K");

    err.str("");
    p.clear();
    EXPECT_EQ(err.str(), "\r\x1b[K");
    err.str("");
    p.clear();
    EXPECT_EQ(err.str(), "") << "cleared once";
}

TEST(Progress, OffShowsNothing) {
    clockNow = {};
    std::ostringstream err;
    Progress p(false, err, &fakeNow);
    clockNow += 5s;
    p.update(100, 100, 0.5);
    p.clear();
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace tagwell

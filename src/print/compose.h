// The bytes of one printed label line: a pure function of the line, the run
// values and the profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

struct LabelLine;
struct PrinterProfile;

struct LineRequest {
    int lineNumber = 1; // i, 1..lineCount
    int lineCount = 5;
    int across = 1;
    long labelCount = 1; // of the current pass
    long row = 1;        // within the current pass, from 1
};

struct ComposedLine {
    std::string bytes;    // everything to send, in order
    bool refused = false; // pitch above 8: bytes hold only reset and spacing
};

ComposedLine composeLabelLine(const LabelLine& line, const LineRequest& request,
                              const PrinterProfile& profile);

// Print pitch 1..8 for a pitch value and text length; empty when refused
// (pitch value above 8). An empty text keeps a pitch below 1 as 0.
std::optional<int> fitPitch(long pitchValue, std::size_t textLength, const PrinterProfile& profile);

// The text with its first pair of bars replaced by value, right-aligned over
// the bars; unchanged when it has no pair of bars.
std::string fillSerialField(std::string_view text, std::int64_t value);

} // namespace tagwell

// Checks of command-line numbers shared by the commands.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <string>

namespace tagwell {

// A whole number from lo to hi, refused in words: CLI11's own checks would
// spell out DBL_MAX, or call a word out of range.
inline CLI::Validator wholeNumber(long lo, long hi, const std::string& rule) {
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            long n = 0;
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, n);
            if (ec == std::errc() && ptr == end && n >= lo && n <= hi) return {};
            return rule + ", not " + value;
        },
        hi == std::numeric_limits<long>::max() ? std::to_string(lo) + " or more"
                                               : std::to_string(lo) + " to " + std::to_string(hi));
}

} // namespace tagwell

// The lock and auto-capitalise indicators of row 7.
#pragma once

#include <array>
#include <string>

namespace tagwell {

inline constexpr char kFullBlock = static_cast<char>(219);

inline constexpr int kIndicatorRow = 7;
inline constexpr int kLockIndicatorCol = 73;
inline constexpr int kCapitaliseIndicatorCol = 69;

// Entries 0..3 by lock index (flags / 32), 4 auto-capitalise on, 5 off.
inline const std::array<std::string, 6>& lockIndicatorTexts() {
    static const std::string b(1, kFullBlock);
    static const std::array<std::string, 6> texts = {
        b + b + b + b + b + b + b,
        b + b + b + b + "NUM",
        "CAP" + b + b + b + b,
        "CAP" + b + "NUM",
        "KAP",
        b + b + b,
    };
    return texts;
}

// Tones: frequency in hertz, duration in clock ticks of 1/18.2 second.
inline constexpr int kEntryToneHz = 80;
inline constexpr double kEntryToneTicks = 0.4;
inline constexpr int kLockToneBaseHz = 400;
inline constexpr double kLockToneTicks = 0.4;
inline constexpr int kCapitaliseToneHz = 4000;
inline constexpr double kCapitaliseToneTicks = 0.04;
// A typed character that the code page has no form for.
inline constexpr int kRefuseToneHz = 880;
inline constexpr double kRefuseToneTicks = 1.0;

} // namespace tagwell

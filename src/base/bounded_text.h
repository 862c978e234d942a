// Message lines kept to a size a person can read: a text that would run on
// without end (a 200 KB name, a record of 5,000 replaced characters) is cut,
// with the count of what was left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tagwell {

// Characters (UTF-8 sequences) a message line keeps before it is cut.
inline constexpr std::size_t kMessageLineLimit = 300;

// The line whole when it holds at most limit characters; else its first
// limit characters and " ... (N more characters)".
std::string boundedLine(std::string_view line, std::size_t limit = kMessageLineLimit);

// Every line of text (ended by LF) bounded so.
std::string boundedLines(std::string_view text, std::size_t limit = kMessageLineLimit);

} // namespace tagwell

/*
 * Shortens text line by line to a limit counted in UTF-8 characters, not bytes. boundedLines()
 * splits at LF and puts back only the LFs it found, so a last line without one stays so.
 */
#include "base/bounded_text.h"

namespace tagwell {

namespace {
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::string boundedLine(std::string_view line, std::size_t limit) {
    std::size_t chars = 0, cut = line.size();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (continuation(line[i])) continue;
        // The character after the last one kept starts here, so the cut falls between sequences:
        // "abcde" with limit 3 is cut at 3, leaving 2 to report.
        if (chars == limit) cut = i;
        ++chars;
    }
    if (chars <= limit) return std::string(line);
    const std::size_t left = chars - limit;
    return std::string(line.substr(0, cut)) + " ... (" + std::to_string(left) +
           (left == 1 ? " more character)" : " more characters)");
}

std::string boundedLines(std::string_view text, std::size_t limit) {
    std::string out;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        out += boundedLine(text.substr(0, end), limit);
        if (end == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

} // namespace tagwell

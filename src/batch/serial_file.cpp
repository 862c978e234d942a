/*
 * Carries one integer between runs in a one-line text file. Reading trims blanks and tabs and
 * parses strictly, writing hands the decimal text and a newline to replaceFile, and both report a
 * failure as a message that starts with the path.
 */
#include "batch/serial_file.h"

#include "label/save_label.h"
#include "textio/text_reader.h"

#include <charconv>

namespace tagwell {

Result<std::int64_t> readSerialFile(const std::string& path) {
    auto reader = TextReader::open(path);
    if (!reader) return fail(path + ": " + reader.reason() + " (it holds the next serial number)");
    auto line = reader->readLine();
    std::string_view text = line ? std::string_view(*line) : std::string_view();
    auto first = text.find_first_not_of(" \t");
    auto last = text.find_last_not_of(" \t");
    std::int64_t value = 0;
    if (first != std::string_view::npos) {
        // from_chars accepts a minus but no plus, so a leading plus is stepped over.
        const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
        const char* end = text.data() + last + 1;
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // An overflowing number sets ec, while "12a" parses as 12 and leaves ptr short of end, so
        // both are tested.
        if (ec == std::errc() && ptr == end) return value;
    }
    return fail(path + ": line 1: not a whole number (the next serial number)");
}

Status writeSerialFile(const std::string& path, std::int64_t next) {
    Status replaced = replaceFile(path, std::to_string(next) + "\n");
    if (!replaced) return fail(path + " keeps its old number: " + replaced.reason());
    return {};
}

} // namespace tagwell

// UTF-8 into each character table and back: what the table has comes back
// as it was, what it lacks is reported where it stands, and every byte of a
// table survives the trip through UTF-8.
#include "textio/char_table.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    if (size < 1) return 0;
    const auto numbers = CharTable::numbers();
    const CharTable& table = *CharTable::find(numbers[data[0] % numbers.size()]);
    const bool exact = (data[0] & 0x80) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The text as UTF-8 into the table; a converter for each table kept, as
    // a file's reading keeps one (what it has found is only a cache).
    static std::vector<Utf8ToTable> converters = [&] {
        std::vector<Utf8ToTable> all;
        for (int n : numbers)
            for (bool e : {false, true})
                all.emplace_back(*CharTable::find(n), e);
        return all;
    }();
    const std::size_t which = 2 * (data[0] % numbers.size()) + (exact ? 1 : 0);
    Utf8ToTable& into = converters[which];
    std::vector<Replacement> replaced;
    const std::string bytes = into.convert(text, &replaced);
    std::size_t last = 0;
    for (const Replacement& r : replaced) {
        check(r.at >= last && r.at + r.printed.size() <= bytes.size());
        check(bytes.compare(r.at, r.printed.size(), r.printed) == 0);
        check(!r.printed.empty());
        last = r.at + r.printed.size();
    }
    if (replaced.empty()) check(table.toUtf8(bytes) == text);
    std::string swapped = bytes;
    swapStandIns(swapped, replaced);
    check(swapped.size() == bytes.size());

    // The input as table bytes: out to UTF-8 and in again, unchanged.
    const std::string utf8 = table.toUtf8(text);
    std::vector<Replacement> none;
    check(into.convert(utf8, &none) == text);
    check(none.empty());
    for (char c : text)
        check(table.upper(table.lower(c)) == table.upper(c));
    return 0;
}

#include "screens/label_listing.h"

#include "console/console.h"
#include "label/drives.h"
#include "textio/ascii.h"
#include "textio/charset.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tagwell {

namespace {

constexpr std::size_t kCellWidth = 16;
constexpr std::size_t kRowWidth = 80;

bool isLabelName(const std::string& name) {
    return endsWithIgnoreCase(name, ".LBL");
}

// A name padded to whole cells, with at least one blank after it; a name
// longer than a row is cut to the row.
std::string cellText(std::string name) {
    if (name.size() > kRowWidth - 1) name.resize(kRowWidth - 1);
    const std::size_t cells = (name.size() + kCellWidth) / kCellWidth;
    name.resize(std::min(cells * kCellWidth, kRowWidth), ' ');
    return name;
}

// Lays the items out in rows; returns how many of them fit in maxRows.
std::size_t layOut(const std::vector<std::string>& items, std::size_t maxRows,
                   std::vector<std::string>& rows) {
    rows.clear();
    std::size_t placed = 0;
    for (const std::string& item : items) {
        if (rows.empty() || rows.back().size() + item.size() > kRowWidth) {
            if (rows.size() == maxRows) break;
            rows.emplace_back();
        }
        rows.back() += item;
        ++placed;
    }
    return placed;
}

} // namespace

std::optional<std::vector<std::string>> labelFileNames(std::string_view labelDrive,
                                                       const CharTable& table) {
    auto dir = driveDirectory(labelDrive);
    if (!dir) return std::nullopt;
    std::error_code ec;
    std::filesystem::directory_iterator it(*dir, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        std::string name = it->path().filename().string();
        std::error_code typeError;
        // Names on disk are UTF-8; the screen shows them in the table.
        if (isLabelName(name) && it->is_regular_file(typeError))
            names.push_back(diskNameToText(name, table));
    }
    if (ec) return std::nullopt;
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upperAscii(a), ub = upperAscii(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

std::vector<std::string> listingRows(const std::vector<std::string>& names, int lastRow) {
    std::vector<std::string> cells;
    cells.reserve(names.size() + 1);
    for (const std::string& name : names)
        cells.push_back(cellText(name));

    const std::size_t maxRows = static_cast<std::size_t>(std::max(lastRow, 0));
    std::vector<std::string> rows;
    std::size_t shown = layOut(cells, maxRows, rows);
    // Names that do not fit give way, from the end, to a note of how many are left out.
    if (shown < cells.size()) {
        for (;; --shown) {
            std::vector<std::string> items(cells.begin(), cells.begin() + static_cast<long>(shown));
            items.push_back("... and " + std::to_string(names.size() - shown) + " more");
            if (layOut(items, maxRows, rows) == items.size() || shown == 0) break;
        }
    }
    for (std::string& row : rows)
        row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

bool showLabelListing(Console& console, std::string_view labelDrive, int lastRow) {
    auto names = labelFileNames(labelDrive, console.charTable());
    if (!names || names->empty()) return false;
    const std::vector<std::string> rows = listingRows(*names, lastRow);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        console.printAt(static_cast<int>(r) + 1, 1, rows[r]);
    }
    return true;
}

} // namespace tagwell

#include "fields/error_prompt.h"

#include "fields/field_editor.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tagwell {

namespace {

constexpr int kLastRow = 25;
constexpr int kMessageRow = 23;
constexpr int kQuestionRow = 24;
// One column short of the row, so that no text reaches the last column.
constexpr int kTextCols = ScreenModel::kCols - 1;
// A long message takes rows above its own, up to this many in all.
constexpr std::size_t kMessageRows = 6;

// The message broken at blanks into rows of kTextCols at most (a word longer
// than a row is cut); the last rows kept when there are too many.
std::vector<std::string> wrapMessage(std::string_view text) {
    const auto width = static_cast<std::size_t>(kTextCols);
    std::vector<std::string> rows;
    while (text.size() > width) {
        std::size_t cut = text.rfind(' ', width);
        if (cut == std::string_view::npos || cut == 0) cut = width;
        rows.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    rows.emplace_back(text);
    if (rows.size() > kMessageRows)
        rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(kMessageRows));
    return rows;
}

// What the prompt covers, so that the interrupted screen comes back whole.
struct SavedScreen {
    std::vector<Cell> cells;
    int row, col, fg, bg;
    CursorShape cursor;

    int first;

    SavedScreen(const ScreenModel& s, int firstRow)
        : row(s.cursorRow()), col(s.cursorCol()), fg(s.fg()), bg(s.bg()), cursor(s.cursorShape()),
          first(firstRow) {
        for (int r = first; r <= kLastRow; ++r)
            for (int c = 1; c <= ScreenModel::kCols; ++c)
                cells.push_back(s.cell(r, c));
    }

    void restore(Console& console) const {
        std::size_t i = 0;
        for (int r = first; r <= kLastRow; ++r) {
            for (int c = 1; c <= ScreenModel::kCols; ++c, ++i) {
                const Cell& cell = cells[i];
                console.placeCursor(r, c);
                console.setColors(cell.fg, cell.bg);
                console.print(std::string(1, static_cast<char>(cell.ch)));
            }
        }
        console.setColors(fg, bg);
        console.placeCursor(row, col, cursor);
    }
};

// A full row moves the cursor to the next row; rows 23 and 24 are not the
// last, so nothing scrolls.
void blankRow(Console& console, int row) {
    console.printAt(row, 1, std::string(static_cast<std::size_t>(ScreenModel::kCols), ' '));
}

} // namespace

bool askRetry(FieldEditor& editor, const std::string& message, const std::string& giveUpText) {
    Console& console = editor.console();
    const std::vector<std::string> rows = wrapMessage(message);
    const int firstRow = kMessageRow - static_cast<int>(rows.size()) + 1;
    const SavedScreen saved(console.screen(), firstRow);
    const EditResult savedResult = editor.last();

    editor.colors().normal(console);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = firstRow + static_cast<int>(i);
        blankRow(console, row);
        console.printAt(row, 1, rows[i]);
    }

    std::string question = "<1> Retry  <2> " + giveUpText + " ?  ";
    // Room for the one-cell field after the question.
    question.resize(std::min(question.size(), static_cast<std::size_t>(kTextCols - 1)));
    std::int64_t choice = 0;
    while (choice != 1 && choice != 2) {
        blankRow(console, kQuestionRow);
        console.printAt(kQuestionRow, 1, question);
        choice =
            roundHalfEven(parseNumber(editor.editField(fieldSpec(FieldKind::Numeric, 1)).answer));
    }

    saved.restore(console);
    editor.restoreLast(savedResult);
    return choice == 1;
}

} // namespace tagwell

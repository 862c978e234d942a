// A field as it is being edited, with no screen: its cells, cursor, text
// length and insert mode, and the one operation that applies a key to them.
#pragma once

#include "console/keys.h"
#include "textio/char_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

enum class FieldKind { Text, Numeric, UpperCase };

struct FieldSpec {
    FieldKind kind = FieldKind::Text;
    int width = 0; // cells, 0 to 99

    friend constexpr bool operator==(FieldSpec, FieldSpec) = default;
};

constexpr FieldSpec fieldSpec(FieldKind kind, int width) {
    return {kind, width};
}

// What a field of the kind enters for a typed character, or nothing when the
// kind does not take it. capitalise asks for the capital of a letter, as
// auto-capitalise mode does at the start of a word; only the text kind heeds it.
std::optional<char> acceptCharacter(FieldKind kind, char typed, bool capitalise,
                                    const CharTable& table = CharTable::dos());

// What a key asks of whoever shows the field.
enum class FieldEffect {
    Stay,                 // the cells are as shown; the cursor may have moved
    Show,                 // the cells are to be printed again
    ToggleAutoCapitalise, // Alt+K: the mode belongs to the program, not the field
    Leave,                // the field is done
};

class FieldState {
  public:
    // The table gives the capitals of auto-capitalise mode.
    FieldState(FieldSpec spec, std::string_view defaultText,
               const CharTable& table = CharTable::dos());

    FieldEffect apply(Key key, bool autoCapitalise);

    FieldSpec spec() const { return spec_; }
    // Exactly width cells; a field of width 0 holds the echoed character or nothing.
    const std::string& cells() const { return cells_; }
    // The cursor's cell, from 1; 0 is the column before a field of width 0.
    int cursor() const { return pos_; }
    // Leading cells that form the answer.
    int length() const { return length_; }
    bool insert() const { return insert_; }
    std::string answer() const { return cells_.substr(0, static_cast<std::size_t>(length_)); }
    // Tab, Esc or the last extended key; Key{} when there was none.
    Key exitKey() const { return exitKey_; }
    // Left by Tab, Esc or a navigation key.
    bool navigated() const { return navigated_; }

  private:
    char at(int p) const { return cells_[static_cast<std::size_t>(p - 1)]; }
    bool wordStart(int p) const { return p >= 2 && at(p - 1) == ' ' && at(p) != ' '; }
    void removeAt(int p);

    FieldEffect extendedKey(std::uint8_t scan);
    FieldEffect enter(char typed, bool autoCapitalise);
    FieldEffect leave(bool navigated);
    FieldEffect backspace();
    FieldEffect toggleInsert();
    FieldEffect right();
    FieldEffect left();
    FieldEffect del();
    FieldEffect home();
    FieldEffect end();
    FieldEffect clearRest();
    FieldEffect wordRight();
    FieldEffect wordLeft();

    FieldSpec spec_;
    const CharTable* table_;
    std::string cells_;
    int pos_ = 1;
    int length_ = 0;
    bool insert_ = false;
    Key exitKey_{};
    bool navigated_ = false;
};

} // namespace tagwell

#include "fields/field_state.h"

#include "textio/ascii.h"
#include "textio/char_table.h"

namespace tagwell {

namespace {

constexpr std::string_view kNumericChars = " .0123456789-+";
constexpr std::string_view kWordSeparators = " ,.-;:=+(<#*{['/\"";

} // namespace

std::optional<char> acceptCharacter(FieldKind kind, char typed, bool capitalise,
                                    const CharTable& table) {
    if (kind == FieldKind::Numeric) {
        if (kNumericChars.find(typed) == std::string_view::npos) return std::nullopt;
        return typed;
    }
    // Printable bytes only, letters and signs above 127 too (typed non-ASCII
    // arrives as the table's bytes): no control byte may reach a file name or a label.
    const auto byte = static_cast<std::uint8_t>(typed);
    if (byte < 32 || byte == 127 || byte == 255) return std::nullopt;
    if (kind == FieldKind::UpperCase) return toUpperAscii(typed);
    return capitalise ? table.upper(typed) : typed;
}

FieldState::FieldState(FieldSpec spec, std::string_view defaultText, const CharTable& table)
    : spec_(spec), table_(&table) {
    spec_.width = std::max(spec_.width, 0);
    cells_ = defaultText;
    cells_.resize(static_cast<std::size_t>(spec_.width), ' ');
    length_ = std::min(static_cast<int>(defaultText.size()), spec_.width);
    while (length_ > 0 && at(length_) == ' ')
        --length_;
}

FieldEffect FieldState::apply(Key key, bool autoCapitalise) {
    if (key.extended) return extendedKey(key.code);
    switch (key.code) {
    case KeyChar::Tab:
    case KeyChar::Esc: exitKey_ = key; return leave(true);
    case KeyChar::Enter: return leave(false);
    case KeyChar::Backspace:
        if (pos_ > 1) return backspace();
        break;
    default: break;
    }
    return enter(static_cast<char>(key.code), autoCapitalise);
}

FieldEffect FieldState::extendedKey(std::uint8_t scan) {
    struct Action {
        std::uint8_t scan;
        bool endsInsert; // insert mode goes off before the key acts
        FieldEffect (FieldState::*act)();
    };
    static constexpr Action kActions[] = {
        {Scan::AltK, false, nullptr},
        {Scan::Ins, false, &FieldState::toggleInsert},
        {Scan::Right, false, &FieldState::right},
        {Scan::Left, false, &FieldState::left},
        {Scan::Del, false, &FieldState::del},
        {Scan::Home, true, &FieldState::home},
        {Scan::End, true, &FieldState::end},
        {Scan::CtrlEnd, true, &FieldState::clearRest},
        {Scan::CtrlRight, true, &FieldState::wordRight},
        {Scan::CtrlLeft, true, &FieldState::wordLeft},
    };
    exitKey_ = Key::ext(scan);
    for (const Action& a : kActions) {
        if (a.scan != scan) continue;
        if (!a.act) return FieldEffect::ToggleAutoCapitalise;
        if (a.endsInsert) insert_ = false;
        return (this->*a.act)();
    }
    // Every other extended key navigates.
    return leave(true);
}

FieldEffect FieldState::leave(bool navigated) {
    insert_ = false;
    navigated_ = navigated;
    return FieldEffect::Leave;
}

void FieldState::removeAt(int p) {
    cells_.erase(static_cast<std::size_t>(p - 1), 1);
    cells_.push_back(' ');
}

FieldEffect FieldState::enter(char typed, bool autoCapitalise) {
    // At the first cell the character under the cursor counts; a field of
    // width 0 has no cells and counts as blank.
    char examined = ' ';
    if (spec_.width > 0) examined = at(pos_ == 1 ? 1 : pos_ - 1);
    const bool wordStarts = kWordSeparators.find(examined) != std::string_view::npos;
    std::optional<char> accepted =
        acceptCharacter(spec_.kind, typed, autoCapitalise && wordStarts, *table_);
    if (!accepted) return FieldEffect::Stay;
    const char ch = *accepted;

    if (insert_) {
        if (length_ >= spec_.width) return FieldEffect::Stay;
        cells_.insert(static_cast<std::size_t>(pos_ - 1), 1, ch);
        cells_.pop_back();
        pos_ = std::min(pos_ + 1, spec_.width);
        ++length_;
        return FieldEffect::Show;
    }
    if (spec_.width == 0) {
        // The character replaces the answer and is echoed at the start; the
        // cursor stands one column before it.
        cells_.assign(1, ch);
        length_ = 1;
        pos_ = 0;
        return FieldEffect::Show;
    }
    if (pos_ == 1) {
        cells_.assign(static_cast<std::size_t>(spec_.width), ' ');
        length_ = 0;
    }
    cells_[static_cast<std::size_t>(pos_ - 1)] = ch;
    ++pos_;
    length_ = std::max(length_, pos_ - 1);
    pos_ = std::min(pos_, spec_.width);
    return FieldEffect::Show;
}

FieldEffect FieldState::backspace() {
    --pos_;
    removeAt(pos_);
    length_ = std::max(length_ - 1, 0);
    return FieldEffect::Show;
}

FieldEffect FieldState::toggleInsert() {
    insert_ = !insert_;
    return FieldEffect::Stay;
}

FieldEffect FieldState::right() {
    if (pos_ < length_) ++pos_;
    return FieldEffect::Stay;
}

FieldEffect FieldState::left() {
    if (pos_ > 1) --pos_;
    return FieldEffect::Stay;
}

FieldEffect FieldState::del() {
    // A field of width 0 keeps its echoed answer.
    if (spec_.width > 0) {
        removeAt(pos_);
        if (pos_ <= length_) --length_;
    }
    return FieldEffect::Show;
}

FieldEffect FieldState::home() {
    pos_ = 1;
    return FieldEffect::Show;
}

FieldEffect FieldState::end() {
    pos_ = std::min(length_ + 1, spec_.width);
    return FieldEffect::Stay;
}

FieldEffect FieldState::clearRest() {
    if (spec_.width > 0) {
        std::fill(cells_.begin() + (pos_ - 1), cells_.end(), ' ');
        length_ = pos_ - 1;
    }
    return FieldEffect::Show;
}

FieldEffect FieldState::wordRight() {
    const auto movable = [this] { return pos_ < length_ + 1 && pos_ < spec_.width; };
    if (!movable()) return FieldEffect::Stay;
    ++pos_;
    while (movable() && !wordStart(pos_))
        ++pos_;
    return FieldEffect::Stay;
}

FieldEffect FieldState::wordLeft() {
    if (pos_ <= 2) return leave(true);
    --pos_;
    while (pos_ > 2 && !wordStart(pos_))
        --pos_;
    if (pos_ == 2 && at(1) != ' ') pos_ = 1;
    return FieldEffect::Show;
}

} // namespace tagwell

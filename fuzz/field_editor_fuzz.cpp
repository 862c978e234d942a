// The field editor under arbitrary keys, lock changes, kinds and widths, with
// its invariants checked after every key.
#include "field_numbers.h"
#include "fields/field_editor.h"
#include "virtual_console.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    std::size_t pos = 0;
    auto byte = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };

    VirtualConsole console;
    ScreenColors colors{7, 1, 14};
    FieldEditor editor(console, colors, CursorLines::colour());

    for (int field = 0; field < 4 && pos < size; ++field) {
        int kind = byte() % 4;
        int width = byte() % 100;
        int row = 1 + byte() % 25;
        // A field wider than the screen wraps onto the next row: no caller
        // makes one, but the editor must still cope.
        bool fits = width <= 80;
        int col = width == 0 ? 2 + byte() % 79 : (fits ? 1 + byte() % (81 - width) : 1);
        if (!fits) row = 1;
        std::string def;
        for (int n = byte() % 120; n > 0 && pos < size; --n)
            def.push_back(static_cast<char>(byte()));

        std::vector<ScriptStep> steps;
        for (int n = byte(); n > 0 && pos + 1 < size; --n) {
            std::uint8_t type = byte(), value = byte();
            switch (type % 4) {
            case 1: steps.push_back({ScriptStep::Kind::KeyPress, Key::ext(value), 0}); break;
            case 2: steps.push_back({ScriptStep::Kind::Locks, Key{}, value & 0x60}); break;
            default: steps.push_back({ScriptStep::Kind::KeyPress, Key::ch(value), 0}); break;
            }
        }
        steps.push_back({ScriptStep::Kind::KeyPress, Key::ch(KeyChar::Enter), 0});
        console.script(steps);
        std::size_t total = steps.size();

        bool reading = false;
        console.onKeyRead([&] {
            // Once the field is shown, the cursor stays on one of its cells.
            if (!reading || !fits || console.cursorRow() == 7) return;
            int c = console.cursorCol();
            if (width == 0)
                check(c == col || c == col - 1);
            else
                check(c >= col && c <= col + width - 1);
        });
        const FieldSpec spec = test::fieldSpecFromNumber(kind * 100 + width);
        bool capitalise = editor.autoCapitalise();
        console.placeCursor(row, col);
        reading = true;
        const EditResult& r = editor.editField(spec, def);
        reading = false;
        console.onKeyRead(nullptr);

        check(r.answer.size() <= static_cast<std::size_t>(width == 0 ? 1 : width));
        check(!console.screen().cursorShape().visible);
        // Just after the field (a field that ends in column 80 leaves the
        // cursor at the start of the next row); a field of width 0 reprints
        // its echo, if any.
        int after = col + (width == 0 ? static_cast<int>(r.answer.size()) : width);
        if (fits && after <= 80) check(console.cursorRow() == row && console.cursorCol() == after);
        if (fits && after == 81 && row < 25)
            check(console.cursorRow() == row + 1 && console.cursorCol() == 1);
        // The key that ended the field tells whether it navigated.
        std::size_t used = total - console.pendingKeys();
        const ScriptStep* last = nullptr;
        for (std::size_t i = used; i-- > 0;)
            if (steps[i].kind == ScriptStep::Kind::KeyPress) {
                last = &steps[i];
                break;
            }
        check(last != nullptr);
        bool enter = !last->key.extended && last->key.code == KeyChar::Enter;
        check(r.navigated == !enter);
        // The field's state alone, given the keys the editor read, keeps its
        // bounds and ends as the editor did.
        FieldState state(spec, def);
        for (std::size_t i = 0; i < used; ++i) {
            if (steps[i].kind != ScriptStep::Kind::KeyPress) continue;
            FieldEffect effect = state.apply(steps[i].key, capitalise);
            if (effect == FieldEffect::ToggleAutoCapitalise) capitalise = !capitalise;
            check(state.length() >= 0 && state.length() <= static_cast<int>(state.cells().size()));
            check(width == 0 ? state.cursor() <= 1
                             : state.cursor() >= 1 && state.cursor() <= width);
            check(width == 0 ? state.cells().size() <= 1
                             : state.cells().size() == static_cast<std::size_t>(width));
            check((effect == FieldEffect::Leave) == (&steps[i] == last));
        }
        check(state.answer() == r.answer && state.navigated() == r.navigated);
        check(state.exitKey() == r.exitKey && capitalise == editor.autoCapitalise());
        // Keys left over belong to no field: drop them.
        while (console.pendingKeys())
            (void)console.readKey();
    }
    return 0;
}

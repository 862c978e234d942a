/*
 * Turns one key script into the two sides of a comparison: the bytes typed into a real console,
 * and the screen the program's own screens draw in memory for the same keys. A test starts the
 * program, types the bytes, then checks the live cells against the in-memory model. Both sides
 * must be given the same keys from program start, or the comparison means nothing.
 */
#include "vt_steps.h"

#include "app/session.h"
#include "profile/printer_profile.h"
#include "test_support.h"
#include "virtual_console.h"

#include <stdexcept>

namespace tagwell::vt {

VtLaunch tagwell(const Workspace& ws, bool trace) {
    VtLaunch l;
    l.program = TAGWELL_BINARY;
    // A relative name, so the working directory set below decides where the output lands.
    l.args = {"/OUT=out.prn"};
    l.dir = ws.path();
    l.trace = trace;
    return l;
}

namespace {

// The Linux console's default keymap (and TERM=linux's terminfo).
std::string extendedBytes(std::uint8_t scan) {
    switch (scan) {
    case Scan::Home: return "\033[1~";
    case Scan::Ins: return "\033[2~";
    case Scan::Del: return "\033[3~";
    case Scan::End: return "\033[4~";
    case Scan::PgUp: return "\033[5~";
    case Scan::PgDn: return "\033[6~";
    case Scan::Up: return "\033[A";
    case Scan::Down: return "\033[B";
    case Scan::Right: return "\033[C";
    case Scan::Left: return "\033[D";
    case Scan::ShiftTab: return "\033\t";
    case Scan::F11: return "\033[23~";
    case Scan::F12: return "\033[24~";
    default: break;
    }
    // F1 to F5 have a form of their own, with a second bracket and a letter: F3 is 'A' + 2, giving
    // Esc [[C.
    if (scan >= Scan::F1 && scan <= Scan::F1 + 4)
        return std::string("\033[[") + static_cast<char>('A' + scan - Scan::F1);
    // F6 to F10 index the table from 0, so F6 takes "17" and F10 "21".
    if (scan >= Scan::F1 + 5 && scan <= Scan::F1 + 9) {
        static constexpr const char* kF6toF10[] = {"17", "18", "19", "20", "21"};
        return std::string("\033[") + kF6toF10[scan - Scan::F1 - 5] + "~";
    }
    // Alt with a letter is Esc followed by that letter, found by trying each letter's scan code:
    // <a-k> becomes Esc k.
    for (char c = 'a'; c <= 'z'; ++c)
        if (altLetterScan(c) == scan) return std::string("\033") + c;
    throw std::invalid_argument("the console sends no bytes of its own for scan code " +
                                std::to_string(scan));
}

} // namespace

std::string consoleBytes(std::string_view keyText) {
    std::string out;
    for (const ScriptStep& step : keys(keyText)) {
        if (step.kind != ScriptStep::Kind::KeyPress)
            throw std::invalid_argument("lock flags are set with Vt::setLocks");
        if (step.key.extended)
            out += extendedBytes(step.key.code);
        else if (step.key.code == KeyChar::Backspace)
            out += '\x7f'; // the console's Backspace key
        else
            out += static_cast<char>(step.key.code);
    }
    return out;
}

// Each call replays from a fresh session, so keyText must hold every key since the start, not just
// the latest step.
ScreenModel drawnFor(const Workspace& ws, std::string_view keyText) {
    PrinterProfile profile = loadPrinterProfile(ws.path() / "tagwell.cfg");
    VirtualConsole console;
    console.type(keyText);
    FieldEditor editor(console, screenColorsFor(profile), CursorLines::colour());
    test::MemoryDevice device;
    Session session{profile, device.device, editor, {}, {}, {}, {}};
    try {
        // Running out of keys is the normal way to stop here: the exception unwinds the app and
        // leaves the console as drawn while waiting for the next key.
        runApp(session);
    } catch (const ScriptExhausted&) {
    }
    return console.screen();
}

::testing::AssertionResult showsModel(Vt& vt, const ScreenModel& model) {
    auto differences = [&](const VtScreen& s) {
        std::string out;
        int shown = 0;
        for (int r = 1; r <= ScreenModel::kRows; ++r)
            for (int c = 1; c <= ScreenModel::kCols; ++c) {
                const Cell& want = model.cell(r, c);
                VtCell is = s.cell(r, c);
                // Colours are packed before comparing: 7 on 1 becomes 7 | 1 << 4 = 23.
                if (is == VtCell{want.ch, attr(want.fg, want.bg)}) continue;
                // Counts every differing cell but describes only the first ten, which keeps a
                // wholly wrong screen readable.
                if (++shown <= 10)
                    out += "  row " + std::to_string(r) + " col " + std::to_string(c) + ": glyph " +
                           std::to_string(is.glyph) + " attr " + std::to_string(is.attr) +
                           ", drawn " + std::to_string(want.ch) + " in " +
                           std::to_string(attr(want.fg, want.bg)) + "\n";
            }
        if (s.cursorRow != model.cursorRow() || s.cursorCol != model.cursorCol())
            out += "  cursor at " + std::to_string(s.cursorRow) + "," +
                   std::to_string(s.cursorCol) + ", drawn at " + std::to_string(model.cursorRow()) +
                   "," + std::to_string(model.cursorCol()) + "\n";
        if (shown > 10) out += "  ... " + std::to_string(shown) + " cells in all\n";
        return out;
    };
    if (vt.waitUntil([&](const VtScreen& s) { return differences(s).empty(); }))
        return ::testing::AssertionSuccess();
    // One snapshot serves both the list of differences and the dump, so they describe the same
    // moment.
    VtScreen s = vt.screen();
    return ::testing::AssertionFailure()
           << "tty" << vt.number() << " differs from the screen drawn:\n"
           << differences(s) << s.dump();
}

} // namespace tagwell::vt

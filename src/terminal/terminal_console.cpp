#include "terminal/terminal_backend.h"
#include "textio/charset.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tagwell {

namespace {

// Set by SIGIO when the terminal has input; cleared before input is read.
volatile std::sig_atomic_t gInputArrived = 1;

void noteInput(int) {
    gInputArrived = 1;
}

// DOS colours keep blue in bit 0 and red in bit 2, curses the other way round.
constexpr std::array<short, 8> kCursesColor = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                               COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                               COLOR_YELLOW, COLOR_WHITE};

constexpr int kRows = ScreenModel::kRows;
constexpr int kCols = ScreenModel::kCols;
constexpr wint_t kCtrlC = 3;
constexpr std::uint8_t kCtrlD = 4;

bool capability(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// Writes a terminfo string straight to the terminal, without its padding.
void writeCap(const char* s) {
    if (!s) return;
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close) {
                p = close;
                continue;
            }
        }
        out.push_back(*p);
    }
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Rough brightness of a DOS colour, to show colours as attributes on a
// terminal without any.
int brightness(int c) {
    return ((c & 8) ? 8 : 0) + ((c & 2) ? 4 : 0) + ((c & 4) ? 2 : 0) + ((c & 1) ? 1 : 0);
}

} // namespace

const char* stringCap(const char* name) {
    const char* s = tigetstr(name);
    return capability(s) ? s : nullptr;
}

void TerminalConsole::Impl::setUpColours() {
    if (!has_colors() || start_color() == ERR) return;
    sixteen = COLORS >= 16 && COLOR_PAIRS >= 257;
    if (!sixteen && (COLORS < 8 || COLOR_PAIRS < 64)) return;
    colour = true;
    // Pair 0 cannot be set with init_pair; it stands for 7 on 0.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (sixteen) {
        for (int f = 0; f < 16; ++f)
            for (int b = 0; b < 16; ++b)
                init_pair(static_cast<short>(f * 16 + b + 1),
                          static_cast<short>(kCursesColor[f & 7] + (f & 8)),
                          static_cast<short>(kCursesColor[b & 7] + (b & 8)));
    } else {
        for (std::size_t f = 0; f < 8; ++f)
            for (std::size_t b = 0; b < 8; ++b)
                if (std::size_t p = (f ^ 7) * 8 + b)
                    init_pair(static_cast<short>(p), kCursesColor[f], kCursesColor[b]);
    }
}

void TerminalConsole::Impl::look(int fg, int bg, attr_t& attrs, short& pair) const {
    fg &= 15;
    bg &= 15;
    attrs = A_NORMAL;
    pair = 0;
    if (sixteen) {
        pair = static_cast<short>(fg * 16 + bg + 1);
    } else if (colour) {
        pair = static_cast<short>(((fg & 7) ^ 7) * 8 + (bg & 7));
        if (fg & 8) attrs = A_BOLD;
        if (vt) {
            // The Linux console keeps a bright background only as the blink bit.
            if (bg & 8) attrs |= A_BLINK;
            // It erases without the bold bit, which still shows on a blank
            // (the cursor there takes its colour). A_PROTECT, which the
            // console has no sequence for, keeps ncurses from erasing them.
            if (fg & 8) attrs |= A_PROTECT;
        }
    } else if (brightness(bg) > brightness(fg)) {
        attrs = A_REVERSE;
    } else if (fg & 8) {
        attrs = A_BOLD;
    }
}

void TerminalConsole::Impl::drawCell(int y, int x, std::uint8_t ch, int fg, int bg) const {
    attr_t attrs;
    short pair;
    look(fg, bg, attrs, pair);
    const Glyph& g = glyphs[ch];
    wchar_t text[2] = {g.ch, 0};
    cchar_t cc;
    setcchar(&cc, text, attrs | g.attr, pair, nullptr);
    // The bottom-right cell reports ERR with scrolling off, yet is drawn.
    (void)mvwadd_wch(stdscr, y, x, &cc);
}

void TerminalConsole::Impl::drawTooSmall() {
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    werase(stdscr);
    std::string size = std::to_string(COLS) + "x" + std::to_string(LINES);
    const std::string lines[] = {
        "This terminal is " + size + ".",
        "tagwell needs at least 80x25:",
        "please make the window larger.",
        "(Esc or q quits.)",
    };
    int top = std::max(0, (LINES - 4) / 2);
    for (int i = 0; i < 4 && top + i < LINES; ++i) {
        int len = static_cast<int>(lines[i].size());
        int x = std::max(0, (COLS - len) / 2);
        mvwaddnstr(stdscr, top + i, x, lines[i].c_str(), std::max(0, COLS - x));
    }
}

bool TerminalConsole::Impl::ctrlHeld() const {
    char arg = TIOCL_GETSHIFTSTATE;
    if (::ioctl(STDIN_FILENO, TIOCLINUX, &arg) != 0) return false;
    return ctrlInShiftState(static_cast<unsigned char>(arg));
}
// Asks the kernel for SIGIO when input arrives on standard input.
bool TerminalConsole::Impl::announceInput() {
    struct sigaction sa {};
    sa.sa_handler = noteInput;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    if (::sigaction(SIGIO, &sa, &oldSigio) != 0) return false;
    fileFlags = ::fcntl(STDIN_FILENO, F_GETFL);
    owner = ::fcntl(STDIN_FILENO, F_GETOWN);
    if (fileFlags >= 0 && ::fcntl(STDIN_FILENO, F_SETOWN, ::getpid()) == 0 &&
        ::fcntl(STDIN_FILENO, F_SETFL, fileFlags | O_ASYNC) == 0)
        return true;
    ::sigaction(SIGIO, &oldSigio, nullptr);
    return false;
}

// The terminal's file flags are shared with the shell: give them back.
void TerminalConsole::Impl::stopAnnouncingInput() {
    if (!inputSignal) return;
    inputSignal = false;
    ::fcntl(STDIN_FILENO, F_SETFL, fileFlags);
    ::fcntl(STDIN_FILENO, F_SETOWN, owner);
    ::sigaction(SIGIO, &oldSigio, nullptr);
    gInputArrived = 1;
}

TerminalConsole::TerminalConsole(const CharTable& table) : impl_(std::make_unique<Impl>()) {
    adoptCallerLocale();
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw std::runtime_error("standard input and output must be a terminal");
    Impl& t = *impl_;
    t.screen = newterm(nullptr, stdout, stdin);
    if (!t.screen) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal (TERM=") +
                                 (term ? term : "") + ")");
    }
    set_term(t.screen);
    if (!stringCap("cup")) {
        // A terminal that cannot place the cursor would only show garbage.
        endwin();
        delscreen(t.screen);
        t.screen = nullptr;
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("the terminal (TERM=") + (term ? term : "") +
                                 ") cannot place the cursor");
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    set_escdelay(KeyDecoder::kEscDelayMs);

    char leds = 0;
    t.vt = ::ioctl(STDIN_FILENO, KDGKBLED, &leds) == 0;
    t.setShape = stringCap("Ss");
    t.altScreen = stringCap("smcup") != nullptr;
    t.setUpColours();
    t.setUpKeys();
    useCharTable(table);
    t.inputSignal = t.announceInput();
}

void TerminalConsole::useCharTable(const CharTable& table) {
    ModelConsole::useCharTable(table);
    impl_->glyphs = glyphTable(table);
    impl_->decoder = KeyDecoder(table);
    impl_->repaint = true;
}

TerminalConsole::~TerminalConsole() {
    restore();
    if (impl_->screen) delscreen(impl_->screen);
}

void TerminalConsole::restore() {
    Impl& t = *impl_;
    if (t.restored || !t.screen) return;
    t.restored = true;
    t.stopAnnouncingInput();
    curs_set(1);
    endwin();
    // The console's own default shape (the user's), which curs_set leaves
    // alone when it thinks the cursor visible already.
    if (t.vt) writeCap(stringCap("cnorm"));
    // Without an alternate screen (the Linux console) the last screen would
    // stay behind the shell prompt.
    if (!t.altScreen) writeCap(stringCap("clear"));
    // Last of all, the terminal's own default shape: Se is not that (under
    // tmux-256color it is a steady block).
    if (t.setShape) writeCap(tiparm(t.setShape, 0));
}

bool TerminalConsole::monochrome() const {
    return !impl_->colour;
}

void TerminalConsole::render() {
    Impl& t = *impl_;
    bool small = LINES < kRows || COLS < kCols;
    if (!t.repaint && small == t.small && model_.generation() == t.drawn) return;
    bool everything = t.repaint || small != t.small;
    if (everything) clearok(curscr, TRUE);
    t.repaint = false;
    t.small = small;
    t.drawn = model_.generation();

    if (small) {
        t.drawTooSmall();
        if (t.visibility != 0) curs_set(0);
        t.visibility = 0;
        wrefresh(stdscr);
        return;
    }
    t.drawCells(model_, everything);
    const CursorShape cursor = model_.cursorShape();
    wmove(stdscr, model_.cursorRow() - 1, model_.cursorCol() - 1);
    t.showCursor(cursor);
    wrefresh(stdscr);
    t.sendCursorShape(cursor);
}

void TerminalConsole::Impl::drawCells(const ScreenModel& model, bool everything) {
    bool border = everything || model.border() != shownBorder;
    shownBorder = model.border();
    for (int y = 0; y < LINES; ++y) {
        for (int x = 0; x < COLS; ++x) {
            if (y < kRows && x < kCols) {
                const Cell& c = model.cell(y + 1, x + 1);
                Cell& was = shown[static_cast<std::size_t>(y * kCols + x)];
                if (!everything && c == was) continue;
                was = c;
                drawCell(y, x, c.ch, c.fg, c.bg);
            } else if (border) {
                drawCell(y, x, ' ', 7, model.border());
            }
        }
    }
}

void TerminalConsole::Impl::showCursor(const CursorShape& cursor) {
    int wanted = cursor.visible ? (cursor.block() ? 2 : 1) : 0;
    if (wanted == visibility) return;
    // Where the shape is sent apart, visibility alone goes here.
    if (setShape || vt)
        curs_set(wanted ? 1 : 0);
    else if (curs_set(wanted) == ERR && wanted == 2)
        curs_set(1);
    visibility = wanted;
    // The console's cnorm sets its default shape again.
    if (vt) shapeSent = -1;
}

void TerminalConsole::Impl::sendCursorShape(const CursorShape& cursor) {
    if (!(setShape || vt) || !cursor.visible) return;
    // The console takes sizes close to the scan lines: the lower half and the
    // underline. DECSCUSR: steady block, steady underline.
    int shape = vt ? (cursor.block() ? 4 : 2) : (cursor.block() ? 2 : 4);
    if (shape == shapeSent) return;
    if (vt)
        writeCap(("\033[?" + std::to_string(shape) + "c").c_str());
    else
        writeCap(tiparm(setShape, shape));
    shapeSent = shape;
}

void TerminalConsole::drainInput() {
    Impl& t = *impl_;
    // Cleared first: a byte that comes during the drain raises it again.
    gInputArrived = 0;
    wint_t ch = 0;
    for (;;) {
        int rc = wget_wch(stdscr, &ch);
        if (rc == ERR) break;
        t.lastInput = TerminalClock::now();
        if (rc == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                t.repaint = true;
                continue;
            }
            auto it = t.keyCodes.find(static_cast<int>(ch));
            if (it == t.keyCodes.end()) continue; // a key the PC keyboard lacks
            bool ctrl = t.vt && takesCtrl(it->second) && t.ctrlHeld();
            t.decoder.feedKey(it->second, ctrl);
        } else if (ch == kCtrlC) {
            // Raw mode reads Ctrl+C as a byte: it ends the program as the
            // signal it stands for would.
            noteTermination(SIGINT);
        } else {
            t.decoder.feedChar(static_cast<char32_t>(ch));
        }
    }
}

std::optional<Key> TerminalConsole::readKey() {
    checkTermination();
    Impl& t = *impl_;
    render();
    // Nothing has come since the last look and nothing is held: no system
    // call, so that the print loop can look before every row for nothing.
    if (t.inputSignal && !gInputArrived && !t.decoder.hasKey() && !t.decoder.waiting() && !t.small)
        return std::nullopt;
    drainInput();
    // ncurses has already waited its Esc delay for what follows an Esc (and
    // handed over what came), so an Esc still alone after a drain is the Esc key.
    t.decoder.timeout(KeyDecoder::kEscDelayMs);
    if (t.small) {
        // Keys typed at a screen the user cannot see are dropped, but for
        // those that leave it.
        while (auto key = t.decoder.next())
            if (*key == Key::Esc || *key == Key::ch('q') || *key == Key::ch('Q') ||
                *key == Key::ch(kCtrlD))
                throw std::runtime_error("the terminal is smaller than 80x25; ended at the "
                                         "message that says so");
        return std::nullopt;
    }
    return t.decoder.next();
}

void TerminalConsole::awaitFullSize() {
    render();
    while (impl_->small) {
        waitForInput(100);
        (void)readKey();
        // readKey takes in the resize after it has drawn: look at the new
        // size now, or the next wait would sleep on a blank screen.
        render();
    }
}

void TerminalConsole::waitForInput(int milliseconds) {
    checkTermination();
    Impl& t = *impl_;
    // Signals that end the wait are held from here to the poll, which lets
    // them in: one that comes in between cannot be missed by a long sleep.
    const HeldSignals held(SIGWINCH);

    const bool wasSmall = t.small;
    render();
    // ncurses keeps bytes (the letter after an Esc) where poll cannot see them.
    drainInput();
    if (t.repaint) render();
    // A resize that came before the wait (its signal already taken) and
    // brought the terminal to full size or below it: the caller has a screen
    // to draw or a message to show, so no sleep.
    if (t.decoder.hasKey() || pendingTermination() || t.small != wasSmall) return;
    // Off the Linux console the lock flags never change: sleep until a key,
    // a signal or a resize. On it, look at them every `milliseconds`.
    for (;;) {
        int wait = t.vt ? milliseconds : -1;
        if (t.decoder.waiting()) {
            int left = std::max(0, KeyDecoder::kEscDelayMs - t.msSinceInput());
            wait = wait < 0 ? left : std::min(wait, left);
        }
        if (wait == 0) return;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        timespec limit{wait / 1000, (wait % 1000) * 1000000L};
        int rc = ::ppoll(&p, 1, wait < 0 ? nullptr : &limit, &held.others());
        if (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            // The terminal is gone: end as on a hang-up instead of spinning.
            noteTermination(SIGHUP);
        }
        if (rc != 0 || t.decoder.waiting() || t.readLocks() != t.locksSeen) break;
    }
    checkTermination();
}

int TerminalConsole::lockFlags() {
    Impl& t = *impl_;
    t.locksSeen = t.readLocks();
    return t.locksSeen;
}

int TerminalConsole::Impl::readLocks() const {
    char flags = 0;
    if (!vt || ::ioctl(STDIN_FILENO, KDGKBLED, &flags) != 0) return 0;
    return ((flags & K_CAPSLOCK) ? kCapsLock : 0) | ((flags & K_NUMLOCK) ? kNumLock : 0);
}

void TerminalConsole::refuseKey() {
    // Away from the Linux console tones are silent: the terminal's bell
    // (or its flash) stands in.
    if (impl_->vt)
        ModelConsole::refuseKey();
    else
        ::beep();
}

void TerminalConsole::playTone(int hertz, double ticks) {
    if (!impl_->vt || hertz <= 0 || !(ticks > 0)) return;
    constexpr long kTimerHz = 1193180;
    long period = kTimerHz / hertz;
    if (period <= 0 || period > 0xFFFF) return;
    long ms = std::max(1L, std::lround(ticks * 1000.0 / 18.2));
    ms = std::min(ms, 0x7FFFL);
    // Returns at once; the console sounds the tone on its own.
    (void)::ioctl(STDIN_FILENO, KDMKTONE, (ms << 16) | period);
}

} // namespace tagwell

#include "console/terminal_console.h"

#include "console/cp437.h"
#include "console/key_decoder.h"

// The pseudo-function macros of curses (timeout, clear, move...) would
// rewrite ordinary member calls.
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include <langinfo.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace tagwell {

namespace {

volatile std::sig_atomic_t gTermination = 0;

void noteTermination(int sig) {
    gTermination = sig;
}

using Clock = std::chrono::steady_clock;

// DOS colours keep blue in bit 0 and red in bit 2, curses the other way round.
constexpr std::array<short, 8> kCursesColor = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                               COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                               COLOR_YELLOW, COLOR_WHITE};

constexpr int kRows = ScreenModel::kRows;
constexpr int kCols = ScreenModel::kCols;

bool capability(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

const char* stringCap(const char* name) {
    const char* s = tigetstr(name);
    return capability(s) ? s : nullptr;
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

// The line-drawing character standing in for a byte where the locale cannot
// show its glyph.
const cchar_t* lineDrawing(std::uint8_t b) {
    switch (b) {
    case 219:
    case 220:
    case 221:
    case 222:
    case 223: return WACS_BLOCK;
    case 177:
    case 178: return WACS_CKBOARD;
    case 176: return WACS_BOARD;
    case 179:
    case 186: return WACS_VLINE;
    case 196:
    case 205: return WACS_HLINE;
    case 218:
    case 201:
    case 213:
    case 214: return WACS_ULCORNER;
    case 191:
    case 187:
    case 184:
    case 183: return WACS_URCORNER;
    case 192:
    case 200:
    case 212:
    case 211: return WACS_LLCORNER;
    case 217:
    case 188:
    case 190:
    case 189: return WACS_LRCORNER;
    case 195:
    case 204:
    case 198:
    case 199: return WACS_LTEE;
    case 180:
    case 185:
    case 181:
    case 182: return WACS_RTEE;
    case 193:
    case 202:
    case 207:
    case 208: return WACS_BTEE;
    case 194:
    case 203:
    case 209:
    case 210: return WACS_TTEE;
    case 197:
    case 206:
    case 215:
    case 216: return WACS_PLUS;
    case 248: return WACS_DEGREE;
    case 241: return WACS_PLMINUS;
    case 243: return WACS_LEQUAL;
    case 242: return WACS_GEQUAL;
    case 227: return WACS_PI;
    case 156: return WACS_STERLING;
    case 249:
    case 250: return WACS_BULLET;
    default: return nullptr;
    }
}

struct Glyph {
    wchar_t ch = L' ';
    attr_t attr = A_NORMAL;
};

// What the terminal can show for each byte: its glyph where the locale
// encodes it as one cell, else line drawing, else plain ASCII.
std::array<Glyph, 256> glyphTable() {
    std::array<Glyph, 256> table{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        auto wc = static_cast<wchar_t>(cp437ToUnicode(byte));
        char buf[MB_LEN_MAX];
        std::mbstate_t state{};
        if (::wcwidth(wc) == 1 && std::wcrtomb(buf, wc, &state) != static_cast<std::size_t>(-1)) {
            table[byte].ch = wc;
            continue;
        }
        if (const cchar_t* acs = lineDrawing(byte)) {
            wchar_t chars[CCHARW_MAX + 1] = {};
            attr_t attrs = A_NORMAL;
            short pair = 0;
            if (getcchar(acs, chars, &attrs, &pair, nullptr) != ERR && chars[0] != 0) {
                table[byte] = {chars[0], attrs};
                continue;
            }
        }
        table[byte].ch = static_cast<wchar_t>(cp437ToAscii(byte));
    }
    return table;
}

// Ctrl can change these keys; the Linux console does not say so in the bytes.
bool takesCtrl(TermKey k) {
    return k == TermKey::Left || k == TermKey::Right || k == TermKey::End || k == TermKey::Home ||
           k == TermKey::PageUp || k == TermKey::PageDown;
}

} // namespace

void installTerminationHandlers() {
    struct sigaction sa {};
    sa.sa_handler = noteTermination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a pending wait must wake up
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

int pendingTermination() {
    return gTermination;
}

struct TerminalConsole::Impl {
    SCREEN* screen = nullptr;
    bool restored = false;
    bool colour = false;
    bool sixteen = false;
    bool vt = false; // the Linux console
    const char* setShape = nullptr;
    const char* resetShape = nullptr;
    bool altScreen = false;
    std::array<Glyph, 256> glyphs{};
    std::unordered_map<int, TermKey> keyCodes;
    KeyDecoder decoder;
    Clock::time_point lastInput = Clock::now();

    std::uint64_t drawn = 0;
    bool repaint = true; // everything again, as after a resize
    // What the terminal shows, so that a key redraws only the cells it changed.
    std::array<Cell, kRows * kCols> shown{};
    int shownBorder = -1;
    bool small = false;
    int visibility = -1; // as curs_set: 0 hidden, 1 normal, 2 block
    int shapeSent = -1;

    void setUpColours();
    void setUpKeys();
    // Attributes and colour pair of a DOS colour combination.
    void look(int fg, int bg, attr_t& attrs, short& pair) const;
    void drawCell(int y, int x, std::uint8_t ch, int fg, int bg) const;
    void drawTooSmall();
    bool ctrlHeld() const;
    int msSinceInput() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput)
                .count());
    }
};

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
    };
    int top = std::max(0, (LINES - 3) / 2);
    for (int i = 0; i < 3 && top + i < LINES; ++i) {
        int len = static_cast<int>(lines[i].size());
        int x = std::max(0, (COLS - len) / 2);
        mvwaddnstr(stdscr, top + i, x, lines[i].c_str(), std::max(0, COLS - x));
    }
}

bool TerminalConsole::Impl::ctrlHeld() const {
    char arg = TIOCL_GETSHIFTSTATE;
    if (::ioctl(STDIN_FILENO, TIOCLINUX, &arg) != 0) return false;
    return (arg & (1 << KG_CTRL)) != 0;
}

void TerminalConsole::Impl::setUpKeys() {
    const std::pair<int, TermKey> plain[] = {
        {KEY_LEFT, TermKey::Left},
        {KEY_RIGHT, TermKey::Right},
        {KEY_UP, TermKey::Up},
        {KEY_DOWN, TermKey::Down},
        {KEY_HOME, TermKey::Home},
        {KEY_FIND, TermKey::Home},
        {KEY_A1, TermKey::Home},
        {KEY_END, TermKey::End},
        {KEY_SELECT, TermKey::End},
        {KEY_C1, TermKey::End},
        {KEY_LL, TermKey::End},
        {KEY_IC, TermKey::Insert},
        {KEY_DC, TermKey::Delete},
        {KEY_PPAGE, TermKey::PageUp},
        {KEY_A3, TermKey::PageUp},
        {KEY_NPAGE, TermKey::PageDown},
        {KEY_C3, TermKey::PageDown},
        {KEY_BTAB, TermKey::BackTab},
        {KEY_BACKSPACE, TermKey::Backspace},
        {KEY_ENTER, TermKey::Enter},
        // Shift changes none of these on a PC keyboard.
        {KEY_SLEFT, TermKey::Left},
        {KEY_SRIGHT, TermKey::Right},
        {KEY_SR, TermKey::Up},
        {KEY_SF, TermKey::Down},
        {KEY_SHOME, TermKey::Home},
        {KEY_SEND, TermKey::End},
        {KEY_SIC, TermKey::Insert},
        {KEY_SDC, TermKey::Delete},
        {KEY_SPREVIOUS, TermKey::PageUp},
        {KEY_SNEXT, TermKey::PageDown},
    };
    for (const auto& [code, key] : plain)
        keyCodes[code] = key;
    for (int n = 1; n <= 12; ++n)
        keyCodes[KEY_F(n)] = static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 1);

    // Sequences some terminals send that their terminfo entry may not name.
    struct Fallback {
        int code;
        const char* seqs[4];
    };
    const Fallback plainFallbacks[] = {
        {KEY_HOME, {"\033[1~", "\033[7~", "\033[H", "\033OH"}},
        {KEY_END, {"\033[4~", "\033[8~", "\033[F", "\033OF"}},
    };
    for (const Fallback& f : plainFallbacks)
        for (const char* seq : f.seqs)
            if (seq && key_defined(seq) == 0) define_key(seq, f.code);

    // Ctrl keys have no fixed codes: the terminfo extended names give them,
    // else the usual sequences get codes of our own.
    struct Extended {
        const char* cap;
        TermKey key;
        const char* seqs[3];
    };
    const Extended extended[] = {
        {"kLFT5", TermKey::CtrlLeft, {"\033[1;5D", "\033Od", nullptr}},
        {"kRIT5", TermKey::CtrlRight, {"\033[1;5C", "\033Oc", nullptr}},
        {"kEND5", TermKey::CtrlEnd, {"\033[1;5F", "\033[8^", "\033[4;5~"}},
        {"kHOM5", TermKey::CtrlHome, {"\033[1;5H", "\033[7^", "\033[1;5~"}},
        {"kPRV5", TermKey::CtrlPageUp, {"\033[5;5~", "\033[5^", nullptr}},
        {"kNXT5", TermKey::CtrlPageDown, {"\033[6;5~", "\033[6^", nullptr}},
    };
    int freeCode = 0x4000;
    for (const Extended& e : extended) {
        int code = 0;
        if (const char* s = stringCap(e.cap)) code = key_defined(s);
        if (code <= 0) {
            for (;; ++freeCode) {
                char* bound = keybound(freeCode, 0);
                if (!bound) break;
                std::free(bound);
            }
            code = freeCode++;
        }
        keyCodes[code] = e.key;
        for (const char* seq : e.seqs)
            if (seq && key_defined(seq) == 0) define_key(seq, code);
    }
}

TerminalConsole::TerminalConsole() : impl_(std::make_unique<Impl>()) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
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
    t.resetShape = stringCap("Se");
    t.altScreen = stringCap("smcup") != nullptr;
    t.setUpColours();
    t.glyphs = glyphTable();
    t.setUpKeys();
}

TerminalConsole::~TerminalConsole() {
    restore();
    if (impl_->screen) delscreen(impl_->screen);
}

void TerminalConsole::restore() {
    Impl& t = *impl_;
    if (t.restored || !t.screen) return;
    t.restored = true;
    if (t.setShape) writeCap(t.resetShape ? t.resetShape : tiparm(t.setShape, 0));
    curs_set(1);
    endwin();
    // Without an alternate screen (the Linux console) the last screen would
    // stay behind the shell prompt.
    if (!t.altScreen) writeCap(stringCap("clear"));
}

bool TerminalConsole::monochrome() const {
    return !impl_->colour;
}

void TerminalConsole::checkTermination() const {
    if (int sig = pendingTermination()) throw TerminationRequested(sig);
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
    bool border = everything || model_.border() != t.shownBorder;
    t.shownBorder = model_.border();
    for (int y = 0; y < LINES; ++y) {
        for (int x = 0; x < COLS; ++x) {
            if (y < kRows && x < kCols) {
                const Cell& c = model_.cell(y + 1, x + 1);
                Cell& was = t.shown[static_cast<std::size_t>(y * kCols + x)];
                if (!everything && c == was) continue;
                was = c;
                t.drawCell(y, x, c.ch, c.fg, c.bg);
            } else if (border) {
                t.drawCell(y, x, ' ', 7, model_.border());
            }
        }
    }
    bool block = model_.blockCursor();
    int visibility = model_.cursorVisible() ? (block ? 2 : 1) : 0;
    wmove(stdscr, model_.cursorRow() - 1, model_.cursorCol() - 1);
    if (visibility != t.visibility) {
        // With DECSCUSR the shape is sent apart; visibility alone goes here.
        if (t.setShape)
            curs_set(visibility ? 1 : 0);
        else if (curs_set(visibility) == ERR && visibility == 2)
            curs_set(1);
        t.visibility = visibility;
    }
    wrefresh(stdscr);
    if (t.setShape && visibility) {
        int shape = block ? 2 : 4; // steady block, steady underline
        if (shape != t.shapeSent) {
            writeCap(tiparm(t.setShape, shape));
            t.shapeSent = shape;
        }
    }
}

void TerminalConsole::drainInput() {
    Impl& t = *impl_;
    wint_t ch = 0;
    for (;;) {
        int rc = wget_wch(stdscr, &ch);
        if (rc == ERR) break;
        t.lastInput = Clock::now();
        if (rc == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                t.repaint = true;
                continue;
            }
            auto it = t.keyCodes.find(static_cast<int>(ch));
            if (it == t.keyCodes.end()) continue; // a key the PC keyboard lacks
            bool ctrl = t.vt && takesCtrl(it->second) && t.ctrlHeld();
            t.decoder.feedKey(it->second, ctrl);
        } else {
            t.decoder.feedChar(static_cast<char32_t>(ch));
        }
    }
}

std::optional<Key> TerminalConsole::readKey() {
    checkTermination();
    Impl& t = *impl_;
    render();
    drainInput();
    // ncurses has already waited its Esc delay for what follows an Esc (and
    // handed over what came), so an Esc still alone after a drain is the Esc key.
    t.decoder.timeout(KeyDecoder::kEscDelayMs);
    if (t.small) {
        // Keys typed at a screen the user cannot see are dropped.
        while (t.decoder.next()) {
        }
        return std::nullopt;
    }
    return t.decoder.next();
}

void TerminalConsole::waitForInput(int milliseconds) {
    checkTermination();
    Impl& t = *impl_;
    render();
    // ncurses keeps bytes (the letter after an Esc) where poll cannot see them.
    drainInput();
    if (t.repaint) render();
    if (t.decoder.hasKey()) return;
    int wait = milliseconds;
    if (t.decoder.waiting())
        wait = std::clamp(KeyDecoder::kEscDelayMs - t.msSinceInput(), 0, milliseconds);
    if (wait <= 0) return;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int rc = ::poll(&p, 1, wait);
    if (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        // The terminal is gone: end as on a hang-up instead of spinning.
        gTermination = SIGHUP;
    }
    checkTermination();
}

int TerminalConsole::lockFlags() {
    if (!impl_->vt) return 0;
    char flags = 0;
    if (::ioctl(STDIN_FILENO, KDGKBLED, &flags) != 0) return 0;
    return ((flags & K_CAPSLOCK) ? kCapsLock : 0) | ((flags & K_NUMLOCK) ? kNumLock : 0);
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

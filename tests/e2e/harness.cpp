/*
 * Runs a program on the slave side of a pseudo-terminal while libvterm plays the terminal on the
 * master side, so that tests can look at cells, colours and the cursor. Output of the program goes
 * through pump() into libvterm's screen; key presses are turned into bytes by libvterm and reach
 * the program through onOutput(). The screen changes only when something pumps, so cell(), find()
 * and cursor() show the state of the last pump, and tests wait with waitUntil(), which pumps
 * before it tests its condition. Rows and columns count from 1 here and from 0 in libvterm.
 */
#include "harness.h"

#include "textio/cp437.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

namespace tagwell::e2e {

namespace {

// The lead byte gives the number of bytes that follow, and 0x3F >> extra keeps its data bits. E4
// B8 AD has two more: 4, then 0x138, then 0x4E2D. The input is taken to be valid UTF-8; a sequence
// cut off at the end is not read past the string.
std::u32string fromUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp =
                (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The inverse of fromUtf8(): U+00E9 is below 0x800 and becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A write may take only part of the data or be interrupted by a signal, so it is repeated until
// all is out. On another error the rest is dropped and the caller is not told.
void writeAll(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        len -= static_cast<std::size_t>(n);
    }
}

int colorIndex(const VTermColor& c, bool foreground) {
    // libvterm keeps the default mark as a flag beside the kind of colour, so a default colour can
    // also pass as indexed; it has to be tested first.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return -2; // a direct RGB colour, which nothing here sends
}

} // namespace

// Terminals have red in bit 0 and blue in bit 2, DOS the other way round, so these two bits change
// places while green and the bright bit stay: 1 becomes 4, 3 becomes 6, 9 becomes 12. The negative
// marks of colorIndex() pass through unchanged.
int dosColor(int cursesIndex) {
    if (cursesIndex < 0 || cursesIndex > 15) return cursesIndex;
    int low = cursesIndex & 7;
    return (cursesIndex & 8) | ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
}

// With eight colours a bright text colour is sent as bold, so bold adds 8 before the conversion:
// bold 1 is 9, which is DOS 12. A default colour (-1) stays -1.
int dosForeground(const ScreenCell& cell) {
    int fg = cell.fg;
    if (cell.bold && fg >= 0 && fg < 8) fg += 8;
    return dosColor(fg);
}

Terminal::Terminal(const Launch& launch) : rows_(launch.rows), cols_(launch.cols) {
    // The size is set as the pair is opened, so the program finds it from its first query on.
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave_, &before_);

    std::string errPattern =
        (std::filesystem::temp_directory_path() / "tagwell-e2e-stderr-XXXXXX").string();
    // mkstemp replaces the X's in errPattern itself, so the name is kept only after the call.
    // Error output goes to this file and thus stays off the emulated screen.
    int errFd = ::mkstemp(errPattern.data());
    if (errFd < 0) throw std::runtime_error("mkstemp failed");
    errorFile_ = errPattern;

    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Terminal::onOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    // The callbacks are set before the reset below, which then reports the starting cursor
    // properties to onTermProp(). libvterm keeps the pointer and does not copy the table, so it
    // has to live as long as the Terminal.
    callbacks_.settermprop = &Terminal::onTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    // Everything the child needs is built before fork.
    std::vector<std::string> args{launch.program};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env =
        childEnvironment(launch.term, launch.lang, launch.dir, launch.env);
    std::vector<char*> argv = execArray(args);
    std::vector<char*> envp = execArray(env);
    std::string dir = launch.dir.string();

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(master_);
        // login_tty starts a new session with the slave as controlling terminal and puts it on
        // stdin, stdout and stderr, so stderr can be sent to the file only after it. Status 126
        // means that the set-up failed, 127 that the program could not be started; _exit leaves
        // the buffers copied from the parent unflushed.
        if (::login_tty(slave_) != 0) ::_exit(126);
        ::dup2(errFd, STDERR_FILENO);
        ::close(errFd);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(errFd);
}

Terminal::~Terminal() {
    // running() collects a child that has already ended, so the kill goes only to one still there,
    // and the waitpid after it leaves no zombie.
    if (running()) {
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
    ::close(master_);
    ::close(slave_);
    vterm_free(vt_);
    // The error code form does not throw when the removal fails, as a destructor must not.
    std::error_code ec;
    std::filesystem::remove(errorFile_, ec);
}

// Besides key presses, libvterm sends its answers to the program's queries this way.
void Terminal::onOutput(const char* bytes, std::size_t len, void* user) {
    writeAll(static_cast<Terminal*>(user)->master_, bytes, len);
}

int Terminal::onTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = val->number;
    return 1;
}

// Goes past libvterm, for byte sequences that it would not make of a key itself.
void Terminal::sendBytes(std::string_view bytes) {
    writeAll(master_, bytes.data(), bytes.size());
}

// libvterm picks the bytes by the modes the program has set, such as application cursor keys, so
// the output that sets them must have been pumped before.
void Terminal::key(VTermKey key, VTermModifier mod) {
    vterm_keyboard_key(vt_, key, mod);
}

void Terminal::unichar(char32_t ch, VTermModifier mod) {
    vterm_keyboard_unichar(vt_, static_cast<uint32_t>(ch), mod);
}

void Terminal::type(std::string_view utf8) {
    for (char32_t c : fromUtf8(utf8))
        unichar(c);
}

// Waits up to `wait` for the first bytes only, then takes what is there without waiting. It can
// thus return early, and with 0ms it never blocks.
void Terminal::pump(std::chrono::milliseconds wait) {
    pollfd p{master_, POLLIN, 0};
    int timeout = static_cast<int>(wait.count());
    char buf[65536];
    while (::poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
        noteShapeRequests(std::string_view(buf, static_cast<std::size_t>(n)));
        timeout = 0; // take what else is there, then return
    }
}

bool Terminal::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pump(0ms);
        if (done()) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // The program may have written between the pump above and its end, so its last output is
        // taken in before the final answer.
        if (!running()) {
            pump(0ms);
            return done();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // Slices of at most 20 ms, because a condition may depend on things that send no output,
        // such as the end of the program.
        pump(std::min<std::chrono::milliseconds>(left, 20ms));
    }
}

bool Terminal::waitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return find(utf8).has_value(); }, timeout);
}

// pump() returns as soon as output has come, so it is called again until the whole gap has passed;
// the screen stays up to date meanwhile.
void Terminal::pause(std::chrono::milliseconds gap) {
    auto deadline = std::chrono::steady_clock::now() + gap;
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now())
        pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
}

ScreenCell Terminal::cell(int row, int col) const {
    VTermScreenCell c{};
    VTermPos pos{row - 1, col - 1};
    ScreenCell out;
    if (!vterm_screen_get_cell(screen_, pos, &c)) return out;
    // An empty cell holds 0 and reads as a space, so blank and never written cells look alike.
    out.ch = c.chars[0] ? c.chars[0] : U' ';
    out.fg = colorIndex(c.fg, true);
    out.bg = colorIndex(c.bg, false);
    out.bold = c.attrs.bold;
    out.reverse = c.attrs.reverse;
    return out;
}

std::string Terminal::rowText(int row) const {
    std::string out;
    for (int c = 1; c <= cols_; ++c)
        appendUtf8(out, cell(row, c).ch);
    return out;
}

// One byte for each column, unlike rowText(), so substr() can cut by column: substr(8, 70) is
// columns 9 to 78. A character without a CP437 form becomes '?'.
std::string Terminal::rowCp437(int row) const {
    std::string out;
    for (int c = 1; c <= cols_; ++c)
        out.push_back(static_cast<char>(unicodeToCp437(cell(row, c).ch).value_or('?')));
    return out;
}

std::string Terminal::screenText() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r)
        out += rowText(r) + "\n";
    return out;
}

// Compares code points, one for each cell, so the index found plus 1 is the column. Rows are
// searched from the top one by one, so text that runs on into the next row is not found.
std::optional<Position> Terminal::find(std::string_view utf8) const {
    std::u32string needle = fromUtf8(utf8);
    for (int r = 1; r <= rows_; ++r) {
        std::u32string line;
        for (int c = 1; c <= cols_; ++c)
            line.push_back(cell(r, c).ch);
        auto at = line.find(needle);
        if (at != std::u32string::npos) return Position{r, static_cast<int>(at) + 1};
    }
    return std::nullopt;
}

Position Terminal::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
}

void Terminal::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    // The emulator gets its new size before the program hears of it, so the redraw that follows
    // lands on a screen of the right size.
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH
}

void Terminal::signal(int sig) {
    if (running()) ::kill(pid_, sig);
}

bool Terminal::waitUntilBlockedOnInput(std::chrono::milliseconds timeout) {
    const std::string proc = "/proc/" + std::to_string(pid_);
    return waitUntil(
        [&] {
            std::ifstream stat(proc + "/stat");
            std::string statLine;
            std::getline(stat, statLine);
            // The program name stands in parentheses and may itself hold spaces or ')', so the
            // state is looked for after the last ')'. S is a sleep that signals can interrupt.
            const auto close = statLine.rfind(')');
            if (close == std::string::npos || statLine.compare(close, 4, ") S ") != 0) return false;
            // The system call it sleeps in: read, open, openat, poll, ppoll (x86-64
            // numbers; elsewhere the state alone, after a short settling time).
            std::ifstream sys(proc + "/syscall");
            long nr = -1;
            // Where the file cannot be read or does not start with a number, the state S found
            // above decides alone.
            if (!(sys >> nr)) return true;
            return nr == 0 || nr == 2 || nr == 257 || nr == 7 || nr == 271;
        },
        timeout);
}

// waitpid gives the status of a child only once, so it is kept in status_ and later calls answer
// from there. An end by signal counts as 128 plus its number, as in a shell: SIGINT gives 130.
bool Terminal::running() {
    if (status_) return false;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
}

// Empty when the program still runs after the timeout. The last pump brings what it wrote on the
// way out to the screen.
std::optional<int> Terminal::waitForExit(std::chrono::milliseconds timeout) {
    waitUntil([&] { return !running(); }, timeout);
    pump(0ms);
    return status_;
}

std::string Terminal::errorOutput() const {
    std::ifstream in(errorFile_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The slave stays open on this side, so the modes can still be read after the program has ended
// and compared with those taken before the fork.
termios Terminal::modesNow() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

// Keeps the number the program sent, since libvterm reports a block for 0 and for 2 alike and
// cursorShape_ cannot tell them apart.
void Terminal::noteShapeRequests(std::string_view bytes) {
    // Joined with the tail of the last read, so that a sequence split
    // between two reads is still seen.
    std::string text = shapeTail_ + std::string(bytes);
    for (std::size_t p = text.find("\x1b["); p != std::string::npos;
         p = text.find("\x1b[", p + 1)) {
        std::size_t q = p + 2;
        while (q < text.size() && text[q] >= '0' && text[q] <= '9')
            ++q;
        // At least one digit is needed, then a space and q: in ESC [ 2 SP q with p at 0, q stops
        // at 3 and the number is the one character at 2.
        if (q + 1 < text.size() && q > p + 2 && text[q] == ' ' && text[q + 1] == 'q')
            lastShapeRequest_ = std::stoi(text.substr(p + 2, q - p - 2));
    }
    // With one digit the sequence has 5 bytes, so 8 hold any part of it left by a split. A whole
    // one in the tail is read again next time, before newer ones, and so does not hide them.
    shapeTail_ = text.substr(text.size() - std::min<std::size_t>(text.size(), 8));
}

} // namespace tagwell::e2e

/*
 * Claims an unused Linux virtual terminal, runs a program on it and reads back what the console
 * shows and what strace logged. claim() makes the Vt with its lock file, tty and screen device
 * open; start() then forks a shell session, type() and setLocks() feed it, and screen() samples
 * the cells. The shell's exit status and the strace log go to a scratch directory, where
 * exitStatus(), tones() and written() parse them afresh on each call. The waits here poll in steps
 * of 10 ms up to a limit. A second start() needs stop() in between, because stop() also replaces
 * the tty descriptor that the hangup spoiled.
 */
#include "vt_harness.h"

#include "temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/kd.h>
#include <linux/vt.h>
#include <ostream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tagwell::vt {

namespace fs = std::filesystem;
using test::readFile;

namespace {

// In the lock file of a VT while a harness has it allocated: a VT found
// allocated with this mark and open nowhere was left by a run that was killed.
constexpr std::string_view kMark = "allocated by the tagwell VT tests\n";

std::string ttyPath(int n) {
    return "/dev/tty" + std::to_string(n);
}

// The first and last VT to try, both included. "30-35" gives 30 and 35, "1-99" is clamped to 2 and
// MAX_NR_CONSOLES, and a value without a dash leaves 20 to 40. "30-" reads as last 0, an empty
// range in which claim() finds nothing.
std::pair<int, int> vtRange() {
    int first = 20;
    int last = 40;
    if (const char* r = std::getenv("TAGWELL_VT_RANGE")) {
        std::string s = r;
        std::size_t dash = s.find('-');
        if (dash != std::string::npos) {
            first = std::atoi(s.substr(0, dash).c_str());
            last = std::atoi(s.substr(dash + 1).c_str());
        }
    }
    return {std::max(first, 2), std::min(last, MAX_NR_CONSOLES)};
}

// The VT in the foreground, or 0 if the console does not tell; 0 matches no candidate, since the
// range starts at 2 or above.
int activeVt() {
    // O_NOCTTY keeps the open from giving this process a controlling terminal.
    int fd = ::open("/dev/tty0", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    vt_stat st{};
    int rc = ::ioctl(fd, VT_GETSTATE, &st);
    ::close(fd);
    return rc == 0 ? st.v_active : 0;
}

// Whether some process holds /dev/ttyN open.
bool openAnywhere(int n) {
    // Compares the link target of each descriptor under /proc. This process's own descriptors
    // count too, which is why stop() closes ttyFd_ before it waits on this.
    std::string tty = ttyPath(n);
    std::error_code ec;
    for (const auto& proc : fs::directory_iterator("/proc", ec)) {
        const std::string name = proc.path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // Processes may end during the walk; a directory that cannot be opened gives an empty loop
        // instead of an exception.
        std::error_code ec2;
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", ec2)) {
            std::error_code ec3;
            if (fs::read_symlink(fd.path(), ec3) == tty) return true;
        }
    }
    return false;
}

// Asks sysfs rather than opening the tty, because opening a VT is what allocates it.
bool allocated(int n) {
    return fs::exists("/sys/class/vc/vcs" + std::to_string(n));
}

// Frees the VT once the last process holding it has gone.
bool disallocate(int n) {
    // Goes through tty0, since a descriptor on ttyN itself would keep that VT busy.
    int fd = ::open("/dev/tty0", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool done = false;
    for (int tries = 0; tries < 300 && !done; ++tries) {
        done = ::ioctl(fd, VT_DISALLOCATE, static_cast<unsigned long>(n)) == 0;
        // EBUSY means something still holds the VT, so it is tried again for up to 3 seconds;
        // another error would not pass with time.
        if (!done && errno != EBUSY) break;
        if (!done) std::this_thread::sleep_for(10ms);
    }
    ::close(fd);
    return done;
}

// The child processes as the kernel lists them, separated by spaces; empty when there are none or
// the process has gone.
std::vector<pid_t> children(pid_t pid) {
    std::string path =
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    std::ifstream in(path);
    std::vector<pid_t> out;
    for (pid_t c; in >> c;)
        out.push_back(c);
    return out;
}

// The kernel ends the name with a newline, which must go before programPid() can compare it with
// "strace".
std::string comm(pid_t pid) {
    std::string s = readFile("/proc/" + std::to_string(pid) + "/comm");
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

VtCell VtScreen::cell(int row, int col) const {
    // A position off the screen reads as a default blank cell, so callers may probe an empty
    // screen too. With 80 columns, row 2 column 3 is index 82.
    if (row < 1 || row > rows || col < 1 || col > cols) return {};
    return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
}

std::string VtScreen::rowText(int row) const {
    std::string out;
    for (int c = 1; c <= cols; ++c)
        out.push_back(static_cast<char>(cell(row, c).glyph));
    return out;
}

// The topmost match, leftmost in its row, as row and column from 1. Rows are searched one by one,
// so text that wraps onto the next row is not found.
std::optional<std::pair<int, int>> VtScreen::find(std::string_view text) const {
    for (int r = 1; r <= rows; ++r) {
        std::size_t at = rowText(r).find(text);
        if (at != std::string::npos) return std::pair{r, static_cast<int>(at) + 1};
    }
    return std::nullopt;
}

std::string VtScreen::dump() const {
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        // Font positions outside printable ASCII become dots, among them those from 128 up,
        // whether char is signed or not.
        for (char c : rowText(r))
            out.push_back(c >= 32 && c < 127 ? c : '.');
        out += "\n";
    }
    return out + "cursor at row " + std::to_string(cursorRow) + ", column " +
           std::to_string(cursorCol) + "\n";
}

// Replays the cursor sequences in w on top of cur, the later ones overriding the earlier.
// "\033[?25l\033[?2c" ends as hidden with shape 2. A sequence cut off at the end of w changes
// nothing, so output caught halfway through is harmless to parse.
VtCursor cursorAfter(std::string_view w, VtCursor cur) {
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] != '\033') continue;
        // Esc c resets the terminal, and the cursor with it.
        if (w[i + 1] == 'c') {
            cur = {};
            continue;
        }
        if (w[i + 1] != '[') continue;
        std::size_t j = i + 2;
        bool priv = j < w.size() && w[j] == '?';
        if (priv) ++j;
        std::size_t digits = j;
        while (j < w.size() && ((w[j] >= '0' && w[j] <= '9') || w[j] == ';'))
            ++j;
        // Without the question mark a final c asks for device attributes and says nothing about
        // the cursor.
        if (j >= w.size() || !priv) continue;
        // atoi stops at a semicolon, so of several parameters the first one counts: "2;3;4" gives
        // shape 2.
        int param = std::atoi(std::string(w.substr(digits, j - digits)).c_str());
        if (param == 25 && w[j] == 'h') cur.visible = true;
        if (param == 25 && w[j] == 'l') cur.visible = false;
        if (w[j] == 'c') cur.shape = param;
        i = j;
    }
    return cur;
}

std::ostream& operator<<(std::ostream& out, const VtCursor& c) {
    return out << (c.visible ? "visible" : "hidden") << ", shape " << c.shape;
}

// The frequency is worked back from the period by whole-number division: period 2982 prints as 400
// Hz. Period 0, as in a default VtTone, prints 0 Hz instead of dividing by it.
std::ostream& operator<<(std::ostream& out, const VtTone& t) {
    return out << "period " << t.period << " (" << (t.period ? 1193180 / t.period : 0) << " Hz), "
               << t.ms << " ms";
}

// Returns null with a reason when the machine offers no VT, but throws when setting up one already
// taken fails. By then the lock and the tty belong to the object, so its destructor closes them on
// the way out.
std::unique_ptr<Vt> Vt::claim(std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot =
            "not root: opening a VT, typing into it (TIOCSTI) and reading /dev/vcsaN need root";
        return nullptr;
    }
    int console = ::open("/dev/tty0", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (console < 0) {
        whyNot = std::string("no virtual terminals here (/dev/tty0: ") + std::strerror(errno) + ")";
        return nullptr;
    }
    ::close(console);
    if (!fs::exists("/sys/class/vc")) {
        whyNot = "/sys/class/vc is missing: cannot tell which VTs are in use";
        return nullptr;
    }
    auto [first, last] = vtRange();
    int active = activeVt();
    fs::path lockDir = ::access("/run/lock", W_OK) == 0 ? "/run/lock" : "/tmp";
    for (int n = first; n <= last; ++n) {
        // The VT in the foreground may have somebody working on it.
        if (n == active) continue;
        fs::path lockPath = lockDir / ("tagwell-vt" + std::to_string(n) + ".lock");
        int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0) continue;
        // The lock keeps harnesses running side by side off each other's VTs. It goes when its
        // holder dies, while the mark in the file stays, and that difference is how an abandoned
        // VT is recognised.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        bool busy = allocated(n);
        // An allocated VT is taken over only if it carries the mark, is open nowhere and can be
        // freed; one without the mark belongs to somebody else.
        if (busy && readFile(lockPath) == kMark && !openAnywhere(n)) busy = !disallocate(n);
        // This open allocates the VT.
        int tty = busy ? -1 : ::open(ttyPath(n).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (tty < 0) {
            ::close(lock);
            continue;
        }
        std::unique_ptr<Vt> vt(new Vt);
        vt->number_ = n;
        vt->lockFd_ = lock;
        vt->ttyFd_ = tty;
        // The file is emptied first because a later claim compares its whole content with the
        // mark.
        if (::ftruncate(lock, 0) != 0 ||
            ::pwrite(lock, kMark.data(), kMark.size(), 0) != static_cast<ssize_t>(kMark.size()))
            throw std::runtime_error("cannot mark " + lockPath.string());
        // devtmpfs makes the screen device when the VT is allocated; elsewhere
        // it is made here (major 7, minor 128 + N).
        std::string vcsa = "/dev/vcsa" + std::to_string(n);
        // Gives the device up to a second to appear before it is made by hand.
        for (int tries = 0; tries < 100 && !fs::exists(vcsa); ++tries)
            std::this_thread::sleep_for(10ms);
        if (!fs::exists(vcsa)) {
            if (::mknod(vcsa.c_str(), S_IFCHR | 0600, makedev(7, 128 + static_cast<unsigned>(n))) !=
                0)
                throw std::runtime_error("mknod " + vcsa + ": " + std::strerror(errno));
            // Tells the destructor to remove the device node, which it leaves alone otherwise.
            vt->madeVcsa_ = true;
        }
        vt->vcsaFd_ = ::open(vcsa.c_str(), O_RDONLY | O_CLOEXEC);
        if (vt->vcsaFd_ < 0) throw std::runtime_error(vcsa + ": " + std::strerror(errno));
        // KDGKBLED stores a single char, so it cannot be pointed at the int member.
        char leds = 0;
        ::ioctl(tty, KDGKBMODE, &vt->keyboardMode_);
        ::ioctl(tty, KDGKBLED, &leds);
        vt->lockFlags_ = leds;
        // mkdtemp replaces the X's in place, hence the string of its own.
        std::string scratch = (fs::temp_directory_path() / "tagwell-vt-XXXXXX").string();
        if (!::mkdtemp(scratch.data())) throw std::runtime_error("mkdtemp failed");
        vt->scratch_ = scratch;
        return vt;
    }
    whyNot = "no free VT among /dev/tty" + std::to_string(first) + " to /dev/tty" +
             std::to_string(last) + " (TAGWELL_VT_RANGE=FIRST-LAST picks others)";
    return nullptr;
}

// The order matters. stop() reopens ttyFd_, which the restoring ioctls need; ttyFd_ must then be
// closed, or disallocate() would meet EBUSY. The lock file is closed after the VT is freed, so
// that another harness cannot claim it halfway.
Vt::~Vt() {
    stop();
    ::close(vcsaFd_);
    // The keyboard mode and lock flags outlive the VT's allocation.
    ::ioctl(ttyFd_, KDSKBMODE, keyboardMode_);
    ::ioctl(ttyFd_, KDSKBLED, static_cast<unsigned long>(lockFlags_));
    ::close(ttyFd_);
    // A VT that could not be freed keeps its mark: the next claim frees it.
    bool freed = disallocate(number_);
    if (freed && ::ftruncate(lockFd_, 0) != 0) freed = false;
    if (madeVcsa_) ::unlink(("/dev/vcsa" + std::to_string(number_)).c_str());
    ::close(lockFd_);
    std::error_code ec;
    fs::remove_all(scratch_, ec);
}

void Vt::stop() {
    // Does nothing when no session runs, so a test may stop the VT itself before the destructor
    // does so again.
    if (shell_ <= 0) return;
    // The whole session shares the shell's process group (no job control).
    ::kill(-shell_, SIGKILL);
    // Reaps the shell, which would otherwise stay behind as a zombie.
    int st = 0;
    ::waitpid(shell_, &st, 0);
    shell_ = -1;
    // The leader's end hung the VT up, and with it this side's descriptor.
    ::close(ttyFd_);
    ttyFd_ = -1;
    // Other killed processes of the session may take a moment to die, so up to 3 seconds are
    // allowed for their descriptors to close before the VT is opened anew.
    for (int tries = 0; tries < 300 && openAnywhere(number_); ++tries)
        std::this_thread::sleep_for(10ms);
    ttyFd_ = ::open(ttyPath(number_).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

void Vt::write(std::string_view bytes) {
    // The tty may take only part of the bytes, so the rest is offered again until none is left.
    while (!bytes.empty()) {
        ssize_t n = ::write(ttyFd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("write to the VT failed");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Vt::start(const VtLaunch& launch) {
    if (shell_ > 0) throw std::logic_error("a program runs on this VT already");
    fs::path status = scratch_ / "status";
    fs::path trace = scratch_ / "trace";
    // An old status file would make waitForExit() report the previous run.
    fs::remove(status);
    fs::remove(trace);
    // The shell takes the status path as $1, shifts it off and runs the remaining words as the
    // program. A program that exits with 3 leaves "3" and a newline in the file. exec then turns
    // the shell into sleep under the same process id, so the session leader lives on until stop().
    std::vector<std::string> args{"/bin/sh", "-c",
                                  "s=$1; shift; \"$@\"; echo $? >\"$s\"; exec sleep 86400", "sh",
                                  status.string()};
    if (launch.trace) {
        if (!fs::exists("/usr/bin/strace"))
            throw std::runtime_error("strace is needed (Debian: strace)");
        // written() depends on these options: -xx prints every string byte as hex, so no quote or
        // equals sign of the output can confuse the parsing, and -s keeps long writes from being
        // cut short.
        for (const char* a : {"/usr/bin/strace", "-qq", "-o", trace.c_str(), "-e",
                              "trace=ioctl,write", "-xx", "-s", "1000000", "--"})
            args.emplace_back(a);
    }
    args.push_back(launch.program);
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env =
        e2e::childEnvironment(launch.term, launch.lang, launch.dir, launch.env);
    // LeakSanitizer cannot run under ptrace: with a sanitized binary the runs
    // without strace check for leaks.
    if (launch.trace) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    // The arrays and paths are built before the fork, so that the child has nothing to allocate
    // and can go straight to system calls.
    std::vector<char*> argv = e2e::execArray(args);
    std::vector<char*> envp = e2e::execArray(env);
    std::string tty = ttyPath(number_);
    std::string dir = launch.dir.string();

    shell_ = ::fork();
    if (shell_ < 0) throw std::runtime_error("fork failed");
    if (shell_ == 0) {
        // A session leader without a terminal that opens one takes it as its
        // controlling terminal.
        ::setsid();
        int fd = ::open(tty.c_str(), O_RDWR);
        // _exit leaves out the exit handlers and stream buffers the child inherited from the test
        // process.
        if (fd < 0) ::_exit(126);
        ::ioctl(fd, TIOCSCTTY, 0);
        for (int i = 0; i <= 2; ++i)
            ::dup2(fd, i);
        // A descriptor that already is 0, 1 or 2 must stay open as a standard stream.
        if (fd > 2) ::close(fd);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

// TIOCSTI queues one byte per call, and the terminal's input modes apply to it as to a typed key.
void Vt::type(std::string_view bytes) {
    for (char c : bytes)
        if (::ioctl(ttyFd_, TIOCSTI, &c) != 0)
            throw std::runtime_error(std::string("TIOCSTI: ") + std::strerror(errno));
}

VtScreen Vt::screen() const {
    VtScreen s;
    unsigned char head[4];
    // The device starts with four bytes: rows, columns, cursor column and cursor row, the cursor
    // counted from 0.
    if (::pread(vcsaFd_, head, 4, 0) != 4) return s;
    s.rows = head[0];
    s.cols = head[1];
    s.cursorCol = head[2] + 1;
    s.cursorRow = head[3] + 1;
    // Each cell takes two bytes after the header, so 25 rows of 80 make 4004 bytes. A short read
    // gives an empty screen, and a polling caller simply looks again.
    std::vector<unsigned char> buf(4 + static_cast<std::size_t>(s.rows * s.cols) * 2);
    ssize_t n = ::pread(vcsaFd_, buf.data(), buf.size(), 0);
    if (n != static_cast<ssize_t>(buf.size())) return VtScreen{};
    s.cells.resize(static_cast<std::size_t>(s.rows * s.cols));
    for (std::size_t i = 0; i < s.cells.size(); ++i)
        s.cells[i] = {buf[4 + 2 * i], buf[5 + 2 * i]};
    return s;
}

bool Vt::waitUntil(const std::function<bool(const VtScreen&)>& done,
                   std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is tested before the clock, so it is tried at least once even with a
        // timeout of zero.
        if (done(screen())) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

bool Vt::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
    return waitUntil([&](const VtScreen& s) { return s.find(text).has_value(); }, timeout);
}

::testing::AssertionResult Vt::shows(std::string_view text) {
    if (waitForText(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" never showed on tty" << number_ << "; the screen:\n"
           << screen().dump();
}

void Vt::setLocks(int flags) {
    char leds = 0;
    ::ioctl(ttyFd_, KDGKBLED, &leds);
    // The low three bits are the current flags and bits 4 to 6 the default flags, which are kept:
    // 0x21 with K_CAPSLOCK (4) becomes 0x24.
    auto value = static_cast<unsigned long>((leds & 0x70) | (flags & 7));
    if (::ioctl(ttyFd_, KDSKBLED, value) != 0)
        throw std::runtime_error(std::string("KDSKBLED: ") + std::strerror(errno));
}

int Vt::keyboardMode() const {
    int mode = -1;
    ::ioctl(ttyFd_, KDGKBMODE, &mode);
    return mode;
}

termios Vt::modes() const {
    termios t{};
    ::tcgetattr(ttyFd_, &t);
    return t;
}

pid_t Vt::programPid() const {
    if (shell_ <= 0) return -1;
    // Follows the first child down from the shell, through strace if it is there, to the last
    // process in the chain. Ending at the shell means that no program runs, and ending at strace
    // that it has not started one yet.
    pid_t p = shell_;
    for (std::vector<pid_t> c = children(p); !c.empty(); c = children(p))
        p = c.front();
    if (p == shell_ || comm(p) == "strace") return -1;
    return p;
}

void Vt::signal(int sig) {
    pid_t p = -1;
    // The program may not have been started yet, so up to 5 seconds are allowed; if none appears,
    // no signal is sent.
    for (int tries = 0; tries < 500 && (p = programPid()) <= 0; ++tries)
        std::this_thread::sleep_for(10ms);
    if (p > 0) ::kill(p, sig);
}

std::optional<int> Vt::exitStatus() const {
    std::string s = readFile(scratch_ / "status");
    // The shell creates the file before it writes the number, so only the newline shows that the
    // status is complete.
    if (s.empty() || s.back() != '\n') return std::nullopt;
    return std::atoi(s.c_str());
}

std::optional<int> Vt::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Watches the file because waitpid would wait for the shell, which outlives the program.
        if (auto st = exitStatus()) return st;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

std::string Vt::trace() const {
    return readFile(scratch_ / "trace");
}

// The tones in the order they were asked for. The low 16 bits are the period and the bits above
// them the milliseconds: 0x160ba6 is period 2982 for 22 ms, a 400 Hz tone.
std::vector<VtTone> Vt::tones() const {
    std::vector<VtTone> out;
    std::string t = trace();
    constexpr std::string_view kCall = "KDMKTONE, ";
    for (std::size_t at = t.find(kCall); at != std::string::npos; at = t.find(kCall, at + 1)) {
        // strace shows the argument as MS<<16|PERIOD, or as a plain number.
        const char* p = t.c_str() + at + kCall.size();
        char* end = nullptr;
        // Base 0 lets strtoul read both hexadecimal and decimal numbers.
        unsigned long v = std::strtoul(p, &end, 0);
        if (std::strncmp(end, "<<16|", 5) == 0) v = (v << 16) | std::strtoul(end + 5, &end, 0);
        out.push_back({static_cast<int>(v & 0xFFFF), static_cast<int>(v >> 16)});
    }
    return out;
}

// Joins the bytes of the logged writes to descriptor 1, decoding the hex pairs: \x1b\x5b becomes
// Esc and an opening bracket.
std::string Vt::written() const {
    std::string out;
    std::string t = trace();
    constexpr std::string_view kCall = "write(1, \"";
    for (std::size_t at = t.find(kCall); at != std::string::npos; at = t.find(kCall, at + 1)) {
        std::string bytes;
        std::size_t i = at + kCall.size();
        while (i + 3 < t.size() && t[i] == '\\' && t[i + 1] == 'x') {
            bytes.push_back(static_cast<char>(hexDigit(t[i + 2]) * 16 + hexDigit(t[i + 3])));
            i += 4;
        }
        // Only what the write took reached the console; strace pads the
        // line before " = N".
        std::size_t eq = t.find('=', i);
        std::size_t eol = t.find('\n', i);
        // An equals sign beyond the line's end belongs to a later call; this one has no result
        // logged yet.
        if (eq == std::string::npos || eq > eol) continue;
        long n = std::atol(t.c_str() + eq + 1);
        // A failed write returns -1 and adds nothing, and a partial one adds just the bytes it
        // took.
        if (n > 0) out += bytes.substr(0, static_cast<std::size_t>(n));
    }
    return out;
}

void VtTest::SetUp() {
    std::string why;
    vt_ = Vt::claim(why);
    if (vt_) return;
    const char* require = std::getenv("TAGWELL_REQUIRE_VT");
    // FAIL and GTEST_SKIP both leave SetUp, and googletest then does not run the test body, so
    // vt() is not used without a VT.
    if (require && std::string_view(require) == "1") FAIL() << "no VT for this test: " << why;
    GTEST_SKIP() << "no VT for this test: " << why;
}

::testing::AssertionResult Vt::cursorIs(VtCursor want) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        // Parses the whole log again on each round, so the program must have been started with
        // trace on.
        VtCursor now = cursorAfter(written());
        if (now == want) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= deadline)
            return ::testing::AssertionFailure() << "the cursor is " << now << ", not " << want;
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace tagwell::vt

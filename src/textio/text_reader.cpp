#include "textio/text_reader.h"

#include "base/termination.h"
#include "textio/charset.h"
#include "textio/numbers.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tagwell {

namespace {
constexpr int kEndOfFileMark = 26;
constexpr std::size_t kChunk = 64 * 1024;
// The bytes from p on that end no line and are neither NUL nor the end
// mark: eight at a time while none of those four is among them.
std::size_t ordinaryRun(const char* p, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    auto has = [](std::uint64_t w, unsigned char c) {
        std::uint64_t x = w ^ (kOnes * c);
        return (x - kOnes) & ~x & kHigh;
    };
    auto stops = [](unsigned char b) {
        return b == '\r' || b == '\n' || b == 0 || b == kEndOfFileMark;
    };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        // Most words hold no control byte at all: one test passes them.
        std::uint64_t control = (w - kOnes * 0x20) & ~w & kHigh;
        if (!control) continue;
        // The lowest mark is exact (a borrow only marks bytes above a match),
        // and the first control byte is most often the line end itself.
        std::size_t first = i + static_cast<std::size_t>(std::countr_zero(control) / 8);
        if (stops(static_cast<unsigned char>(p[first]))) return first;
        std::uint64_t m = has(w, '\r') | has(w, '\n') | has(w, 0) |
                          has(w, static_cast<unsigned char>(kEndOfFileMark));
        if (m) return i + static_cast<std::size_t>(std::countr_zero(m) / 8);
    }
    while (i < n && !stops(static_cast<unsigned char>(p[i])))
        ++i;
    return i;
}

} // namespace

TextReader::TextReader(std::string contents)
    : buf_(std::move(contents)), filled_(buf_.size()), aboveAscii_(!isPlainAscii(buf_)) {}

TextReader::TextReader(std::FILE* file) : file_(file) {}

std::FILE* openForReading(const std::filesystem::path& path) {
    for (;;) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f || errno != EINTR) return f;
        checkTermination();
    }
}

Result<TextReader> TextReader::open(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail(std::strerror(EISDIR));
    // A device such as /dev/zero would be read for ever, deaf to the keyboard.
    auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::character || type == std::filesystem::file_type::block)
        return fail("a device, not a file");
    std::FILE* f = openForReading(path);
    if (!f) return fail(std::strerror(errno));
    return TextReader(f);
}

void TextReader::close() {
    file_.reset();
}

bool TextReader::fill() {
    if (!file_) return false;
    // Gigabytes of dropped NUL bytes must not make the program deaf.
    checkTermination();
    buf_.resize(kChunk);
    std::size_t n = std::fread(buf_.data(), 1, kChunk, file_.get());
    // A signal that interrupts a wait on a pipe or FIFO is no read error.
    while (n == 0 && std::ferror(file_.get()) && errno == EINTR) {
        checkTermination();
        std::clearerr(file_.get());
        n = std::fread(buf_.data(), 1, kChunk, file_.get());
    }
    buf_.resize(n);
    pos_ = 0;
    filled_ += n;
    if (!aboveAscii_) aboveAscii_ = !isPlainAscii(buf_);
    if (n == 0) {
        if (std::ferror(file_.get())) status_ = fail(std::strerror(errno));
        close();
        return false;
    }
    return true;
}

int TextReader::peek() {
    for (;;) {
        if (ended_) return -1;
        if (pos_ >= buf_.size() && !fill()) {
            ended_ = true;
            return -1;
        }
        auto c = static_cast<unsigned char>(buf_[pos_]);
        if (c == 0) { // NUL bytes are dropped
            ++pos_;
            continue;
        }
        if (c == kEndOfFileMark) {
            ended_ = true;
            close();
            return -1;
        }
        return c;
    }
}

int TextReader::get() {
    int c = peek();
    if (c < 0) return c;
    ++pos_;
    if (c == '\n' || (c == '\r' && peek() != '\n')) ++line_;
    return c;
}

bool TextReader::atEnd() {
    return peek() < 0;
}

void TextReader::skipLineEnd() {
    if (pos_ + 1 < buf_.size() && buf_[pos_] == '\r' && buf_[pos_ + 1] == '\n') {
        pos_ += 2;
        ++line_;
        return;
    }
    int c = peek();
    if (c == '\r') {
        get();
        if (peek() == '\n') get();
    } else if (c == '\n') {
        get();
    }
}

std::optional<std::string> TextReader::readLine() {
    std::string line;
    if (!readLine(line)) return std::nullopt;
    return line;
}

bool TextReader::readLine(std::string& line) {
    // Most lines lie whole in the buffer, ended by CR LF or LF, with no NUL
    // or end mark: one scan and one copy.
    if (!ended_ && pos_ < buf_.size()) {
        const char* p = buf_.data() + pos_;
        const std::size_t left = buf_.size() - pos_;
        const std::size_t n = ordinaryRun(p, left);
        std::size_t end = 0;
        if (n < left && p[n] == '\n')
            end = n + 1;
        else if (n + 1 < left && p[n] == '\r' && p[n + 1] == '\n')
            end = n + 2;
        if (end) {
            line.assign(p, std::min(n, lineLimit_));
            pos_ += end;
            ++line_;
            return true;
        }
    }
    line.clear();
    if (atEnd()) return false;
    for (int c = peek(); c >= 0 && c != '\r' && c != '\n'; c = peek()) {
        // peek() stands on an ordinary byte: take the whole run of them at once.
        std::size_t start = pos_;
        pos_ += ordinaryRun(buf_.data() + pos_, buf_.size() - pos_);
        if (line.size() < lineLimit_)
            line.append(buf_, start, std::min(pos_ - start, lineLimit_ - line.size()));
    }
    skipLineEnd();
    return true;
}

std::optional<std::string> TextReader::readFieldText() {
    if (atEnd()) return std::nullopt;
    while (peek() == ' ')
        get();
    std::string text;
    int c = peek();
    for (; c >= 0 && c != ',' && c != ' ' && c != '\r' && c != '\n'; c = peek()) {
        text.push_back(static_cast<char>(c));
        get();
    }
    if (c == ' ') {
        while (peek() == ' ')
            get();
        c = peek();
    }
    // A line end met before any other character ends the field at once too.
    if (c == ',')
        get();
    else if (c == '\r' || c == '\n')
        skipLineEnd();
    return text;
}

std::optional<double> TextReader::readNumberField() {
    auto text = readFieldText();
    if (!text) return std::nullopt;
    return parseNumber(*text);
}

} // namespace tagwell

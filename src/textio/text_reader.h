// Sequential reading of the DOS-era text files (profile, label, merge).
#pragma once

#include "base/result.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

// Reads a text file the way every file of the program is read: CR LF or a
// lone LF ends a line, byte 26 ends the file, NUL bytes are dropped.
// Reading past the end gives an empty optional; a file that cannot be read
// ends there too, and status() tells why. A termination signal ends a read
// however long the file (TerminationRequested).
// fopen(path, "rb"), tried again when a signal interrupts it (a FIFO waits
// in open for a writer); a termination signal throws TerminationRequested.
std::FILE* openForReading(const std::filesystem::path& path);

class TextReader {
  public:
    // In-memory text (tests, fuzzing).
    explicit TextReader(std::string contents);
    // Opens a file, or says why it cannot be opened.
    static Result<TextReader> open(const std::filesystem::path& path);
    // Reads an open stream, which it then owns (tests inject read errors so).
    static TextReader fromStream(std::FILE* file) { return TextReader(file); }

    // A limit for files of any size (merge files): at most this much of one
    // line is kept and the rest read past, so memory stays bounded whatever
    // the file holds. No label line holds more than a few hundred characters.
    static constexpr std::size_t kLineLimit = 64 * 1024;
    void limitLines(std::size_t limit) { lineLimit_ = limit; }

    bool atEnd();
    // Next byte without taking it; -1 at the end.
    int peek();
    // Takes the next byte; -1 at the end.
    int get();

    // Everything up to the line end (as much of it as the limit keeps); the
    // line end is consumed.
    std::optional<std::string> readLine();
    // The same into line, whose memory it keeps; false at the end.
    bool readLine(std::string& line);
    // The text of one number field (blank-, comma- or line-separated), its
    // separator consumed; and that text read as a number.
    std::optional<std::string> readFieldText();
    std::optional<double> readNumberField();
    // Consumes a line end (CR, CR LF or LF) if one is next.
    void skipLineEnd();
    // Line number (from 1) of the next byte; for messages.
    long lineNumber() const { return line_; }
    // A failure when the file could not be read (an I/O error; reaching the
    // end is no failure).
    const Status& status() const { return status_; }
    // Bytes of the file taken so far; for progress shown to the user.
    std::uint64_t consumed() const { return filled_ - (buf_.size() - pos_); }
    // True once the bytes read in (some perhaps not yet taken) held one
    // above 127: until then the text is the same in CP437 and UTF-8.
    bool readAboveAscii() const { return aboveAscii_; }
    void close();

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    explicit TextReader(std::FILE* file);
    bool fill();

    std::unique_ptr<std::FILE, Closer> file_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    Status status_;
    long line_ = 1;
    std::uint64_t filled_ = 0;
    std::size_t lineLimit_ = std::string::npos;
    bool aboveAscii_ = false;
};

} // namespace tagwell

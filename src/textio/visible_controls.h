// Messages never drive the terminal: control bytes in a name they quote
// (a file, a printer, a queue) are shown as visible escapes.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace tagwell {

// The text with every control byte but line feed and tab (and the C1
// controls of UTF-8, U+0080 to U+009F) written as \xHH.
std::string visibleControls(std::string_view text);

// A stream buffer that hands every byte on to another one, control bytes as
// visibleControls shows them: a line at a time (so that the lines of runs
// side by side do not mingle), and all it holds at a flush.
class VisibleControlsBuf : public std::streambuf {
  public:
    explicit VisibleControlsBuf(std::streambuf* target) : target_(target) {}
    std::streambuf* target() const { return target_; }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    bool put(unsigned char c);
    bool emitPending();
    bool send();
    std::streambuf* target_;
    std::string held_;
    bool pendingC2_ = false; // the first byte of what may be a UTF-8 C1 control
};

// Puts a VisibleControlsBuf in front of the stream's buffer while it lives.
class VisibleControlsOn {
  public:
    explicit VisibleControlsOn(std::ostream& stream);
    ~VisibleControlsOn();
    VisibleControlsOn(const VisibleControlsOn&) = delete;
    VisibleControlsOn& operator=(const VisibleControlsOn&) = delete;

  private:
    std::ostream& stream_;
    VisibleControlsBuf buf_;
    std::ios_base::fmtflags flags_;
};

// The buffer behind such a filter (for the program's own terminal codes, such
// as those of a progress line), or the stream's own.
std::streambuf* unfilteredBuffer(std::ostream& stream);

} // namespace tagwell

/*
 * Turns control bytes into visible escapes, either for a whole string or on the way through a
 * stream. The stream path gathers converted bytes in held_ and passes them on at a line feed, at
 * 4096 bytes or at a flush. VisibleControlsOn swaps that buffer in and must be destroyed before
 * its stream.
 */
#include "textio/visible_controls.h"

namespace tagwell {

namespace {

bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
}

std::string escaped(unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

} // namespace

std::string visibleControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Zero stands for no next byte and fails the range test, so a final 0xC2 is copied as it
        // is.
        unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += escaped(c) + escaped(next);
            ++i;
        } else if (isControl(c)) {
            out += escaped(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool VisibleControlsBuf::emitPending() {
    if (!pendingC2_) return true;
    pendingC2_ = false;
    held_ += static_cast<char>(0xC2);
    return true;
}

// held_ is emptied even after a short write, so a failed line is dropped, not sent again.
bool VisibleControlsBuf::send() {
    const auto size = static_cast<std::streamsize>(held_.size());
    const bool sent = target_->sputn(held_.data(), size) == size;
    held_.clear();
    return sent;
}

// A 0xC2 waits in pendingC2_ until the next byte decides: 0x9B turns both into escapes, 0xA9 lets
// both through unchanged.
bool VisibleControlsBuf::put(unsigned char c) {
    if (pendingC2_ && c >= 0x80 && c <= 0x9F) {
        pendingC2_ = false;
        held_ += escaped(0xC2) + escaped(c);
        return true;
    }
    emitPending();
    if (c == 0xC2) {
        pendingC2_ = true;
        return true;
    }
    if (isControl(c))
        held_ += escaped(c);
    else
        held_ += static_cast<char>(c);
    return c != '\n' && held_.size() < 4096 ? true : send();
}

// No put area is set, so single characters arrive here; the end-of-file value writes nothing and
// reports success.
VisibleControlsBuf::int_type VisibleControlsBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return put(static_cast<unsigned char>(traits_type::to_char_type(ch))) ? ch : traits_type::eof();
}

std::streamsize VisibleControlsBuf::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i)
        if (!put(static_cast<unsigned char>(s[i]))) return i;
    return n;
}

int VisibleControlsBuf::sync() {
    emitPending();
    if (!send()) return -1;
    return target_->pubsync();
}

VisibleControlsOn::VisibleControlsOn(std::ostream& stream)
    : stream_(stream), buf_(stream.rdbuf()), flags_(stream.flags()) {
    stream_.rdbuf(&buf_);
    // The buffer sends whole lines; a flush after every << would cut them.
    stream_.unsetf(std::ios_base::unitbuf);
}

VisibleControlsOn::~VisibleControlsOn() {
    // Flushed while the filter is still in place, or the bytes it holds would be lost.
    stream_.flush();
    stream_.rdbuf(buf_.target());
    stream_.flags(flags_);
}

std::streambuf* unfilteredBuffer(std::ostream& stream) {
    // Bytes written there overtake those the filter still holds.
    if (auto* filter = dynamic_cast<VisibleControlsBuf*>(stream.rdbuf())) return filter->target();
    return stream.rdbuf();
}

} // namespace tagwell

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
    return target_->sputc(static_cast<char>(0xC2)) != traits_type::eof();
}

bool VisibleControlsBuf::put(unsigned char c) {
    if (pendingC2_ && c >= 0x80 && c <= 0x9F) {
        pendingC2_ = false;
        std::string shown =
            visibleControls(std::string{static_cast<char>(0xC2), static_cast<char>(c)});
        return target_->sputn(shown.data(), static_cast<std::streamsize>(shown.size())) ==
               static_cast<std::streamsize>(shown.size());
    }
    if (!emitPending()) return false;
    if (c == 0xC2) {
        pendingC2_ = true;
        return true;
    }
    if (isControl(c)) {
        std::string shown = escaped(c);
        return target_->sputn(shown.data(), 4) == 4;
    }
    return target_->sputc(static_cast<char>(c)) != traits_type::eof();
}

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
    if (!emitPending()) return -1;
    return target_->pubsync();
}

VisibleControlsOn::VisibleControlsOn(std::ostream& stream) : stream_(stream), buf_(stream.rdbuf()) {
    stream_.rdbuf(&buf_);
}

VisibleControlsOn::~VisibleControlsOn() {
    stream_.flush();
    stream_.rdbuf(buf_.target());
}

std::streambuf* unfilteredBuffer(std::ostream& stream) {
    if (auto* filter = dynamic_cast<VisibleControlsBuf*>(stream.rdbuf())) return filter->target();
    return stream.rdbuf();
}

} // namespace tagwell

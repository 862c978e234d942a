#include "render/stream_reader.h"

#include "profile/printer_profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tagwell {

namespace {

// Stream bytes that may go into the rows asked for; a stream that has not
// finished them by then (garbage, a line without end) is only counted on.
constexpr std::uint64_t kPlacingBudget = 16u << 20;

// Pitches of 13 and more are returned unchanged: 15 cpi stays 15.
double condensedOf(double cpi) {
    if (cpi < 11) return cpi * 12 / 7; // 10 cpi gives 17.14
    if (cpi < 13) return cpi * 5 / 3;  // 12 cpi gives 20
    return cpi;
}

// Undoes condensedOf for its two usual results: 17.14 falls below 18.5 and gives 10 again, 20
// falls below 21 and gives 12.
double uncondensedOf(double cpi) {
    if (cpi < 18.5) return cpi * 7 / 12;
    if (cpi < 21) return cpi * 3 / 5;
    return cpi;
}

} // namespace

StreamReader::StreamReader(const PrinterProfile& profile, long rowsWanted,
                           std::function<void(const Placement&)> place,
                           std::function<void(const BitImage&)> image)
    : profile_(profile), rowsWanted_(rowsWanted), place_(std::move(place)),
      image_(std::move(image)), dialect_(dialectFor(profile)) {
    auto add = [&](const std::string& bytes, ProfileCode::Kind kind, int index) {
        // A code that starts with a printable byte is text to the printer.
        if (bytes.empty() || static_cast<std::uint8_t>(bytes[0]) >= 32) return;
        codes_.push_back({bytes, kind, index});
        codeStarts_[static_cast<std::uint8_t>(bytes[0])] = true;
    };
    add(profile.resetCode, ProfileCode::reset, 0);
    add(profile.tableSelectCode, ProfileCode::table, 0);
    resetToDos_ = !profile.tableSelectCode.empty() && !profile.charTable->isDos();
    st_.dosTable = resetToDos_;
    add(profile.sixLpiCode, ProfileCode::six, 0);
    add(profile.eightLpiCode, ProfileCode::eight, 0);
    for (int k = 0; k < kPitchCount; ++k)
        add(profile.pitches[static_cast<std::size_t>(k)].selectCode, ProfileCode::pitch, k);
    for (int j = 0; j < kStyleCount; ++j)
        add(profile.styleCodes[static_cast<std::size_t>(j)], ProfileCode::style, j);
    // Longest first, so that ESC P ESC W 1 is one pitch and not ESC P and more;
    // among equals the order above (reset before the pitches) wins.
    std::stable_sort(codes_.begin(), codes_.end(), [](const ProfileCode& a, const ProfileCode& b) {
        return a.bytes.size() > b.bytes.size();
    });
    if (rowsWanted_ < 1) placing_ = false;
}

void StreamReader::settleStyles() {
    for (std::size_t j = 0; j < unsettled_.size(); ++j)
        notes_.plainStyles[j] = std::max(notes_.plainStyles[j], unsettled_[j]);
    unsettled_.fill(0);
}

void StreamReader::resetState() {
    settleStyles();
    st_ = State{};
    st_.dosTable = resetToDos_;
}

// Width of one character in inches. A pitch from the profile already includes the condensed and
// wide modes its code switched on, so it is used as it stands while those modes hold. When one
// changes, both are taken out and the current ones applied: a profile pitch of 17.14 cpi with
// condensed now off goes back to 10 cpi, a width of 0.1 inch.
double StreamReader::advance() const {
    bool wide = st_.wide || st_.wideLine;
    double cpi = st_.cpi;
    if (st_.fromProfile) {
        if (st_.condensed == st_.profileCondensed && wide == st_.profileWide) return 1 / cpi;
        if (st_.profileWide) cpi *= 2;
        if (st_.profileCondensed) cpi = uncondensedOf(cpi);
    }
    if (st_.condensed) cpi = condensedOf(cpi);
    if (wide) cpi /= 2;
    return 1 / cpi;
}

void StreamReader::markLine() {
    if (lineHasBytes_) return;
    lineHasBytes_ = true;
    if (!rowStarted_) {
        rowStarted_ = true;
        rowLabel_ = std::max(0L, y_ / (kStepsPerInch * profile_.stock.rowSixths / 6));
    }
}

// The last wanted row ends placing here; feed sees that after the current step and counts the
// rest.
void StreamReader::closeRow() {
    ++rowsDone_;
    rowStarted_ = false;
    rowHasFullLine_ = false;
    if (rowsDone_ >= rowsWanted_) placing_ = false;
}

// Without content since the last close there is nothing to end, so a repeated call adds no row.
void StreamReader::endRow() {
    if (rowStarted_) closeRow();
}

// Only the first blank line after content closes a row. Three line ends after one line of text
// give one row, because the later blank lines find no row started.
void StreamReader::endLine() {
    if (!lineHasBytes_ && rowStarted_)
        closeRow(); // a line with nothing but its line end closes the row
    else if (lineHasBytes_)
        rowHasFullLine_ = true;
    lineHasBytes_ = false;
}

void StreamReader::lineFeed(long feed) {
    if (rowsByCaller_) markLine(); // every line is a label line
    endLine();
    y_ += feed;
    x_ = 0;
    st_.wideLine = false;
}

void StreamReader::printable(std::uint8_t byte) {
    settleStyles();
    markLine();
    double w = advance();
    if (placing_)
        place_(Placement{x_, static_cast<double>(y_) / kStepsPerInch, w, byte, st_.style, rowsDone_,
                         rowLabel_, st_.dosTable});
    x_ += w;
    widest_ = std::max(widest_, x_);
}

// NOLINTNEXTLINE(readability-function-size): one case per command.
void StreamReader::apply(const Command& c, int styleLetter) {
    auto setBit = [&](std::uint16_t bit, bool on) {
        st_.style = static_cast<std::uint16_t>(on ? (st_.style | bit) : (st_.style & ~bit));
    };
    auto plain = [&](std::uint8_t how) {
        if (styleLetter < 0) return;
        auto& mark = unsettled_[static_cast<std::size_t>(styleLetter)];
        mark = std::max(mark, how);
    };
    // Spacing codes print nothing: a line of them alone (the spacing a row of
    // graphics sends again for its blank line) is still the row's blank line.
    const bool spacing = c.op == Op::spacing || c.op == Op::spacingSet || c.op == Op::spacingStart;
    if (c.op != Op::carriageReturn && c.op != Op::lineFeed && c.op != Op::text && !spacing)
        markLine();
    switch (c.op) {
    case Op::text: printable(static_cast<std::uint8_t>(c.value)); break;
    case Op::ignored: break;
    case Op::carriageReturn: x_ = 0; break;
    case Op::lineFeed: lineFeed(st_.spacing); break;
    case Op::backspace: x_ = std::max(0.0, x_ - advance()); break;
    case Op::tab: {
        double stop = 8 * advance();
        x_ = (std::floor(x_ / stop + 1e-9) + 1) * stop;
        break;
    }
    case Op::reset: resetState(); break;
    case Op::spacing:
        st_.spacing = c.value;
        st_.pendingA = -1;
        break;
    case Op::spacingSet: st_.pendingA = c.value; break;
    case Op::spacingStart:
        st_.spacing = st_.pendingA >= 0 ? st_.pendingA : kStepsPerInch / 6;
        break;
    case Op::feed:
        // A feed ends the line as a line feed does, so that the blank line
        // after a row of graphics fed by ESC J still ends the row.
        y_ = std::max(0L, y_ + c.value);
        if (styleLetter < 0) endLine();
        break;
    case Op::bitImage:
        unsettled_.fill(0);
        // The head moves across the image's columns; the paper stays.
        pending_ = BitImage{
            x_, static_cast<double>(y_) / kStepsPerInch, c.image, {}, rowsDone_, rowLabel_};
        if (placing_) pending_.data.reserve(c.skip);
        {
            const std::size_t columns = c.skip / static_cast<std::size_t>(c.image.dots / 8);
            x_ += static_cast<double>(columns) / c.image.columnsPerInch;
        }
        widest_ = std::max(widest_, x_);
        if (c.skip == 0) imageData({});
        break;
    case Op::pitch:
        st_.cpi = c.value;
        st_.fromProfile = false;
        st_.condensed = st_.wide = false;
        break;
    case Op::condensed: st_.condensed = c.value != 0; break;
    case Op::wide: st_.wide = c.value & 1; break;
    case Op::wideLine: st_.wideLine = c.value != 0; break;
    case Op::emphasised: setBit(style::emphasised, c.value != 0); break;
    case Op::doubleStrike: setBit(style::doubleStrike, c.value != 0); break;
    case Op::italic: setBit(style::italic, c.value != 0); break;
    case Op::underline: setBit(style::underline, c.value & 1); break;
    case Op::overscore: setBit(style::overscore, c.value & 1); break;
    case Op::tall: setBit(style::tall, c.value & 1); break;
    case Op::superSub:
        setBit(style::superscript, !(c.value & 1));
        setBit(style::subscript, c.value & 1);
        break;
    case Op::superSubOff:
        setBit(style::superscript, false);
        setBit(style::subscript, false);
        break;
    case Op::masterSelect:
        st_.cpi = (c.value & 1) ? 12 : 10;
        st_.fromProfile = false;
        st_.condensed = c.value & 4;
        st_.wide = c.value & 32;
        setBit(style::emphasised, c.value & 8);
        setBit(style::doubleStrike, c.value & 16);
        setBit(style::italic, c.value & 64);
        setBit(style::underline, c.value & 128);
        if (c.value & 2) plain(1); // proportional
        break;
    case Op::absolutePos: x_ = c.value / 60.0; break;
    case Op::relativePos: x_ = std::max(0.0, x_ + c.value / 120.0); break;
    case Op::notShown: plain(1); break;
    case Op::unknown:
        plain(2);
        if (styleLetter < 0) ++notes_.unknownCodes;
        break;
    }
}

// The bytes of one profile code, command by command.
void StreamReader::interpret(std::string_view code, int styleLetter) {
    for (std::size_t i = 0; i < code.size();) {
        Command c;
        if (parseCommand(code.substr(i), dialect_, c) == ParseStatus::needMore) {
            if (styleLetter >= 0) notes_.plainStyles[static_cast<std::size_t>(styleLetter)] = 2;
            break;
        }
        apply(c, styleLetter);
        i += c.length + c.skip;
    }
}

void StreamReader::applyCode(const ProfileCode& code) {
    // As for the built-in spacing commands: a spacing code prints nothing.
    if (code.kind != ProfileCode::six && code.kind != ProfileCode::eight) markLine();
    switch (code.kind) {
    case ProfileCode::reset: resetState(); break;
    case ProfileCode::table: st_.dosTable = false; break;
    case ProfileCode::six:
        st_.spacing = kStepsPerInch / 6;
        st_.pendingA = -1;
        break;
    case ProfileCode::eight:
        st_.spacing = kStepsPerInch / 8;
        st_.pendingA = -1;
        break;
    case ProfileCode::pitch: {
        interpret(code.bytes, -1);
        float cpi = profile_.pitches[static_cast<std::size_t>(code.index)].cpi;
        // The profile's table gives the width; what the code switched on
        // (condensed, double width) is already in it.
        if (cpi > 0 && std::isfinite(cpi)) {
            st_.cpi = cpi;
            st_.fromProfile = true;
            st_.profileCondensed = st_.condensed;
            st_.profileWide = st_.wide || st_.wideLine;
        }
        break;
    }
    case ProfileCode::style: interpret(code.bytes, code.index); break;
    }
}

std::size_t StreamReader::step(std::string_view rest, bool atEnd) {
    if (skip_ > 0) {
        std::size_t n = std::min(skip_, rest.size());
        skip_ -= n;
        markLine();
        if (imaging_) imageData(rest.substr(0, n));
        return n;
    }
    auto b = static_cast<std::uint8_t>(rest[0]);
    if (untilNul_ > 0) {
        --untilNul_;
        if (b == 0) untilNul_ = 0;
        return 1;
    }
    if (!placing_ && b >= 32) return textRun(rest);
    if (b < 32 && codeStarts_[b]) {
        for (const ProfileCode& code : codes_) {
            // Most commands differ from every code in their first two bytes.
            if (code.bytes[0] != rest[0] ||
                (code.bytes.size() > 1 && rest.size() > 1 && code.bytes[1] != rest[1]))
                continue;
            if (rest.substr(0, code.bytes.size()) == code.bytes) {
                applyCode(code);
                return code.bytes.size();
            }
            if (!atEnd && rest.size() < code.bytes.size() &&
                code.bytes.compare(0, rest.size(), rest) == 0)
                return 0; // may still become this code
        }
    }
    Command c;
    if (parseCommand(rest, dialect_, c) == ParseStatus::needMore) {
        if (!atEnd) return 0;
        notes_.truncated = true;
        markLine();
        return rest.size();
    }
    skip_ = c.skip;
    imaging_ = c.op == Op::bitImage;
    exact_ = exact_ || imaging_;
    apply(c, -1);
    untilNul_ = c.untilNul ? 33 : 0; // tab stops: 32 at most and the NUL
    return c.length;
}

std::size_t StreamReader::textRun(std::string_view rest) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(rest.data());
    std::size_t n = 1;
    while (n < rest.size() && p[n] >= 32)
        ++n;
    settleStyles();
    markLine();
    x_ += static_cast<double>(n) * advance();
    widest_ = std::max(widest_, x_);
    return n;
}

// The data of the image being read, piece by piece; the whole image goes to
// the picture at once.
void StreamReader::imageData(std::string_view bytes) {
    if (placing_) pending_.data.append(bytes); // past the rows drawn it is only skipped
    if (skip_ > 0) return;
    imaging_ = false;
    if (placing_ && image_ && !pending_.data.empty()) image_(pending_);
    pending_.data.clear();
}

void StreamReader::count(std::string_view bytes, bool atEnd) {
    // A table selection may hold byte 10 (Epson's PC852 is table 10 0):
    // there it is no line end, also where a piece of the stream ends inside it.
    std::string without;
    if (const std::string& select = profile_.tableSelectCode;
        select.find('\n') != std::string::npos) {
        if (!countCarry_.empty()) {
            without = std::move(countCarry_);
            countCarry_.clear();
            without.append(bytes);
            bytes = without;
        }
        if (bytes.find(select) != std::string_view::npos) {
            std::string cut(bytes);
            for (auto at = cut.find(select); at != std::string::npos; at = cut.find(select, at))
                cut.erase(at, select.size());
            without = std::move(cut);
            bytes = without;
        }
        for (std::size_t k = std::min(select.size() - 1, bytes.size()); k > 0 && !atEnd; --k)
            if (bytes.substr(bytes.size() - k) == std::string_view(select).substr(0, k)) {
                countCarry_.assign(bytes.substr(bytes.size() - k));
                bytes.remove_suffix(k);
                break;
            }
    }
    if (rowsByCaller_) {
        if (bytes.empty()) return;
        rowStarted_ = true;
        if (std::memchr(bytes.data(), '\n', bytes.size())) rowHasFullLine_ = true;
        return;
    }
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const void* hit = std::memchr(p + i, '\n', n - i);
        std::size_t end = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) : n;
        for (std::size_t j = i; j < end && !lineHasBytes_; ++j)
            if (p[j] != '\r') {
                lineHasBytes_ = true;
                rowStarted_ = true;
            }
        if (!hit) break;
        endLine();
        i = end + 1;
    }
}

void StreamReader::feed(std::string_view bytes) {
    bytesRead_ += bytes.size();
    if (counting()) {
        count(bytes);
        return;
    }
    std::string joined;
    std::string_view data = bytes;
    if (!carry_.empty()) {
        joined = std::move(carry_);
        joined.append(bytes);
        data = joined;
    }
    carry_.clear();
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t k = step(data.substr(pos), false);
        if (k == 0) {
            carry_.assign(data.substr(pos));
            break;
        }
        pos += k;
        if (counting()) {
            count(data.substr(pos));
            return;
        }
    }
    if (placing_ && bytesRead_ > kPlacingBudget) {
        placing_ = false;
        exact_ = false;
        notes_.stoppedPlacing = true;
        count(carry_);
        carry_.clear();
    }
}

void StreamReader::finish() {
    std::string rest = std::move(carry_);
    carry_.clear();
    std::string_view data = rest;
    while (!counting() && !data.empty())
        data.remove_prefix(step(data, true));
    count(data, true);
    settleStyles();
}

long StreamReader::rowCount() const {
    // A last row without a closing blank line counts once it has a complete line: two lines, a
    // blank one and a third line make two rows. Loose bytes after the last line end, such as a
    // final reset code, make none.
    return rowsDone_ + (rowHasFullLine_ ? 1 : 0);
}

} // namespace tagwell

#include "textio/charset.h"

#include "base/termination.h"

#include "textio/char_table.h"
#include "textio/text_reader.h"
#include "textio/utf8.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <locale.h>
#include <optional>
#include <system_error>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tagwell {

namespace {

constexpr unsigned char kEndOfFileMark = 26;

iconv_t noConverter() {
    return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
}

// glibc has both character sets; without them text passes unchanged.
iconv_t openConverter(const char* to, const char* from) {
    return iconv_open(to, from);
}

// The nearest forms come from the transliteration of the thread's locale:
// conversions run in C.UTF-8 whatever the caller's is, so that the bytes
// printed never depend on where tagwell was started (cron, env -i, ssh).
class InConversionLocale {
  public:
    InConversionLocale()
        : before_(conversionLocale() ? ::uselocale(conversionLocale()) : nullptr) {}
    ~InConversionLocale() {
        if (before_) ::uselocale(before_);
    }
    InConversionLocale(const InConversionLocale&) = delete;
    InConversionLocale& operator=(const InConversionLocale&) = delete;

  private:
    locale_t before_;
};

bool isCLocale(const char* name) {
    return name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
}

// Runs one conversion over the whole input. A byte the input character set
// does not take becomes "?" and the conversion goes on after its sequence.
std::string runConverter(iconv_t cd, std::string_view in) {
    std::string out;
    if (cd == noConverter()) return std::string(in);
    InConversionLocale utf8;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t done = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        done = static_cast<std::size_t>(outPtr - out.data());
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (no form, or not UTF-8) or EINVAL (cut short at the end).
        if (done + 1 > out.size()) out.resize(out.size() * 2);
        out[done++] = '?';
        // Pass over the lead byte and the continuation bytes after it.
        do {
            ++inPtr;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*inPtr) & 0xC0) == 0x80);
    }
    out.resize(done);
    return out;
}

} // namespace

locale_t conversionLocale() {
    static const locale_t loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = ::newlocale(LC_CTYPE_MASK, name, nullptr)) return l;
        return locale_t{};
    }();
    return loc;
}

namespace {
// Bytes from p on that are ASCII and not the end mark, eight at a time: they
// change nothing once the byte-order mark is decided.
std::size_t plainRun(const char* p, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kMark = kOnes * kEndOfFileMark;
    auto stops = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, p + at, 8);
        std::uint64_t mark = w ^ kMark;
        return (w & kHigh) | ((mark - kOnes) & ~mark & kHigh);
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // 64 bytes a test where the machine has the vectors (every x86-64).
    const __m128i mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
    auto load = [&](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    };
    for (; i + 64 <= n; i += 64) {
        const __m128i a = load(i), b = load(i + 16), c = load(i + 32), d = load(i + 48);
        const __m128i high = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, mark), _mm_cmpeq_epi8(b, mark)),
                         _mm_or_si128(_mm_cmpeq_epi8(c, mark), _mm_cmpeq_epi8(d, mark)));
        if (_mm_movemask_epi8(_mm_or_si128(high, marks)) != 0) break;
    }
#endif
    // Four words a test, then the word that stopped it found one by one.
    while (i + 32 <= n && !(stops(i) | stops(i + 8) | stops(i + 16) | stops(i + 24)))
        i += 32;
    while (i + 8 <= n && !stops(i))
        i += 8;
    return i;
}
} // namespace

void EncodingSniffer::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (settled()) return;
        if (need_ == 0 && seen_ >= kUtf8Bom.size()) {
            i += plainRun(bytes.data() + i, bytes.size() - i);
            if (i == bytes.size()) return;
        }
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == kEndOfFileMark) {
            ended_ = true;
            return;
        }
        if (b == 0) continue;
        if (seen_ < kUtf8Bom.size()) {
            if (b != static_cast<unsigned char>(kUtf8Bom[seen_])) bomBroken_ = true;
            ++seen_;
            if (seen_ == kUtf8Bom.size() && !bomBroken_) bom_ = true;
        }
        if (need_ > 0) {
            if (b < low_ || b > high_) {
                invalid_ = true;
                continue;
            }
            --need_;
            low_ = 0x80;
            high_ = 0xBF;
            if (need_ == 0) multiByte_ = true;
            continue;
        }
        if (b < 0x80) continue;
        if (auto lead = utf8Lead(b)) {
            need_ = lead->need;
            low_ = lead->low;
            high_ = lead->high;
        } else {
            invalid_ = true;
        }
    }
}

TextEncoding EncodingSniffer::result() const {
    if (bom_) return TextEncoding::Utf8Bom;
    if (invalid_ || need_ > 0 || !multiByte_) return TextEncoding::Table;
    return TextEncoding::Utf8;
}

TextEncoding detectEncoding(std::string_view text) {
    EncodingSniffer sniffer;
    sniffer.feed(text);
    return sniffer.result();
}

TextEncoding detectFileEncoding(const std::filesystem::path& path) {
    auto file = openForEncoding(path);
    return file ? detectStreamEncoding(file.get()) : TextEncoding::Table;
}

std::unique_ptr<std::FILE, int (*)(std::FILE*)> openForEncoding(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, std::fclose);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) file.reset(std::fopen(path.c_str(), "rb"));
    return file;
}

TextEncoding detectStreamEncoding(std::FILE* file) {
    EncodingSniffer sniffer;
    std::array<char, 64 * 1024> buf{};
    std::size_t n = 0;
    while (!sniffer.settled() && (n = std::fread(buf.data(), 1, buf.size(), file)) > 0) {
        checkTermination(); // however large the file, a signal is heard
        sniffer.feed(std::string_view(buf.data(), n));
    }
    return sniffer.result();
}

void adoptCallerLocale() {
    // A locale named but not installed leaves the others as they were.
    if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_CTYPE, "");
    if (isCLocale(std::setlocale(LC_CTYPE, nullptr)))
        for (const char* name : {"C.UTF-8", "C.utf8"})
            if (std::setlocale(LC_CTYPE, name)) break;
    std::setlocale(LC_NUMERIC, "C");
}

bool isPlainAscii(std::string_view text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        return w;
    };
    std::size_t i = 0;
    for (; i + 32 <= text.size(); i += 32)
        if ((word(i) | word(i + 8) | word(i + 16) | word(i + 24)) & kHigh) return false;
    for (; i + 8 <= text.size(); i += 8)
        if (word(i) & kHigh) return false;
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

void skipByteOrderMark(TextReader& reader, TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8Bom) return;
    for (std::size_t i = 0; i < kUtf8Bom.size(); ++i)
        reader.get();
}

std::string iconvFromUtf8(const char* to, std::string_view utf8) {
    iconv_t cd = openConverter(to, "UTF-8");
    std::string out = runConverter(cd, utf8);
    if (cd != noConverter()) iconv_close(cd);
    return out;
}

std::string iconvToUtf8(const char* from, std::string_view bytes) {
    iconv_t cd = openConverter("UTF-8", from);
    std::string out = runConverter(cd, bytes);
    if (cd != noConverter()) iconv_close(cd);
    return out;
}

std::string diskNameToText(std::string_view name, const CharTable& table) {
    // ASCII, or a name the old program made with DOS bytes: as it is.
    if (detectEncoding(name) == TextEncoding::Table) return std::string(name);
    return Utf8ToTable(table, true).convert(name);
}

} // namespace tagwell

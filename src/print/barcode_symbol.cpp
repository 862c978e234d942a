#include "print/barcode_symbol.h"

#include <zint.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <tuple>

namespace tagwell {

int zintSymbology(Symbology symbology) {
    switch (symbology) {
    case Symbology::Code128: return BARCODE_CODE128;
    case Symbology::Code39: return BARCODE_CODE39;
    case Symbology::Ean13:
    case Symbology::Ean8: return BARCODE_EANX;
    case Symbology::UpcA: return BARCODE_UPCA;
    case Symbology::Interleaved2of5: return BARCODE_C25INTER;
    }
    return BARCODE_CODE128;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool code39Carries(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') ||
           std::string_view("-. $/+%").find(c) != std::string_view::npos;
}

std::string shown(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) return std::string("\"") + c + "\"";
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte %u", u);
    return buf;
}

Failure cannotCarry(Symbology symbology, std::string_view data, std::size_t at) {
    return fail(std::string(symbologyName(symbology)) + " cannot carry " + shown(data[at]) +
                " (character " + std::to_string(at + 1) + " of \"" + std::string(data) + "\")");
}

// The check digit of the EAN/UPC family for the digits before it.
char eanCheckDigit(std::string_view digits) {
    int sum = 0;
    // From the right, the digits next to the check digit weigh 3.
    for (std::size_t k = 0; k < digits.size(); ++k) {
        int d = digits[digits.size() - 1 - k] - '0';
        sum += k % 2 == 0 ? 3 * d : d;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Lengths an EAN/UPC symbology takes: without and with its check digit.
std::pair<std::size_t, std::size_t> eanLengths(Symbology symbology) {
    switch (symbology) {
    case Symbology::Ean13: return {12, 13};
    case Symbology::Ean8: return {7, 8};
    default: return {11, 12};
    }
}

constexpr int kMostModules = static_cast<int>(sizeof zint_symbol::encoded_data[0]) * 8;
static_assert(kMostModules == 64 * std::tuple_size_v<decltype(BarcodeModules::bits)>);

} // namespace

Status checkBarcodeData(Symbology symbology, std::string_view data) {
    const std::string name(symbologyName(symbology));
    if (data.empty()) return fail(name + " has no data to carry (the line is empty)");
    for (std::size_t at = 0; at < data.size(); ++at)
        if (static_cast<unsigned char>(data[at]) > 127)
            return fail("barcodes carry ASCII only: " + shown(data[at]) + " (character " +
                        std::to_string(at + 1) + " of the data) is not");
    switch (symbology) {
    case Symbology::Code128: return {};
    case Symbology::Code39:
        for (std::size_t at = 0; at < data.size(); ++at)
            if (!code39Carries(data[at])) return cannotCarry(symbology, data, at);
        return {};
    default: break;
    }
    for (std::size_t at = 0; at < data.size(); ++at)
        if (!isDigit(data[at])) return cannotCarry(symbology, data, at);
    if (symbology == Symbology::Interleaved2of5) {
        if (data.size() % 2 != 0)
            return fail(name + " carries an even number of digits; \"" + std::string(data) +
                        "\" has " + std::to_string(data.size()));
        return {};
    }
    auto [bare, checked] = eanLengths(symbology);
    if (data.size() != bare && data.size() != checked)
        return fail(name + " carries " + std::to_string(bare) + " digits, or " +
                    std::to_string(checked) + " with the check digit; \"" + std::string(data) +
                    "\" has " + std::to_string(data.size()));
    if (data.size() == checked) {
        char expected = eanCheckDigit(data.substr(0, bare));
        if (data.back() != expected)
            return fail(name + " check digit of \"" + std::string(data) + "\" is " + data.back() +
                        ", not " + expected);
    }
    return {};
}

namespace {

// The bars of a row of modules, a bit each, the first the lowest.
void readBars(const unsigned char* row, int width, BarcodeModules& out) {
    // The words of this symbol and of the one before; past both, all white.
    const auto words =
        static_cast<std::size_t>((std::clamp(out.width, width, kMostModules) + 63) / 64);
    decltype(BarcodeModules::bits) bits;
    for (std::size_t w = 0; w < words; ++w) {
        bits[w] = 0;
        for (std::size_t b = 0; b < 8; ++b)
            bits[w] |= static_cast<std::uint64_t>(row[8 * w + b]) << (8 * b);
        const int left = width - 64 * static_cast<int>(w);
        if (left < 64) bits[w] &= left > 0 ? (std::uint64_t{1} << left) - 1 : 0;
    }
    // The bars before the first module that differs from the symbol before
    // stay; a serial number changes only the last few characters.
    int differs = kMostModules;
    for (std::size_t w = 0; w < words; ++w)
        if (std::uint64_t d = bits[w] ^ out.bits[w]; d != 0) {
            differs = 64 * static_cast<int>(w) + std::countr_zero(d);
            break;
        }
    std::copy_n(bits.begin(), words, out.bits.begin());
    while (!out.bars.empty() && out.bars.back().start + out.bars.back().width >= differs)
        out.bars.pop_back();
    // From the white after the last bar kept: each change between ink and
    // white, 64 modules at a time, found by counting trailing zeros.
    const int from = out.bars.empty() ? 0 : out.bars.back().start + out.bars.back().width;
    bool ink = false;
    int start = 0;
    for (int at = from & ~63; differs < kMostModules && at < width; at += 64) {
        std::uint64_t word = bits[static_cast<std::size_t>(at / 64)];
        if (at < from) word &= ~((std::uint64_t{1} << (from - at)) - 1);
        std::uint64_t changes = word ^ ((word << 1) | (ink ? 1 : 0));
        for (; changes != 0; changes &= changes - 1) {
            const int c = at + std::countr_zero(changes);
            if (ink) out.bars.push_back({start, c - start});
            start = c;
            ink = !ink;
        }
        ink = (word >> 63) != 0;
    }
    if (ink) out.bars.push_back({start, width - start});
}

// zint draws Code 39's wide elements two modules wide (Interleaved 2 of 5's
// three). ISO/IEC 16388 asks at least 2.2 times the narrow at an X
// under 0.508 mm, measured on paper: after the bar reduction a space of 2
// measures less than 2. Three modules keep it above 2.2 on every head.
constexpr int kWideModules = 3;

// The row with every run of two modules (a wide element: bars and spaces
// alternate, so each run is one element) made kWideModules wide; the new
// width, or -1 when it no longer fits the row.
int widened(const unsigned char* row, int width, unsigned char* out) {
    std::fill_n(out, sizeof zint_symbol::encoded_data[0], 0);
    auto bit = [&](int c) { return ((row[c >> 3] >> (c & 7)) & 1) != 0; };
    int to = 0;
    for (int c = 0; c < width;) {
        const bool ink = bit(c);
        int run = 1;
        while (c + run < width && bit(c + run) == ink)
            ++run;
        const int n = run == 2 ? kWideModules : run;
        if (to + n > kMostModules) return -1;
        if (ink)
            for (int k = to; k < to + n; ++k)
                out[k >> 3] = static_cast<unsigned char>(out[k >> 3] | (1u << (k & 7)));
        to += n;
        c += run;
    }
    return to;
}

} // namespace

bool hasWideElements(Symbology symbology) {
    return symbology == Symbology::Code39 || symbology == Symbology::Interleaved2of5;
}

QuietZone quietZone(Symbology symbology) {
    switch (symbology) {
    case Symbology::Ean13: return {11, 7};
    case Symbology::Ean8: return {7, 7};
    case Symbology::UpcA: return {9, 9};
    default: return {10, 10};
    }
}

void BarcodeEncoder::Deleter::operator()(zint_symbol* s) const {
    ZBarcode_Delete(s);
}

BarcodeEncoder::BarcodeEncoder() : symbol_(ZBarcode_Create()) {}
BarcodeEncoder::~BarcodeEncoder() = default;
BarcodeEncoder::BarcodeEncoder(BarcodeEncoder&&) noexcept = default;
BarcodeEncoder& BarcodeEncoder::operator=(BarcodeEncoder&&) noexcept = default;

Status BarcodeEncoder::encode(Symbology symbology, std::string_view data, BarcodeModules& out) {
    if (Status ok = checkBarcodeData(symbology, data); !ok) return ok;
    zint_symbol* s = symbol_.get();
    if (!s) return fail("the barcode library could not start");
    ZBarcode_Clear(s);
    s->symbology = zintSymbology(symbology);
    s->input_mode = DATA_MODE;
    s->option_1 = -1;
    s->option_2 = 0;
    s->option_3 = 0;
    // zint's EANX reads 8 digits as the start of an EAN-13: an EAN-8's check
    // digit, checked above, goes and zint adds it again.
    if (symbology == Symbology::Ean8 && data.size() == 8) data.remove_suffix(1);
    int error = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
    if (error >= ZINT_ERROR || s->rows < 1)
        return fail(std::string(symbologyName(symbology)) + ": " + s->errtxt);
    // Every row of a linear symbol is the same; the first is the symbol.
    const unsigned char* row = s->encoded_data[0];
    int width = std::clamp(s->width, 0, kMostModules);
    unsigned char wide[sizeof zint_symbol::encoded_data[0]];
    if (symbology == Symbology::Code39) {
        width = widened(row, width, wide);
        if (width < 0)
            return fail(std::string(symbologyName(symbology)) + " of \"" + std::string(data) +
                        "\" is too long for tagwell to print");
        row = wide;
    }
    readBars(row, width, out);
    out.width = width;
    out.text.assign(reinterpret_cast<const char*>(s->text));
    return {};
}

} // namespace tagwell

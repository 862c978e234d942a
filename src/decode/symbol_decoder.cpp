/*
 * Turns a gray picture into the symbols it shows, through two C libraries that are opened at run
 * time and called by function pointer. decodeGray is the way in: it runs the zbar pass first, and
 * a QR code found there ends the search; otherwise a roughly square picture may go on to libdmtx,
 * whose find replaces zbar's. Each pass appends to a vector its caller owns and releases its
 * library objects before returning. The function tables are built once and shared by later calls,
 * so loaded() must be checked before any pointer in them is used.
 */
#include "decode/symbol_decoder.h"
#include "decode/zbar_api.h"

#include <dlfcn.h>
#include <dmtx.h>

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace tagwell {

namespace {

using namespace ::zbar; // its C API in a namespace, as zbar.h declares it under C++

// A shared library opened on first use and kept for the process.
class Library {
  public:
    // A failed open leaves the handle null and the reason in why_, so construction itself reports
    // nothing; the caller asks loaded().
    Library(const char* soname, const char* package) : package_(package) {
        // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a scan;
        // RTLD_LOCAL keeps the library's names from serving later loads.
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            why_ = std::string(soname) + " cannot be loaded (Debian package " + package_ +
                   "): " + dlerror();
    }
    bool loaded() const { return handle_ != nullptr; }
    const std::string& why() const { return why_; }
    // One missing function condemns the whole library: clearing the handle turns loaded() false
    // and makes later lookups return null at once, so why_ keeps naming the first function that
    // was missing.
    template <typename F> F* get(const char* name) {
        if (!handle_) return nullptr;
        void* p = dlsym(handle_, name);
        if (!p) {
            why_ = std::string(name) + " missing from the " + package_ + " library";
            handle_ = nullptr;
        }
        return reinterpret_cast<F*>(p);
    }

  private:
    void* handle_ = nullptr;
    std::string package_;
    std::string why_;
};

// NOLINTNEXTLINE(bugprone-macro-parentheses): fn names a member and a symbol.
#define TAGWELL_BIND(lib, fn) fn = lib.get<std::remove_pointer_t<decltype(fn)>>(#fn)

// Table of zbar's entry points. The declarations are used only inside decltype, which needs no
// linking, so calls must go through these members; a bare call to the same name would compile but
// ask the linker for libzbar. A new function needs both a member and a bind line, spelled exactly
// as the library exports it.
struct Zbar {
    // Declared first so that it is open before the constructor body looks anything up.
    Library lib{"libzbar.so.0", "libzbar0"};
    decltype(&::zbar::zbar_image_scanner_create) zbar_image_scanner_create = nullptr;
    decltype(&::zbar::zbar_image_scanner_destroy) zbar_image_scanner_destroy = nullptr;
    decltype(&::zbar::zbar_image_scanner_set_config) zbar_image_scanner_set_config = nullptr;
    decltype(&::zbar::zbar_image_create) zbar_image_create = nullptr;
    decltype(&::zbar::zbar_image_destroy) zbar_image_destroy = nullptr;
    decltype(&::zbar::zbar_image_set_format) zbar_image_set_format = nullptr;
    decltype(&::zbar::zbar_image_set_size) zbar_image_set_size = nullptr;
    decltype(&::zbar::zbar_image_set_data) zbar_image_set_data = nullptr;
    decltype(&::zbar::zbar_scan_image) zbar_scan_image = nullptr;
    decltype(&::zbar::zbar_image_first_symbol) zbar_image_first_symbol = nullptr;
    decltype(&::zbar::zbar_symbol_next) zbar_symbol_next = nullptr;
    decltype(&::zbar::zbar_symbol_get_type) zbar_symbol_get_type = nullptr;
    decltype(&::zbar::zbar_symbol_get_data) zbar_symbol_get_data = nullptr;
    decltype(&::zbar::zbar_symbol_get_data_length) zbar_symbol_get_data_length = nullptr;
    decltype(&::zbar::zbar_get_symbol_name) zbar_get_symbol_name = nullptr;

    Zbar() {
        TAGWELL_BIND(lib, zbar_image_scanner_create);
        TAGWELL_BIND(lib, zbar_image_scanner_destroy);
        TAGWELL_BIND(lib, zbar_image_scanner_set_config);
        TAGWELL_BIND(lib, zbar_image_create);
        TAGWELL_BIND(lib, zbar_image_destroy);
        TAGWELL_BIND(lib, zbar_image_set_format);
        TAGWELL_BIND(lib, zbar_image_set_size);
        TAGWELL_BIND(lib, zbar_image_set_data);
        TAGWELL_BIND(lib, zbar_scan_image);
        TAGWELL_BIND(lib, zbar_image_first_symbol);
        TAGWELL_BIND(lib, zbar_symbol_next);
        TAGWELL_BIND(lib, zbar_symbol_get_type);
        TAGWELL_BIND(lib, zbar_symbol_get_data);
        TAGWELL_BIND(lib, zbar_symbol_get_data_length);
        TAGWELL_BIND(lib, zbar_get_symbol_name);
    }
};

// Built like the zbar table, with the types taken from dmtx.h; loaded() is false if any one of
// these functions is absent.
struct Dmtx {
    Library lib{"libdmtx.so.0", "libdmtx0b"};
    decltype(&::dmtxImageCreate) dmtxImageCreate = nullptr;
    decltype(&::dmtxImageDestroy) dmtxImageDestroy = nullptr;
    decltype(&::dmtxDecodeCreate) dmtxDecodeCreate = nullptr;
    decltype(&::dmtxDecodeDestroy) dmtxDecodeDestroy = nullptr;
    decltype(&::dmtxRegionFindNext) dmtxRegionFindNext = nullptr;
    decltype(&::dmtxRegionDestroy) dmtxRegionDestroy = nullptr;
    decltype(&::dmtxDecodeMatrixRegion) dmtxDecodeMatrixRegion = nullptr;
    decltype(&::dmtxMessageDestroy) dmtxMessageDestroy = nullptr;
    decltype(&::dmtxTimeNow) dmtxTimeNow = nullptr;
    decltype(&::dmtxTimeAdd) dmtxTimeAdd = nullptr;

    Dmtx() {
        TAGWELL_BIND(lib, dmtxImageCreate);
        TAGWELL_BIND(lib, dmtxImageDestroy);
        TAGWELL_BIND(lib, dmtxDecodeCreate);
        TAGWELL_BIND(lib, dmtxDecodeDestroy);
        TAGWELL_BIND(lib, dmtxRegionFindNext);
        TAGWELL_BIND(lib, dmtxRegionDestroy);
        TAGWELL_BIND(lib, dmtxDecodeMatrixRegion);
        TAGWELL_BIND(lib, dmtxMessageDestroy);
        TAGWELL_BIND(lib, dmtxTimeNow);
        TAGWELL_BIND(lib, dmtxTimeAdd);
    }
};

#undef TAGWELL_BIND

Zbar& zbarLibrary() {
    // Built at the first call, under the language's guard for local statics. A failed load is kept
    // too: later calls report the same reason without trying again.
    static Zbar z;
    return z;
}

Dmtx& dmtxLibrary() {
    static Dmtx d;
    return d;
}

// zbar's names, in the words the legend uses.
std::string kindName(std::string_view zbarName) {
    // decodeGray compares against this exact spelling to prefer QR codes, so the two must change
    // together.
    if (zbarName == "QR-Code") return "QR code";
    if (zbarName == "CODE-128") return "Code 128";
    if (zbarName == "CODE-39") return "Code 39";
    if (zbarName == "I2/5") return "Interleaved 2 of 5";
    return std::string(zbarName);
}

void scanZbar(Zbar& z, const GrayImage& image, std::vector<DecodedSymbol>& out) {
    zbar_image_scanner_t* scanner = z.zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies at once; the calls after it adjust single ones.
    z.zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    // UPC-A as itself rather than as EAN-13 with a leading 0, and short
    // Interleaved 2 of 5 codes read too.
    z.zbar_image_scanner_set_config(scanner, ZBAR_UPCA, ZBAR_CFG_ENABLE, 1);
    z.zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_MIN_LEN, 2);
    zbar_image_t* img = z.zbar_image_create();
    // Y800 is one gray byte per pixel, the layout of GrayImage; the letters pack low byte first,
    // giving 0x30303859.
    z.zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    z.zbar_image_set_size(img, static_cast<unsigned>(image.width),
                          static_cast<unsigned>(image.height));
    // The null handler leaves the pixels in the caller's hands: zbar reads them in place, so they
    // must outlive img. The temporary from shrunk() does, as it lasts until the call to this
    // function ends.
    z.zbar_image_set_data(img, image.pixels.data(), image.pixels.size(), nullptr);
    if (z.zbar_scan_image(scanner, img) > 0)
        for (const zbar_symbol_t* s = z.zbar_image_first_symbol(img); s;
             s = z.zbar_symbol_next(s)) {
            DecodedSymbol d;
            d.decoded = true;
            d.kind = kindName(z.zbar_get_symbol_name(z.zbar_symbol_get_type(s)));
            // Copied by length, since a symbol may hold zero bytes, and before the image that owns
            // the symbol is destroyed.
            d.data.assign(z.zbar_symbol_get_data(s), z.zbar_symbol_get_data_length(s));
            out.push_back(std::move(d));
        }
    z.zbar_image_destroy(img);
    z.zbar_image_scanner_destroy(scanner);
}

// libdmtx's message in UTF-8: it skips an ECI's codeword and gives its
// number as a byte, so a leading 26 is ECI 26 (UTF-8 follows); without an
// ECI the bytes are ISO 8859-1.
std::string dmtxText(const unsigned char* bytes, std::size_t n) {
    if (n > 0 && bytes[0] == 26)
        return std::string(reinterpret_cast<const char*>(bytes) + 1, n - 1);
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] < 0x80) {
            out += static_cast<char>(bytes[i]);
            continue;
        }
        // Codes from 0x80 up become two bytes, the top two bits in the first and the low six in
        // the second: 0xE9 gives 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (bytes[i] >> 6));
        out += static_cast<char>(0x80 | (bytes[i] & 0x3F));
    }
    return out;
}

void scanDmtx(Dmtx& d, const GrayImage& image, int ms, std::vector<DecodedSymbol>& out) {
    // libdmtx reads the pixels in place and never writes them.
    auto* pixels = const_cast<unsigned char*>(image.pixels.data());
    DmtxImage* img = d.dmtxImageCreate(pixels, image.width, image.height, DmtxPack8bppK);
    if (!img) return;
    // Its rows run from the bottom up.
    DmtxDecode* dec = d.dmtxDecodeCreate(img, 1);
    if (dec) {
        // The limit is a point in time, ms from now, not a duration.
        DmtxTime timeout = d.dmtxTimeAdd(d.dmtxTimeNow(), ms);
        // Only the first region found is tried, so this adds one symbol at most, and none if that
        // region does not decode.
        if (DmtxRegion* reg = d.dmtxRegionFindNext(dec, &timeout)) {
            if (DmtxMessage* msg = d.dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined)) {
                DecodedSymbol s;
                s.decoded = true;
                s.kind = "Data Matrix";
                s.data =
                    dmtxText(msg->output, static_cast<std::size_t>(std::max(0, msg->outputIdx)));
                out.push_back(std::move(s));
                d.dmtxMessageDestroy(&msg);
            }
            d.dmtxRegionDestroy(&reg);
        }
        d.dmtxDecodeDestroy(&dec);
    }
    d.dmtxImageDestroy(&img);
}

bool uses(Decoders use, Decoders one) {
    return (static_cast<unsigned>(use) & static_cast<unsigned>(one)) != 0;
}

} // namespace

// The patch at 1/n of its resolution, each pixel the mean of n x n: a camera
// sees the dots' pattern blurred, and zbar's edge finder trips over the
// white pinholes between dots that a sharp picture keeps.
GrayImage shrunk(const GrayImage& in, int n) {
    // n must be positive. Rows and columns that do not fill a whole block are dropped: a width of
    // 33 halves to 16.
    GrayImage out;
    out.width = in.width / n;
    out.height = in.height / n;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const auto area = static_cast<unsigned>(n * n);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    sum += in.pixels[static_cast<std::size_t>(n * y + j) *
                                         static_cast<std::size_t>(in.width) +
                                     static_cast<std::size_t>(n * x + i)];
            // Adding half the area rounds to nearest: 0, 0, 255 and 255 sum to 510, and (510 + 2)
            // / 4 gives 128.
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((sum + area / 2) / area);
        }
    return out;
}

Result<std::vector<DecodedSymbol>> decodeGray(const GrayImage& image, Decoders use, int dmtxMs,
                                              bool secondLook) {
    std::vector<DecodedSymbol> out;
    // Too small to search is an empty success, and no library is loaded for it.
    if (image.width < 8 || image.height < 8) return out;
    // Moves the matching entries out of the result, so out is not to be used afterwards; the
    // caller returns at once.
    auto only = [&](std::string_view kind) {
        std::vector<DecodedSymbol> kept;
        for (DecodedSymbol& d : out)
            if (d.kind == kind) kept.push_back(std::move(d));
        return kept;
    };
    if (uses(use, Decoders::zbar)) {
        Zbar& z = zbarLibrary();
        if (!z.lib.loaded()) return fail(z.lib.why());
        scanZbar(z, image, out);
        // Then as a camera a little further off sees it.
        if (out.empty() && secondLook && image.width >= 32 && image.height >= 32)
            scanZbar(z, shrunk(image, 2), out);
        // The modules of a 2D code can pass for a short barcode too.
        for (const DecodedSymbol& d : out)
            if (d.kind == "QR code") return only("QR code");
    }
    // A Data Matrix is square; a barcode's patch is not searched for one.
    const bool square = image.width * 3 < image.height * 5 && image.height * 3 < image.width * 5;
    // The sides must be closer than 5 to 3: 100 x 61 is searched, 100 x 60 is not. An oblong
    // picture or a zero time limit also means libdmtx is never opened, so its absence causes no
    // failure.
    if (uses(use, Decoders::dmtx) && square && dmtxMs > 0) {
        Dmtx& d = dmtxLibrary();
        if (!d.lib.loaded()) return fail(d.lib.why());
        // Kept apart from zbar's finds, so that a Data Matrix replaces them and an empty search
        // leaves them standing.
        std::vector<DecodedSymbol> matrix;
        scanDmtx(d, image, dmtxMs, matrix);
        if (!matrix.empty()) return matrix;
    }
    return out;
}

} // namespace tagwell

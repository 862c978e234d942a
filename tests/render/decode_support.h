// Streams of 2D codes made for the read-back tests, and the picture decoded.
#pragma once

#include "print/code_bands.h"
#include "render/bar_geometry.h"
#include "render/symbol_reading.h"
#include "render_support.h"
#include "textio/text_reader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tagwell::test {

// A symbol alone at the top left of the first label, its bands fed as the
// graphics say; spoil changes each band's data before it is sent.
inline std::string symbolStream(const ModuleMatrix& m, const CodeGraphics& g,
                                const PrinterProfile& p,
                                const std::function<void(std::string&)>& spoil = {}) {
    CodeBands bands = codeBands(m, g);
    std::string s = p.resetCode + g.unidirectional;
    const int quiet = static_cast<int>(m.quietZone() * g.moduleHeight() * g.feedsPerInch);
    s += "\x1bJ" + std::string(1, static_cast<char>(quiet));
    for (std::string band : bands.bands) {
        if (spoil) spoil(band);
        s += bandImage(g, band) + "\r";
        int rest = g.bandFeed;
        if (g.strikeTwice) {
            s += "\x1bJ\x01" + bandImage(g, band) + "\r";
            --rest;
        }
        s += "\x1bJ" + std::string(1, static_cast<char>(rest));
    }
    return s + g.bidirectional + "\r\n\r\n";
}

inline RenderedPicture renderStream(const std::string& s, const PrinterProfile& p, int dpi = 300) {
    RenderOptions o;
    o.dpi = dpi;
    o.rows = 1;
    o.across = 1;
    LabelRenderer r(p, consoleGlyphs(), o);
    r.feed(s);
    return r.finish();
}

// What the picture's only symbol decodes to; empty when it does not.
inline std::string decodeOnly(const RenderedPicture& pic, Decoders use = Decoders::both) {
    auto found = decodeSymbols(pic, use);
    if (!found) throw std::runtime_error(found.reason());
    if (found->size() != 1 || !(*found)[0].symbol.decoded) return {};
    return (*found)[0].symbol.data;
}

// A bundled profile on one of the example stocks (examples/stocks).
inline PrinterProfile onStock(const std::string& name, const std::string& stock) {
    auto text = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    TextReader reader(text(kExamples / (name + ".cfg")) + text(kExamples / "stocks" / stock));
    return parsePrinterProfile(reader, name + " on " + stock);
}

inline bool checkRowPitchOf(const RenderedPicture& pic) {
    return checkRowPitch(pic).ok();
}

} // namespace tagwell::test

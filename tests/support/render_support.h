// Rendering a stream and measuring the picture, for the renderer's tests.
#pragma once

#include "label/label_design.h"
#include "print/compose.h"
#include "profile/printer_profile.h"
#include "render/renderer.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tagwell::test {

inline const std::filesystem::path kExamples =
    std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";

inline PrinterProfile bundled(const std::string& name) {
    return loadPrinterProfile(kExamples / (name + ".cfg"));
}

inline const GlyphSet& consoleGlyphs() {
    static const GlyphSet glyphs = [] {
        auto g = loadDefaultGlyphs();
        if (!g) throw std::runtime_error(g.reason());
        return *g;
    }();
    return glyphs;
}

inline RenderedPicture renderBytes(std::string_view stream, const PrinterProfile& profile,
                                   RenderOptions options = {}) {
    LabelRenderer r(profile, consoleGlyphs(), options);
    r.feed(stream);
    return r.finish();
}

// The bytes of a run of the design, row after row, as the print loop sends
// them (no merge file).
inline std::string composeRun(const LabelDesign& design, long labelCount, int across,
                              const PrinterProfile& profile) {
    long rows = across == 2 ? (labelCount + 1) / 2 : labelCount;
    std::string out;
    for (long r = 1; r <= rows; ++r) {
        for (int i = 1; i <= design.lineCount; ++i) {
            const LineRequest q{.lineNumber = i,
                                .lineCount = design.lineCount,
                                .across = across,
                                .labelCount = labelCount,
                                .row = r};
            out += composeLabelLine(design.line(i), q, profile).bytes;
        }
        out += "\r\n";
    }
    return out + profile.resetCode;
}

// Ink measured in a band of the picture: strong ink is dark or red.
struct InkBox {
    int left = -1, right = -1, top = -1, bottom = -1;
    long pixels = 0;
    double darkness = 0; // summed over every pixel that differs from paper
    bool any() const { return pixels > 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

inline int luminance(std::uint32_t c) {
    return static_cast<int>((299 * (c >> 16) + 587 * ((c >> 8) & 255) + 114 * (c & 255)) / 1000);
}
inline bool isRed(std::uint32_t c) {
    return (c >> 16) > 150 && ((c >> 8) & 255) < 110;
}

inline InkBox inkIn(const RgbImage& img, int x0, int y0, int x1, int y1) {
    InkBox box;
    for (int y = std::max(0, y0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, img.width); ++x) {
            std::uint32_t c = img.at(x, y);
            if (c == 0xFFFFFF || c == 0x5E5E5E) continue; // label paper, tractor holes
            box.darkness += 255 - luminance(c);
            if (luminance(c) >= 128 && !isRed(c)) continue;
            if (!box.any()) box.left = box.right = x, box.top = box.bottom = y;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            ++box.pixels;
        }
    return box;
}

} // namespace tagwell::test

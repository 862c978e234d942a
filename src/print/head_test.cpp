#include "print/head_test.h"

#include "print/code_bands.h"
#include "profile/printer_profile.h"

#include <algorithm>
#include <cmath>

namespace tagwell {

namespace {

// White between the bands of a staircase in two rows, in feed steps: a
// sixth of an inch.
int bandGap(const CodeGraphics& g) {
    return g.feedsPerInch / 6;
}

void setDot(std::string& data, const CodeGraphics& g, int column, int needle) {
    char& byte = data[static_cast<std::size_t>(column * g.bytesPerColumn + needle / 8)];
    byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80u >> (needle % 8)));
}

// ESC J n, as many as a long move needs.
void feed(std::string& out, int steps) {
    while (steps > 0) {
        const int n = std::min(steps, 255);
        out += "\x1bJ";
        out += static_cast<char>(n);
        steps -= n;
    }
}

} // namespace

HeadTestPlan headTestPlan(const PrinterProfile& profile, const CodeGraphics& g) {
    HeadTestPlan plan;
    plan.needles = g.bytesPerColumn * 8;
    // Steps of 1/3 inch for 8 needles, 1/5 for 24, so that a missing step is
    // plain to see; the blank quarter of each keeps neighbouring lines apart.
    plan.step = static_cast<int>(g.columnsPerInch / (plan.needles == 24 ? 5 : 3));
    plan.block = static_cast<int>(g.columnsPerInch / 4);
    // The label's width less the block, a step's gap before it and 1/16 inch
    // holds the steps of a band; the rest go into a second band under it.
    const auto label = static_cast<int>(std::floor(profile.stock.width * g.columnsPerInch + 1e-9));
    const int room = label - plan.block - plan.step / 4 - static_cast<int>(g.columnsPerInch / 16);
    plan.perBand = std::clamp(room / plan.step, 1, plan.needles);
    plan.bands = (plan.needles + plan.perBand - 1) / plan.perBand;
    return plan;
}

Result<std::string> headTestStream(const PrinterProfile& profile) {
    auto g = codeGraphicsFor(profile);
    if (!g) return fail(g.reason());
    const HeadTestPlan plan = headTestPlan(profile, *g);
    const int line = plan.step * 3 / 4;
    std::string s = profile.resetSequence() + g->unidirectional + "\r";
    int moved = 0;
    for (int b = 0; b < plan.bands; ++b) {
        const int first = b * plan.perBand;
        const int last = std::min(plan.needles, first + plan.perBand);
        const int steps = last - first;
        // The block beside the first band's steps: every needle at once,
        // where a weak one shows as a light line.
        const int columns = steps * plan.step + (b == 0 ? plan.step / 4 + plan.block : 0);
        std::string data(static_cast<std::size_t>(columns * g->bytesPerColumn), '\0');
        for (int k = first; k < last; ++k)
            for (int c = (k - first) * plan.step; c < (k - first) * plan.step + line; ++c)
                setDot(data, *g, c, k);
        if (b == 0)
            for (int c = columns - plan.block; c < columns; ++c)
                for (int k = 0; k < plan.needles; ++k)
                    setDot(data, *g, c, k);
        if (b > 0) {
            // The band is 24 feed steps tall on every head (8 dots of 1/72
            // inch, or 24 of 1/180).
            feed(s, 24 + bandGap(*g));
            moved += 24 + bandGap(*g);
            s += "\r";
        }
        s += bandImage(*g, data) + "\r";
    }
    // The paper goes on to the next row's top, so the stock stays aligned.
    const int row = profile.stock.rowSixths * g->feedsPerInch / 6;
    feed(s, row - moved);
    return s + g->bidirectional + "\r" + profile.resetSequence();
}

} // namespace tagwell

// The head test read back into a picture: each needle's line apart from
// every other, so that one dead needle leaves a step missing.
#include "print/code_bands.h"
#include "print/head_test.h"
#include "render/label_picture.h"
#include "render_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tagwell::test {
namespace {

// The rows of dots the stream prints, each as the x span of its dots,
// keyed by the row's height on the stock.
std::map<double, std::pair<double, double>> dotLines(const std::string& stream,
                                                     const PrinterProfile& p) {
    RenderedPicture pic = renderBytes(stream, p);
    std::vector<InkDot> dots;
    for (const BitImage& image : pic.images)
        imageDots(image, dots);
    std::map<double, std::pair<double, double>> lines;
    for (const InkDot& d : dots) {
        auto [it, fresh] = lines.try_emplace(d.y, d.x, d.x);
        it->second.first = std::min(it->second.first, d.x);
        it->second.second = std::max(it->second.second, d.x);
    }
    return lines;
}

TEST(HeadTestPicture, EveryNeedleDrawsItsOwnLineBesideABlockOfAll) {
    for (auto [name, needles] : {std::pair{"epson-fx-9pin", 8}, std::pair{"epson-lq-24pin", 24},
                                 std::pair{"ibm-proprinter", 8}}) {
        SCOPED_TRACE(name);
        const PrinterProfile p = bundled(name);
        auto s = headTestStream(p);
        ASSERT_TRUE(s) << s.reason();
        const CodeGraphics g = *codeGraphicsFor(p);
        const HeadTestPlan plan = headTestPlan(p, g);
        // The block: the last columns of the first band.
        const double blockLeft = (plan.perBand * plan.step + plan.step / 4) / g.columnsPerInch;
        RenderedPicture pic = renderBytes(*s, p);
        std::vector<InkDot> dots, band; // imageDots gives one image's
        for (const BitImage& image : pic.images) {
            imageDots(image, band);
            dots.insert(dots.end(), band.begin(), band.end());
        }
        std::map<double, std::pair<double, double>> steps; // by the dot row
        std::map<double, int> block;                       // its dots, by the dot row
        for (const InkDot& d : dots) {
            if (d.size < 1) continue; // ink joining two dots, no needle's
            if (d.x >= blockLeft - 1e-6) {
                ++block[d.y];
                continue;
            }
            auto [it, fresh] = steps.try_emplace(d.y, d.x, d.x);
            it->second.first = std::min(it->second.first, d.x);
            it->second.second = std::max(it->second.second, d.x);
        }
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(needles));
        // Every needle of the head in the block, as wide as the block.
        ASSERT_EQ(block.size(), static_cast<std::size_t>(needles));
        for (const auto& [y, n] : block)
            EXPECT_EQ(n, plan.block) << "the block's row at " << y;
        // Top to bottom, each line lies wholly to the right of the one above
        // within its band; a new band starts again at the left.
        double right = -1;
        int k = 0;
        for (const auto& [y, span] : steps) {
            if (k++ % plan.perBand == 0) right = -1;
            EXPECT_GT(span.first, right + 0.05) << "the line at " << y;
            EXPECT_GT(span.second - span.first, 0.1) << "the line at " << y;
            right = span.second;
        }
        // No legend line takes the test for a code that does not read.
        for (const LegendLine& l : pic.legend)
            EXPECT_EQ(l.text.find("no code"), std::string::npos) << l.text;
    }
}

TEST(HeadTestPicture, ADeadNeedleLeavesItsStepOut) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    std::string s = *headTestStream(fx);
    // 8 steps of 24 columns, 6 blank and the block's 18.
    const std::string image = std::string("\x1b*\x05\xd8\x00", 5);
    const std::size_t data = s.find(image) + image.size();
    ASSERT_NE(s.find(image), std::string::npos);
    for (std::size_t i = data; i < data + 216; ++i)
        s[i] = static_cast<char>(s[i] & ~0x10); // the fourth needle from the top
    auto lines = dotLines(s, fx);
    EXPECT_EQ(lines.size(), 7u);
    // Its columns print nothing at all.
    std::set<int> steps;
    for (const auto& [y, span] : lines)
        steps.insert(static_cast<int>(span.first * 3 + 0.01));
    EXPECT_EQ(steps.count(3), 0u);
}

} // namespace
} // namespace tagwell::test

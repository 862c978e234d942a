// The head test read back into a picture: each needle's line apart from
// every other, so that one dead needle leaves a step missing.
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

TEST(HeadTestPicture, EveryNeedleDrawsItsOwnLine) {
    for (auto [name, needles] : {std::pair{"epson-fx-9pin", 8}, std::pair{"epson-lq-24pin", 24},
                                 std::pair{"ibm-proprinter", 8}}) {
        SCOPED_TRACE(name);
        const PrinterProfile p = bundled(name);
        auto s = headTestStream(p);
        ASSERT_TRUE(s) << s.reason();
        auto lines = dotLines(*s, p);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(needles));
        // Top to bottom, each line lies wholly to the right of the one above.
        double right = -1;
        for (const auto& [y, span] : lines) {
            EXPECT_GT(span.first, right + 0.05) << "the line at " << y;
            EXPECT_GT(span.second - span.first, 0.1) << "the line at " << y;
            right = span.second;
        }
    }
}

TEST(HeadTestPicture, ADeadNeedleLeavesItsStepOut) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    std::string s = *headTestStream(fx);
    const std::string image = std::string("\x1b*\x05\xc0\x00", 5);
    const std::size_t data = s.find(image) + image.size();
    for (std::size_t i = data; i < data + 192; ++i)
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

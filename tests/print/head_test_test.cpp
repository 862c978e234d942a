// The head test's bytes for each command set: one band (or two) in one
// direction, as wide as the label holds, and the paper fed a whole row.
#include "print/code_bands.h"
#include "print/head_test.h"
#include "profile/printer_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tagwell {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";

struct Read {
    long feeds = 0;           // ESC J steps, added up
    int lineFeeds = 0;        // LF bytes
    std::vector<long> images; // each image's columns
};

// Walks the stream: reset and spacing codes, ESC U, images, ESC J, CR, LF.
Read readBack(const std::string& s, const std::string& image, int bytesPerColumn) {
    Read out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        if (s[i] == '\n') ++out.lineFeeds;
        if (s.compare(i, image.size(), image) == 0) {
            const long n = at(i + image.size()) + 256L * at(i + image.size() + 1);
            out.images.push_back(n);
            i += image.size() + 1 + static_cast<std::size_t>(n * bytesPerColumn);
        } else if (s.compare(i, 2, "\x1bJ") == 0) {
            out.feeds += at(i + 2);
            i += 2;
        }
    }
    return out;
}

TEST(HeadTest, FeedsWholeRowsAndFitsTheLabelOnEveryHead) {
    struct Case {
        const char* profile;
        std::string image; // the command, up to the column count
        int feedsPerInch;
    };
    const Case cases[] = {
        {"epson-fx-9pin.cfg", std::string("\x1b*\x05", 3), 216},
        {"epson-lq-24pin.cfg", std::string("\x1b*\x27", 3), 180},
        {"ibm-proprinter.cfg", std::string("\x1bL", 2), 216},
    };
    for (const Case& c : cases)
        for (double width : {3.5, 2.5})
            for (int rowSixths : {6, 9}) {
                SCOPED_TRACE(std::string(c.profile) + ", " + std::to_string(width) + " in, " +
                             std::to_string(rowSixths) + "/6 in rows");
                PrinterProfile p = loadPrinterProfile(kExamples / c.profile);
                p.stock.width = width;
                p.stock.rowSixths = rowSixths;
                auto s = headTestStream(p);
                ASSERT_TRUE(s) << s.reason();
                const CodeGraphics g = *codeGraphicsFor(p);
                EXPECT_EQ(s->substr(0, p.resetSequence().size()), p.resetSequence());
                const Read r = readBack(*s, c.image, g.bytesPerColumn);
                EXPECT_EQ(r.lineFeeds, 0);
                EXPECT_EQ(r.feeds, rowSixths * c.feedsPerInch / 6);
                ASSERT_FALSE(r.images.empty());
                long total = 0;
                for (long n : r.images) {
                    // Each image from the left margin (a CR before it).
                    EXPECT_LE(static_cast<double>(n) / g.columnsPerInch, width - 1.0 / 16);
                    total += n;
                }
                const HeadTestPlan plan = headTestPlan(p, g);
                EXPECT_EQ(total, plan.needles * plan.step + plan.step / 4 + plan.block);
                EXPECT_EQ(static_cast<int>(r.images.size()), plan.bands);
            }
}

TEST(HeadTest, TwoBandsOnlyWhereOneDoesNotFit) {
    const PrinterProfile nine = loadPrinterProfile(kExamples / "epson-fx-9pin.cfg");
    const PrinterProfile lq = loadPrinterProfile(kExamples / "epson-lq-24pin.cfg");
    EXPECT_EQ(headTestPlan(nine, *codeGraphicsFor(nine)).bands, 1);
    EXPECT_EQ(headTestPlan(lq, *codeGraphicsFor(lq)).bands, 2);
}

TEST(HeadTest, APrinterWithoutBitImagesIsRefused) {
    auto s = headTestStream(loadPrinterProfile(kExamples / "plain.cfg"));
    ASSERT_FALSE(s);
    EXPECT_NE(s.reason().find("bit images"), std::string::npos) << s.reason();
}

} // namespace
} // namespace tagwell

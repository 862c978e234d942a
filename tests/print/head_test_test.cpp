// The head test's bytes for each command set.
#include "print/head_test.h"
#include "profile/printer_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tagwell {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";

TEST(HeadTest, OneBandInOneDirectionPerCommandSet) {
    struct Case {
        const char* profile;
        std::string image; // the command and the column count
        int columns;
        int needles;
    };
    const Case cases[] = {
        {"epson-fx-9pin.cfg", std::string("\x1b*\x05\xc0\x00", 5), 192, 8},
        {"epson-lq-24pin.cfg", std::string("\x1b*\x27\x60\x03", 5), 864, 24},
        {"ibm-proprinter.cfg", std::string("\x1bL\x40\x01", 4), 320, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const PrinterProfile p = loadPrinterProfile(kExamples / c.profile);
        auto s = headTestStream(p);
        ASSERT_TRUE(s) << s.reason();
        const std::string head = p.resetSequence() + "\x1bU\x01\r" + c.image;
        const std::string tail = std::string("\r\x1bJ\x18\x1bU\0\r\n", 9) + p.resetSequence();
        ASSERT_EQ(s->size(),
                  head.size() + static_cast<std::size_t>(c.columns * c.needles / 8) + tail.size());
        EXPECT_EQ(s->substr(0, head.size()), head);
        EXPECT_EQ(s->substr(s->size() - tail.size()), tail);
    }
}

TEST(HeadTest, APrinterWithoutBitImagesIsRefused) {
    auto s = headTestStream(loadPrinterProfile(kExamples / "plain.cfg"));
    ASSERT_FALSE(s);
    EXPECT_NE(s.reason().find("bit images"), std::string::npos) << s.reason();
}

} // namespace
} // namespace tagwell

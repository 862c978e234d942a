// The print head resolved once from the profile, and every user of it
// agreeing: the barcodes' bit images, the 2D codes' graphics, the head test
// and the reading of a stream back.
#include "print/code_bands.h"
#include "print/head_test.h"
#include "profile/bit_image.h"
#include "profile/printer_profile.h"
#include "render/command_set.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tagwell {
namespace {

// A bundled profile's 78 lines, then the lines given (line 79 on).
PrinterProfile withLines(const char* file, const std::string& extra) {
    std::ifstream in(std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples" / file,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str(), head;
    std::size_t at = 0;
    for (int n = 0; n < 78; ++n)
        at = all.find("\r\n", at) + 2;
    head = all.substr(0, at) + extra;
    TextReader reader(head);
    return parsePrinterProfile(reader, "tagwell.cfg");
}

TEST(PrintHead, BadHeadAndBitImageValuesFailAtStartUpNamingTheLine) {
    struct Case {
        const char* extra;
        const char* error;
    } cases[] = {
        {"Head: 12\r\n", "line 79: Head"},
        {"Head: NaN\r\n", "line 79: Head"},
        {"Head: 8\r\n", "line 79: Head"},
        {"Head: 25\r\n", "line 79: Head"},
        {"Bit image: /027/042/255\r\n", "line 79: Bit image"},
        {"Bit image: /027/042/002\r\n", "line 79: Bit image"}, // dots that do not touch
        {"Bit image:\r\n", "line 79: Bit image"},
        {"Bit image: /027/042/039\r\n", "line 79: Bit image"}, // 24 dots on the FX's 9 needles
        {"Bit image: /027/042/039\r\nHead: 9\r\n", "line 80: Head"},
    };
    for (const Case& c : cases) {
        try {
            withLines("epson-fx-9pin.cfg", c.extra);
            ADD_FAILURE() << "read: " << c.extra;
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(PrintHead, EveryUserTakesTheOneHead) {
    struct Case {
        const char* file;
        const char* extra;
        int pins;
        const char* barcodeCommand;
        const char* codeCommand; // the 2D codes' and the head test's image command
        int feedsPerInch;
    } cases[] = {
        {"epson-fx-9pin.cfg", "", 9, "\x1b*\x01", "\x1b*\x05", 216},
        {"epson-lq-24pin.cfg", "", 24, "\x1b*\x27", "\x1b*\x27", 180},
        {"ibm-proprinter.cfg", "", 9, "\x1bL", "\x1bL", 216},
        // A 24-pin printer driven by the FX's codes: every user prints 24 dots.
        {"epson-fx-9pin.cfg", "Bit image: /027/042/039\r\nHead: 24\r\n", 24, "\x1b*\x27",
         "\x1b*\x27", 180},
        {"epson-fx-9pin.cfg", "Bit image: /027/075\r\n", 9, "\x1bK", "\x1b*\x05", 216},
        {"plain.cfg", "Bit image: /027/042/001\r\nHead: 9\r\n", 9, "\x1b*\x01", "\x1b*\x05", 216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.extra);
        const PrinterProfile p = withLines(c.file, c.extra);
        ASSERT_TRUE(p.head.has_value());
        EXPECT_EQ(p.head->pins, c.pins);
        auto mode = bitImageMode(p);
        ASSERT_TRUE(mode.ok()) << mode.reason();
        EXPECT_EQ(mode->command, c.barcodeCommand);
        EXPECT_EQ(mode->feedsPerInch(), c.feedsPerInch);
        auto g = codeGraphicsFor(p);
        ASSERT_TRUE(g.ok()) << g.reason();
        EXPECT_EQ(g->imageCommand, c.codeCommand);
        EXPECT_EQ(g->feedsPerInch, c.feedsPerInch);
        EXPECT_EQ(dialectFor(p).pins, c.pins);
        auto test = headTestStream(p);
        ASSERT_TRUE(test.ok());
        EXPECT_NE(test->find(c.codeCommand), std::string::npos);
    }
}

TEST(PrintHead, AProfileWithoutCodesPrintsNoBitImagesAndSaysWhatToAdd) {
    const PrinterProfile p = withLines("plain.cfg", "");
    EXPECT_FALSE(bitImageMode(p).ok());
    EXPECT_FALSE(codeGraphicsFor(p).ok());
    EXPECT_NE(bitImageMode(p).reason().find("Bit image: /027/042/001"), std::string::npos);
}

} // namespace
} // namespace tagwell

// One small picture per bundled profile of the typical run, compared pixel
// for pixel. scripts/remake-goldens writes them anew after a change to the
// picture that is meant.
#include "render_support.h"

#include "label/label_file.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell::test {
namespace {

const std::filesystem::path kGoldens =
    std::filesystem::path(TAGWELL_SOURCE_DIR) / "tests" / "render" / "goldens";

class Golden : public testing::TestWithParam<const char*> {};

TEST_P(Golden, TypicalRunLooksAsBefore) {
    const std::string name = GetParam();
    const PrinterProfile profile = bundled(name);
    auto reader = TextReader::open(kExamples / "ASSET.LBL");
    ASSERT_TRUE(reader);
    LabelDesign design;
    ASSERT_TRUE(readLabelText(*reader, design));
    RenderOptions options;
    options.dpi = 72;
    // Ten labels are composed but two rows drawn, so the legend under the picture still counts the
    // rows of the whole run.
    options.rows = 2;
    RenderedPicture pic = renderBytes(composeRun(design, 10, 1, profile), profile, options);
    const auto file = kGoldens / (name + ".png");
    // Any value of the variable, even an empty one, turns the test into a writer: it saves the
    // picture and returns without comparing.
    if (std::getenv("TAGWELL_REMAKE_GOLDENS")) {
        std::filesystem::create_directories(kGoldens);
        ASSERT_TRUE(writePng(pic.image, file));
        return;
    }
    auto golden = readPng(file);
    ASSERT_TRUE(golden) << golden.reason() << " (scripts/remake-goldens makes it)";
    // Sizes are compared on their own because equal pixel lists could belong to pictures of
    // different shape, such as 2 by 6 and 3 by 4.
    EXPECT_EQ(golden->width, pic.image.width);
    EXPECT_EQ(golden->height, pic.image.height);
    // A plain truth check keeps the pixel values out of the failure message.
    EXPECT_TRUE(golden->pixels == pic.image.pixels)
        << file << " differs; if the change is meant, run scripts/remake-goldens";
}

INSTANTIATE_TEST_SUITE_P(BundledProfiles, Golden,
                         testing::Values("epson-fx-9pin", "epson-lq-24pin", "ibm-proprinter",
                                         "plain"),
                         [](const auto& param) {
                             // GoogleTest takes no dashes in these names, so epson-fx-9pin becomes
                             // epsonfx9pin.
                             std::string n = param.param;
                             std::erase(n, '-');
                             return n;
                         });

} // namespace
} // namespace tagwell::test

#include "print/replaced_chars.h"

#include "label/label_file.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

// A UTF-8 label of two lines in 437: "Łódź" (file line 5) and "Köln".
LabelDesign loadedPolishLabel() {
    LabelDesign design;
    TextReader reader(std::string(" 2 \r\n"
                                  "\"1\",\"Y\",\"\"\r\n\xC5\x81\xC3\xB3"
                                  "d\xC5\xBA\r\n"
                                  "\"1\",\"Y\",\"\"\r\nK\xC3\xB6ln\r\n"));
    Utf8ToTable utf8(CharTable::dos());
    EXPECT_TRUE(readLabelText(reader, design, &utf8));
    return design;
}

std::vector<std::string> placesOf(const LabelDesign& design) {
    ReplacedChars found;
    addLabelReplacements(found, design, "CITY.LBL");
    std::vector<std::string> out;
    for (const ReplacedPlace& p : found.places)
        out.push_back(placeForScreen(p));
    return out;
}

// Only what the design still prints is told: editing the line drops it,
// moving the line keeps it.
TEST(LabelReplacements, ToldWhileTheDesignHoldsTheLoadedText) {
    const std::vector<std::string> loaded = {"CITY.LBL, line 3: U+0141 as L, U+017A as z"};
    LabelDesign design = loadedPolishLabel();
    ASSERT_EQ(design.line(1).text, "L\xA2"
                                   "dz");
    EXPECT_EQ(placesOf(design), loaded);

    design.insertBlankLine(1);
    EXPECT_EQ(placesOf(design), loaded) << "the line moved, its text is still printed";

    design.line(2).text = "Lodz";
    EXPECT_TRUE(placesOf(design).empty()) << "the line was retyped";

    design = loadedPolishLabel();
    design.line(1).text = "L\xA2"
                          "dz ";
    EXPECT_TRUE(placesOf(design).empty()) << "an edited line is no longer the loaded one";
}

} // namespace
} // namespace tagwell

// A page printer through the screens: no alignment at the title, a run to a
// file is one PDF, the same document `tagwell print` makes of the run.
#include "steps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace tagwell::e2e {
namespace {

std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document without its creation time, which is all that tells two runs
// of the same labels apart.
std::string undated(const std::string& pdf) {
    return std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:[0-9Z+'-]*\))"), "");
}

TEST(PageE2E, TheScreensRunIsThePdfOfTagwellPrint) {
    Workspace ws;
    ws.write("tagwell.cfg", sourceFile("examples/page-printer.cfg") +
                                sourceFile("examples/stocks/letter-30up-2.625x1.txt"));
    ws.write("TAGS.LBL", " 5 \r\n\"1\",\"Y\",\"A\"\r\nPROPERTY OF NFPL\r\n"
                         "\"1\",\"N\",\"#\"\r\nNPL|0001|\r\n\"1\",\"N\",\"\"\r\n\r\n"
                         "\"1\",\"Y\",\"\"\r\nAsset No. |0001|\r\n\"1\",\"N\",\"\"\r\n\r\n");
    {
        Terminal t(tagwell(ws, {"/OUT=screens.pdf"}));
        ASSERT_TRUE(shows(t, "Letter sheets of 3 x 10 labels of 2.625 x 1 in"));
        ASSERT_TRUE(shows(t, "No alignment"));
        t.type("\r");
        ASSERT_TRUE(menuOpen(t));
        t.type("\r");
        ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
        t.type("TAGS\r");
        ASSERT_NO_FATAL_FAILURE(downToCount(t));
        t.type("36\r");
        ASSERT_TRUE(shows(t, "Save label to disk? "));
        t.type("N\r");
        ASSERT_TRUE(shows(t, "1-, 2- or 3-across labels? "));
        t.type("2\r");
        ASSERT_TRUE(shows(t, "Press any key to start."));
        t.type("x");
        ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    }
    Ran batch = shell(ws, "\"$TAGWELL\" print TAGS --count 36 --across 2 -q /OUT=batch.pdf");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string screens = ws.read("screens.pdf");
    ASSERT_EQ(screens.rfind("%PDF-", 0), 0u);
    EXPECT_NE(screens.find("%%EOF"), std::string::npos) << "the PDF is not finished";
    EXPECT_TRUE(undated(screens) == undated(ws.read("batch.pdf")));
}

} // namespace
} // namespace tagwell::e2e

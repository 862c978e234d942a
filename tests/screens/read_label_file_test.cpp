/*
 * Checks how readLabelFile finds a label file, fills a design from it and reports a failure, and
 * how labelFileBytes turns the design back into bytes. The encoding noticed on reading is kept in
 * the design and decides how it is written. Files have relative names, so a TempDir comes first in
 * each test.
 */
#include "fields/field_editor.h"
#include "label/label_file.h"
#include "label_samples.h"
#include "screens/main_menu.h"
#include "temp_dir.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tagwell {
namespace {

using test::fiveLineExample;
using test::oldDesign;
using test::TempDir;
using test::writeFile;

// The console must stay declared before the editor, which is built from it.
struct Screen {
    VirtualConsole console;
    FieldEditor editor{console, ScreenColors{}, CursorLines::colour()};
};

TEST(ReadLabelFile, FindsTheFileWithoutRegardToCaseAndThroughItsDrive) {
    TempDir dir;
    std::filesystem::create_directory("drive");
    writeFile("NAME.LBL", labelFileBytes(fiveLineExample()));
    // The smallest label file: the line count, then a row of settings and a row of text for the
    // one line.
    writeFile("drive/other.lbl", " 1 \r\n\"2\",\"N\",\"\"\r\nON DRIVE Q\r\n");
    ::setenv("TAGWELL_DRIVE_Q", (dir.path / "drive").c_str(), 1);

    Screen s;
    LabelDesign design;
    EXPECT_TRUE(readLabelFile("NAME.lbl", design, s.editor));
    EXPECT_EQ(design.lineCount, 5);
    EXPECT_EQ(design.line(1).text, "ACME, INC.");
    EXPECT_TRUE(readLabelFile("Q:OTHER.lbl", design, s.editor));
    EXPECT_EQ(design.lineCount, 1);
    EXPECT_EQ(design.line(1).text, "ON DRIVE Q");
    EXPECT_EQ(design.line(2).text, "12 Main Street");
    // Row 23 is where a failure is told, so a blank row means neither read complained.
    EXPECT_EQ(s.console.screen().text(23), std::string(80, ' '));
    ::unsetenv("TAGWELL_DRIVE_Q");
}

TEST(ReadLabelFile, FailureShowsTheMessageAndWaitsForEnter) {
    TempDir dir;
    writeFile("EMPTY.LBL", "");
    // Three ways to fail, an empty file, a missing one and a drive with no folder set, end in the
    // same message.
    for (const char* name : {"EMPTY.lbl", "MISSING.lbl", "Z:NAME.lbl"}) {
        ::unsetenv("TAGWELL_DRIVE_Z");
        Screen s;
        LabelDesign design = oldDesign();
        s.console.type("x<enter>");
        EXPECT_FALSE(readLabelFile(name, design, s.editor)) << name;
        // The message starts at column 20: 19 blanks and 40 characters fill the 59 columns
        // compared.
        EXPECT_EQ(s.console.screen().text(23, 1, 59),
                  std::string(19, ' ') + "Error in file.  Press Enter to continue.")
            << name;
        EXPECT_EQ(s.console.pendingKeys(), 0u) << name; // the x alone did not end the wait
        // The old design has to come through a failed read unchanged.
        EXPECT_EQ(design.lineCount, 6);
        EXPECT_EQ(design.line(1), oldDesign().line(1));
    }
}

TEST(ReadLabelFile, Utf8FileReadsAsCp437AndIsWrittenBackAsUtf8) {
    TempDir dir;
    // As a Linux editor keeps it: LF line ends, UTF-8 letters, no CP437 form for the euro.
    const std::string utf8 = " 2 \n\"1\",\"Y\",\"\"\nJ\xC3\xBCrgen M\xC3\xBCller\n"
                             "\"1\",\"N\",\"\"\n5 \xE2\x82\xAC \xE2\x96\x88\n";
    // 0x81 and 0xDB are the u with umlaut and the full block in CP437. A lone 0x81 after a plain
    // letter is not valid UTF-8, which sets this file apart from the other two.
    const std::string dos = " 1 \r\n\"1\",\"Y\",\"\"\r\nM\x81ller \xDB\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string line1;
    } cases[] = {
        {"LINUX.LBL", utf8, TextEncoding::Utf8, "J\x81rgen M\x81ller"},
        {"MARKED.LBL", std::string(kUtf8Bom) + utf8, TextEncoding::Utf8Bom, "J\x81rgen M\x81ller"},
        {"DOS.LBL", dos, TextEncoding::Table, "M\x81ller \xDB"},
    };
    for (const auto& c : cases) {
        writeFile(c.name, c.bytes);
        Screen s;
        LabelDesign design;
        ASSERT_TRUE(readLabelFile(c.name, design, s.editor)) << c.name;
        EXPECT_EQ(design.fileEncoding, c.encoding) << c.name;
        EXPECT_EQ(design.line(1).text, c.line1) << c.name;
        if (c.encoding == TextEncoding::Table) {
            // A DOS file is written back byte for byte.
            EXPECT_EQ(labelFileBytes(design), c.bytes);
            continue;
        }
        // The euro sign becomes the three letters EUR, while the block has a CP437 code, 0xDB.
        // Writing back restores the block but not the euro.
        EXPECT_EQ(design.line(2).text, "5 EUR \xDB") << c.name;
        // Written back in UTF-8 with CR LF, the mark kept when there was one.
        design.line(1).text += "!";
        const std::string written = labelFileBytes(design);
        const std::string mark = c.encoding == TextEncoding::Utf8Bom ? std::string(kUtf8Bom) : "";
        EXPECT_EQ(written, mark + " 2 \r\n\"1\",\"Y\",\"\"\r\nJ\xC3\xBCrgen M\xC3\xBCller!\r\n"
                                  "\"1\",\"N\",\"\"\r\n5 EUR \xE2\x96\x88\r\n")
            << c.name;
    }
    LabelDesign fresh = fiveLineExample(); // a new design is written as before
    // This design was not read from a file, so its 0x81 must go out as that single byte and not as
    // UTF-8.
    fresh.line(1).text = "M\x81ller";
    EXPECT_NE(labelFileBytes(fresh).find("M\x81ller\r\n"), std::string::npos);
}

} // namespace
} // namespace tagwell

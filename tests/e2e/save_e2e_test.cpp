// Saving from the print set-up when the name cannot be saved, and over a link.
#include "steps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tagwell::e2e {
namespace {

namespace fs = std::filesystem;

std::string labelLine(std::string_view text) {
    return "\"1\",\"\",\"\"\r\n" + std::string(text) + "\r\n";
}

// A name the user cannot save to does not trap them: after the failure, Esc
// goes on with the run, and the next screen still says the label was not
// saved. The same label then saves through a link into the linked file.
TEST(SaveE2E, EscAfterAFailedSaveGoesOnAndALinkStays) {
    Workspace ws;
    ws.writeProfile();
    const std::string label = " 5 \r\n" + labelLine("SAVED") + labelLine("") + labelLine("") +
                              labelLine("") + labelLine("");
    ws.write("SHELF.LBL", label);
    ws.write("RO.LBL", "read-only");
    ::chmod((ws.path() / "RO.LBL").c_str(), 0444);
    fs::create_directory(ws.path() / "real");
    ws.write("real/TARGET.LBL", "old");
    fs::create_symlink("real/TARGET.LBL", ws.path() / "LINK.LBL");

    Terminal t(tagwell(ws));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(t, "SHELF"));
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    t.type("1\rY\r");
    ASSERT_TRUE(shows(t, "Filename: "));
    t.type("RO\r");
    ASSERT_TRUE(shows(t, "Label not saved: RO.LBL is read-only"));
    t.pause(100ms);
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(shows(t, "1-across labels or 2-across?"));
    EXPECT_TRUE(shows(t, "Label not saved; printing goes on without it."));
    t.type("1\r");
    ASSERT_TRUE(shows(t, "Press any key to start."));
    t.type("x");
    ASSERT_TRUE(menuOpen(t));
    EXPECT_EQ(ws.read("RO.LBL"), "read-only");

    t.type("\r");
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type("SHELF\r");
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    ASSERT_NO_FATAL_FAILURE(startRun(t, "1", "LINK"));
    ASSERT_NO_FATAL_FAILURE(quitAtMenu(t));
    EXPECT_TRUE(fs::is_symlink(ws.path() / "LINK.LBL")) << "the link was replaced by a file";
    EXPECT_EQ(ws.read("real/TARGET.LBL"), label);
}

} // namespace
} // namespace tagwell::e2e

namespace tagwell::e2e {
namespace {

// A drive whose folder is missing says so under the old message, and a save
// there says its reason in full, on the next row when it is long.
TEST(SaveE2E, AMissingDriveFolderAndALongSaveErrorSayWhyInFull) {
    Workspace ws;
    ws.writeProfile();
    ws.write("SHELF.LBL", " 5 \r\n" + labelLine("SAVED") + labelLine("") + labelLine("") +
                              labelLine("") + labelLine(""));
    Launch l = tagwell(ws);
    l.env = {{"TAGWELL_DRIVE_R", "/nowhere/at/all/for/a/drive"},
             {"TAGWELL_DRIVE_C", ws.path().string()}};
    Terminal t(l);
    ASSERT_NO_FATAL_FAILURE(skipTitle(t));
    t.type("R\r");
    ASSERT_TRUE(shows(t, "No Label Files on Drive R:"));
    ASSERT_TRUE(shows(t, "(TAGWELL_DRIVE_R: no folder /nowhere/at/all/for/a/drive)"));
    t.type("C\r");
    ASSERT_TRUE(shows(t, "Enter file name (without extension): "));
    t.type("SHELF\r");
    ASSERT_NO_FATAL_FAILURE(downToCount(t));
    t.type("1\rY\r");
    ASSERT_TRUE(shows(t, "Filename: "));
    t.type("R:RNDRV\r");
    ASSERT_TRUE(shows(t, "Label not saved:"));
    auto row = [&](int n) {
        std::string text = t.rowText(n).substr(29);
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(22) + row(23),
              "Label not saved: /nowhere/at/all/for/a/drive/RNDRV.LBL: No such file or "
              "directory");
    t.sendBytes("\x03");
    EXPECT_EQ(t.waitForExit(), 130);
}

} // namespace
} // namespace tagwell::e2e

// Through a real driver: a PDF job to the private print server's Zebra
// queue (CUPS's own sample driver: pdftoraster, then rastertolabel), its
// ZPL drawn by an independent renderer (zpl-renderer-js), the codes in the
// pictures read by zbarimg.
#include "commands/batch_print.h"
#include "label/label_file.h"

#include "page_proof.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace tagwell {
namespace {

namespace fs = std::filesystem;
const std::string kSource = TAGWELL_SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error; a missing ZEBRAQ.prn therefore
// shows up below as output without ^XA.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PageCups, TheZebraDriversZplReadsBack) {
    const char* server = std::getenv("CUPS_SERVER");
    const char* cups = std::getenv("TAGWELL_TEST_CUPS_DIR");
    if (!server || !cups) GTEST_SKIP() << "no private print server";
    const fs::path out = fs::path(cups) / "out";
    if (fs::exists(out / "drivers.missing"))
        GTEST_SKIP() << "no label printer queues: " << fileText(out / "drivers.missing");
    const fs::path renderer = kSource + "/tests/cups/zpl/render.js";
    if (!test::haveTool("node") || !test::haveTool("zbarimg") ||
        !fs::exists(kSource + "/tests/cups/zpl/node_modules/zpl-renderer-js"))
        GTEST_SKIP() << "node, zbar-tools or the ZPL renderer (scripts/install-deps test) is "
                        "missing";
    test::TempDir dir;
    // The profile is the printer's settings with the stock's keys appended.
    test::writeFile("roll.cfg", fileText(kSource + "/examples/thermal-203dpi.cfg") +
                                    fileText(kSource + "/examples/stocks/roll-2.25x1.25.txt"));
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "Y", "", "ZEBRA"};
    // The serial field starts at 0007 with Z in front, so three labels should carry Z0007, Z0008
    // and Z0009.
    d.line(2) = {"1", "Y", "#", "Z|0007|"};
    for (int k = 3; k <= 5; ++k)
        d.line(k) = {"1", "N", "", ""};
    test::writeFile("RUN.LBL", labelFileBytes(d));
    // Clears what an earlier run left, so that old output is not read as this job's. It is no
    // error if the file is not there.
    fs::remove(out / "ZEBRAQ.prn");
    BatchOptions o;
    o.label = "RUN";
    o.profile = "roll.cfg";
    o.device = "CUPS:ZEBRAQ";
    o.quiet = true;
    o.count = 3;
    std::ostringstream err;
    ASSERT_EQ(runBatchPrint(o, err), 0) << err.str();
    // The job is done when the server lists it so (the filters take their time).
    std::string done;
    // Asks up to 1200 times, 100 ms apart, so it gives up after about two minutes plus the time
    // lpstat takes. lpstat names a job by its queue and a number, hence the search for the queue
    // name with a hyphen.
    for (int i = 0; i < 1200 && done.find("ZEBRAQ-") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = test::runCapture(std::string("lpstat -h ") + server +
                                " -W completed -o ZEBRAQ 2>/dev/null");
    }
    ASSERT_NE(done.find("ZEBRAQ-"), std::string::npos) << "the job did not complete";
    const std::string zpl = fileText(out / "ZEBRAQ.prn");
    ASSERT_NE(zpl.find("^XA"), std::string::npos) << "no ZPL from the driver";
    int status = -1;
    // The label size is passed in millimetres, 2.25 x 25.4 = 57.15 and 1.25 x 25.4 = 31.75, so it
    // must change along with the stock. Error output is captured too and shown if the renderer
    // fails.
    std::string labels =
        test::runCapture("node '" + renderer.string() + "' '" + (out / "ZEBRAQ.prn").string() +
                             "' 57.15 31.75 '" + (dir.path / "zpl").string() + "' 2>&1",
                         &status);
    ASSERT_EQ(status, 0) << labels;
    std::vector<fs::path> pictures;
    for (int k = 1; fs::exists(dir.path / ("zpl-" + std::to_string(k) + ".png")); ++k)
        pictures.push_back(dir.path / ("zpl-" + std::to_string(k) + ".png"));
    EXPECT_EQ(pictures.size(), 3u);
    auto read = test::readCodes(pictures);
    // Sorted so that the order of reading does not matter; a missing or extra entry still makes
    // the lists differ.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{"Z0007", "Z0008", "Z0009"}));
}

} // namespace
} // namespace tagwell

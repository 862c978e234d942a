// A run printed through a CUPS queue: the private print server of the test
// script copies every job of its raw queue E2EQ to a file.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace tagwell::e2e {
namespace {

TEST(CupsE2E, ARunReachesTheQueueByteForByte) {
    const char* dir = std::getenv("TAGWELL_TEST_CUPS_DIR");
    const char* server = std::getenv("CUPS_SERVER");
    if (!dir || !server) {
        if (std::getenv("TAGWELL_REQUIRE_CUPS")) FAIL() << "no private print server";
        GTEST_SKIP() << "no private print server";
    }
    std::filesystem::path out = std::filesystem::path(dir) / "out/E2EQ.prn";
    std::filesystem::remove(out);

    Workspace ws;
    ws.writeProfile();
    Launch l;
    l.program = TAGWELL_BINARY;
    l.args = {"/OUT=CUPS:E2EQ"};
    l.dir = ws.path();
    l.env = {{"CUPS_SERVER", server}};
    Terminal t(l);
    ASSERT_TRUE(t.waitForText("press A to align.")) << t.screenText() << t.errorOutput();
    t.type("a\r");
    ASSERT_TRUE(t.waitForText("What number appears")) << t.screenText();
    t.type("0\r");
    ASSERT_TRUE(t.waitForText("Esc to quit:")) << t.screenText();
    t.type("n\r");
    ASSERT_TRUE(t.waitForText("(5, 6 or 7)")) << t.screenText();
    t.type("5\r");
    ASSERT_TRUE(t.waitForText("CPL")) << t.screenText();
    t.type("\r\r\rHELLO\r"); // line 1: pitch 1, centred, no style
    for (int i = 0; i < 4; ++i)
        t.key(VTERM_KEY_DOWN); // lines 2..5 stay empty
    ASSERT_TRUE(t.waitForText("How many labels?")) << t.screenText();
    t.type("1\r");
    ASSERT_TRUE(t.waitForText("Save label to disk?")) << t.screenText();
    t.type("n\r");
    ASSERT_TRUE(t.waitForText("2-across?")) << t.screenText();
    t.type("1\r");
    ASSERT_TRUE(t.waitForText("Press any key to start.")) << t.screenText();
    t.type("x");
    ASSERT_TRUE(t.waitForText("Esc to quit:")) << t.screenText();
    t.key(VTERM_KEY_ESCAPE);
    ASSERT_EQ(t.waitForExit(), 0) << t.errorOutput();

    std::string expected;
    for (char n = '1'; n <= '6'; ++n)
        expected += std::string(" ") + n + " \r\n";
    for (int i = 0; i < 5; ++i)
        expected += "\r\n";
    expected += "\x1b@\x1b"
                "2\x1bP" +
                std::string(15, ' ') + "HELLO" + std::string(15, ' ') + "\r\n";
    for (int i = 0; i < 4; ++i)
        expected += "\x1b@\x1b"
                    "2\r\n";
    expected += "\r\n\x1b@";
    std::string got;
    for (int i = 0; i < 200 && got.size() < expected.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ec;
        if (std::filesystem::exists(out, ec)) {
            std::ifstream in(out, std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    EXPECT_EQ(got, expected);
}

} // namespace
} // namespace tagwell::e2e

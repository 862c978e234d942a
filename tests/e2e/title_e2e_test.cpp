// The title screen and the alignment as a user meets them.
#include "harness.h"
#include "steps.h"

#include <gtest/gtest.h>

namespace tagwell::e2e {
namespace {

struct TitleRun {
    Workspace ws;
    std::unique_ptr<Terminal> t;
    TitleRun() {
        ws.writeProfile();
        t = std::make_unique<Terminal>(tagwell(ws));
    }
    // Answers the title question, then quits at the main menu.
    std::string finish() {
        EXPECT_TRUE(t->waitForText("Esc to quit:")) << t->screenText();
        t->key(VTERM_KEY_ESCAPE);
        EXPECT_EQ(t->waitForExit(), 0) << t->errorOutput();
        return ws.read("out.prn");
    }
};

// Six lines of 5 bytes, from " 1 \r\n" to " 6 \r\n": 30 bytes.
std::string numbers() {
    std::string out;
    for (char n = '1'; n <= '6'; ++n)
        out += std::string(" ") + n + " \r\n";
    return out;
}

TEST(TitleE2E, ScreenAsTheUserSeesIt) {
    TitleRun r;
    ASSERT_TRUE(r.t->waitForText("press A to align.")) << r.t->screenText();
    EXPECT_EQ(r.t->rowText(1).substr(32, 11), "Tagwell 2.0");
    EXPECT_EQ(r.t->rowText(8).substr(21, 36), "Using the configuration file for the");
    std::string name = "Epson FX/LX 9-pin (ESC/P)"; // 25 characters: column 40 - 12
    EXPECT_EQ(r.t->rowText(10).substr(27, name.size()), name);
    EXPECT_EQ(r.t->rowText(13).substr(11, 16), "TO ALIGN LABELS:");
    // The text may arrive before the cursor's move to the answer field.
    auto atAnswer = [&] { return r.t->cursor() == Position{15, 66}; };
    EXPECT_TRUE(r.t->waitUntil(atAnswer)) << r.t->cursor().row << "," << r.t->cursor().col;
}

// Many terminals open at 80x24: one resize to a size that fits shows the
// title screen, with no second resize needed.
TEST(TitleE2E, AppearsAtTheFirstSizeThatFits) {
    // The resize may come while the program waits or just before: a few
    // tries give both a chance.
    for (int grown : {25, 40, 25, 30, 26, 50}) {
        SCOPED_TRACE(grown);
        Workspace ws;
        ws.writeProfile();
        Launch l = tagwell(ws);
        l.rows = 24;
        Terminal t(l);
        ASSERT_TRUE(t.waitForText("80x25")) << t.screenText();
        t.resize(grown, 80);
        ASSERT_TRUE(t.waitForText("press A to align.")) << t.screenText();
        t.key(VTERM_KEY_ENTER);
        ASSERT_TRUE(t.waitForText("Esc to quit:")) << t.screenText();
        t.key(VTERM_KEY_ESCAPE);
        EXPECT_EQ(t.waitForExit(), 0) << t.errorOutput();
    }
}

TEST(TitleE2E, AlignmentBytes) {
    const std::string empty = "\r\n";
    // 30 bytes of numbers and five empty lines make 40. Answering 3 feeds three more lines, 6
    // bytes, for 46; answering 0 adds nothing.
    const std::string fed = numbers() + empty + empty + empty + empty + empty;
    struct Case {
        const char* first;
        const char* second; // nullptr: the question must not come
        std::string bytes;
    } cases[] = {
        {"A\r", "3\r", fed + empty + empty + empty}, // 46 bytes
        {"a\r", "0\r", fed},
        {"N\r", nullptr, ""},
        {"\r", nullptr, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.first);
        TitleRun r;
        ASSERT_TRUE(r.t->waitForText("press A to align.")) << r.t->screenText();
        r.t->type(c.first);
        // Without a second answer, finish is the check: it waits for the main menu, which would
        // not come if the question were still open.
        if (c.second) {
            ASSERT_TRUE(r.t->waitForText("What number appears at the top of the label? "))
                << r.t->screenText();
            EXPECT_EQ(r.ws.read("out.prn"), fed); // printed before the question
            r.t->type(c.second);
        }
        EXPECT_EQ(r.finish(), c.bytes);
    }
}

TEST(TitleE2E, HelpAndVersionTouchNeitherTerminalNorDevice) {
    for (const char* arg : {"--help", "--version"}) {
        Workspace ws; // no profile here: a normal start would fail
        Terminal t(tagwell(ws, {arg}));
        EXPECT_TRUE(
            t.waitForText(std::string_view(arg) == "--help" ? "Usage: tagwell" : "tagwell 2."))
            << t.screenText();
        EXPECT_EQ(t.waitForExit(), 0);
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
        EXPECT_FALSE(ws.exists("LPT1:"));
    }
}

} // namespace
} // namespace tagwell::e2e

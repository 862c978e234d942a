// The lock indicator and the tones on the console: lock flags set as the
// keyboard sets them, tones as the program asks the console for them.
#include "vt_steps.h"

#include <gtest/gtest.h>

#include <linux/kd.h>

#include <string>
#include <thread>
#include <vector>

namespace tagwell::vt {
namespace {

constexpr std::uint8_t kBlock = 219;

// The text and attribute of row 7 from col on, for as many cells as text has.
::testing::AssertionResult rowSevenShows(Vt& vt, int col, const std::string& text,
                                         std::uint8_t attribute) {
    auto matches = [&](const VtScreen& s) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (s.cell(7, col + static_cast<int>(i)) !=
                VtCell{static_cast<std::uint8_t>(text[i]), attribute})
                return false;
        return true;
    };
    if (vt.waitUntil(matches)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row 7 from column " << col << " is not \"" << text << "\":\n"
           << vt.screen().dump();
}

// The last tone played, once there are `count` of them.
VtTone toneNumber(Vt& vt, std::size_t count) {
    for (int tries = 0; tries < 500 && vt.tones().size() < count; ++tries)
        std::this_thread::sleep_for(10ms);
    std::vector<VtTone> tones = vt.tones();
    return tones.size() >= count ? tones[count - 1] : VtTone{};
}

TEST_F(VtTest, LockIndicatorFollowsTheLockFlagsWithTheLockTone) {
    Workspace ws;
    ws.writeProfile(); // 7 on 1: the reverse colours are 1 on 7
    const std::uint8_t reverse = attr(1, 7);
    vt().setLocks(0);
    vt().start(tagwell(ws, true));
    ASSERT_TRUE(vt().shows("press A to align. "));
    EXPECT_EQ(toneNumber(vt(), 1), VtTone::of(80, 22)) << "entry tone";
    VtScreen field = vt().screen();

    const std::string blocks(4, static_cast<char>(kBlock));
    struct Case {
        int flags;
        std::string shown;
        int hertz;
    };
    const Case cases[] = {
        {K_CAPSLOCK, "CAP" + blocks, 464},
        {K_NUMLOCK, blocks + "NUM", 432},
        {K_CAPSLOCK | K_NUMLOCK, "CAP" + std::string(1, static_cast<char>(kBlock)) + "NUM", 496},
        {0, std::string(7, static_cast<char>(kBlock)), 400},
    };
    std::size_t tones = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        vt().setLocks(c.flags);
        EXPECT_TRUE(rowSevenShows(vt(), 73, c.shown, reverse));
        EXPECT_EQ(toneNumber(vt(), ++tones), VtTone::of(c.hertz, 22)) << "lock tone";
        VtScreen s = vt().screen();
        EXPECT_EQ(s.cursorRow, field.cursorRow) << "the cursor stays in the field";
        EXPECT_EQ(s.cursorCol, field.cursorCol);
    }

    // Alt+K as the console sends it: Esc and the letter at once.
    vt().type(consoleBytes("<a-k>"));
    EXPECT_TRUE(rowSevenShows(vt(), 69, "KAP", reverse));
    EXPECT_EQ(toneNumber(vt(), ++tones), VtTone::of(4000, 2)) << "capitalise tone";
    vt().type(consoleBytes("<a-k>"));
    EXPECT_TRUE(rowSevenShows(vt(), 69, std::string(3, static_cast<char>(kBlock)), reverse));
    EXPECT_EQ(toneNumber(vt(), ++tones), VtTone::of(4000, 2));
}

} // namespace
} // namespace tagwell::vt

#include "render/stream_reader.h"

#include "profile/printer_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagwell {
namespace {

using namespace std::string_literals;

std::vector<Placement> placed(const std::string& stream, const PrinterProfile& profile = {}) {
    std::vector<Placement> out;
    StreamReader reader(profile, 100, [&](const Placement& p) { out.push_back(p); });
    reader.feed(stream);
    reader.finish();
    return out;
}

// Where "X" lands after the bytes before it: one row a command that moves
// the head or the paper, or changes the character.
TEST(StreamReader, EachCommandMovesOrShapesTheNextCharacter) {
    struct Row {
        const char* what;
        std::string before;
        double x, y, width;
        std::uint16_t style = 0;
    } rows[] = {
        {"the first cell", "", 0, 0, 0.1},
        {"after two characters", "AB", 0.2, 0, 0.1},
        {"CR goes back to the margin", "AB\r", 0, 0, 0.1},
        {"LF feeds 1/6 inch", "\n", 0, 1.0 / 6, 0.1},
        {"BS steps back a cell", "AB\b", 0.1, 0, 0.1},
        {"ESC 0 spaces 1/8 inch",
         "\x1b"
         "0\n",
         0, 1.0 / 8, 0.1},
        {"ESC 3 n spaces n/216 inch", "\x1b\x33\x24\n", 0, 36.0 / 216, 0.1},
        {"ESC J n feeds n/216 at once", "\x1bJ\x48", 0, 72.0 / 216, 0.1},
        {"ESC M is 12 cpi", "\x1bMAB", 2.0 / 12, 0, 1.0 / 12},
        {"SI is condensed", "\x0f", 0, 0, 1.0 / 17.14},
        {"SO is wide for the line", "\x0e", 0, 0, 0.2},
        {"ESC $ places at n/60 inch", "\x1b$\x3c\x00"s, 1.0, 0, 0.1},
        {"ESC E is emphasised",
         "\x1b"
         "E",
         0, 0, 0.1, style::emphasised},
        {"ESC - 1 underlines", "\x1b-\x01", 0, 0, 0.1, style::underline},
        {"ESC @ resets the style",
         "\x1b"
         "E\x1b@",
         0, 0, 0.1},
    };
    for (const Row& r : rows) {
        std::vector<Placement> p = placed(r.before + "X\r\n");
        ASSERT_FALSE(p.empty()) << r.what;
        const Placement& x = p.back();
        EXPECT_EQ(x.byte, 'X') << r.what;
        EXPECT_NEAR(x.x, r.x, 1e-6) << r.what;
        EXPECT_NEAR(x.y, r.y, 1e-6) << r.what;
        EXPECT_NEAR(x.width, r.width, 1e-3) << r.what;
        EXPECT_EQ(x.style, r.style) << r.what;
    }
}

// A row ends at its blank line, also when the line holds a spacing code
// (a row of graphics fed by ESC J sends it again) and when the profile's
// spacing codes are on its label lines.
TEST(StreamReader, ARowEndsAtItsBlankLine) {
    const std::string graphics = "\x1bU\x01\r\x1b*\x01\x02\x00\xff\xff\x1bU\x00\x1bJ\x18\r\x1b"
                                 "2"s;
    const std::string row = "\x1b@\x1b"
                            "2A\r\n"s +
                            graphics + "\r\n";
    // Read as the printer's own commands, and as the profile's codes.
    PrinterProfile epson;
    epson.resetCode = "\x1b@";
    epson.sixLpiCode = "\x1b"
                       "2";
    for (const PrinterProfile& profile : {PrinterProfile{}, epson}) {
        std::vector<Placement> p = placed(row + row + "\x1b@\x1b" + "2B\r\n\r\n", profile);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[0].row, 0);
        EXPECT_EQ(p[1].row, 1);
        EXPECT_EQ(p[2].row, 2);
    }
}

// A stream cut anywhere reads as the whole stream does, however it is fed.
TEST(StreamReader, PiecesReadAsTheWhole) {
    const std::string stream = "\x1b"
                               "0AB\x1b$\x3c\x00"
                               "C\x1bMD\r\nE\r\n\r\nF\r\n"s;
    const std::vector<Placement> whole = placed(stream);
    const PrinterProfile profile; // the reader keeps a reference to it
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        std::vector<Placement> out;
        StreamReader reader(profile, 100, [&](const Placement& p) { out.push_back(p); });
        reader.feed(stream.substr(0, cut));
        reader.feed(stream.substr(cut));
        reader.finish();
        ASSERT_EQ(out.size(), whole.size()) << cut;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].byte, whole[i].byte) << cut;
            EXPECT_DOUBLE_EQ(out[i].x, whole[i].x) << cut;
            EXPECT_DOUBLE_EQ(out[i].y, whole[i].y) << cut;
        }
    }
}

} // namespace
} // namespace tagwell

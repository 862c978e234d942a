#include "profile/printer_profile.h"
#include "profile/profile_options.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace tagwell {
namespace {

constexpr ProfileKey kTestKeys[] = {
    {"Label width", "inches"},
    {"Init", "a code"},
};

ProfileOptions readOptions(const std::string& text) {
    TextReader reader(text);
    return ProfileOptions::read(reader, "p.cfg", kTestKeys);
}

TEST(ProfileOptions, ReadsKeyValueLinesAndWarnsOfTheRest) {
    struct Case {
        const char* text;
        const char* width; // nullptr: not given
        long line;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"", nullptr, 0, {}},
        {"Label width: 4\r\n", "4", 1, {}},
        // Any letter case, blanks around key and value, LF alone, Ctrl+Z.
        {"  label WIDTH :  2.5  \n\x1aLabel width: 9", "2.5", 1, {}},
        {"; a comment\r\n# another\r\n\r\nLabel width: 3\r\n", "3", 4, {}},
        {"Colour: red\r\nLabel width: 3\r\n",
         "3",
         2,
         {"p.cfg, line 1: unknown key \"Colour\"; ignored"}},
        {"just text\r\n", nullptr, 0, {"p.cfg, line 1: not a \"Key: value\" line; ignored"}},
        {"Label width: 3\r\nLabel width: 4\r\n",
         "4",
         2,
         {"p.cfg, line 2: \"Label width\" given again; this line counts, line 1 is ignored"}},
        {"Label width:\r\n", "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProfileOptions o = readOptions(c.text);
        const ProfileOption* w = o.find("Label width");
        ASSERT_EQ(w != nullptr, c.width != nullptr);
        if (w) {
            EXPECT_EQ(w->value, c.width);
            EXPECT_EQ(w->line, c.line);
        }
        EXPECT_EQ(o.warnings(), c.warnings);
    }
}

TEST(ProfileOptions, TypedValuesNameTheFileAndLineWhenWrong) {
    ProfileOptions o = readOptions("\r\nInit: /027\"@\"x\r\nLabel width: 4.25\r\n");
    EXPECT_EQ(o.code("Init"), "\x1b@");
    EXPECT_EQ(o.code("Missing"), "");
    EXPECT_DOUBLE_EQ(o.number("Label width", 3.5, 1, 14), 4.25);
    EXPECT_DOUBLE_EQ(o.number("Missing", 3.5, 1, 14), 3.5);

    struct Bad {
        const char* text;
        const char* key;
        const char* message;
    };
    const Bad bad[] = {
        {"Label width: wide", "Label width",
         "p.cfg, line 1: Label width: \"wide\" is not a number from 1 to 14"},
        {"Label width: 20", "Label width",
         "p.cfg, line 1: Label width: \"20\" is not a number from 1 to 14"},
        {"Init: /300x", "Init", "p.cfg, line 1: Init: control code value 300 is outside 0..255"},
        {"Init: \"ESC", "Init", "p.cfg, line 1: Init: a double quote is not closed"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        ProfileOptions p = readOptions(b.text);
        try {
            if (std::string_view(b.key) == "Init")
                p.code(b.key);
            else
                p.number(b.key, 3.5, 1, 14);
            ADD_FAILURE() << "accepted";
        } catch (const ProfileError& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

// A profile of 78 lines reads as before; what follows line 78 is options.
TEST(ProfileOptions, FollowLine78OfAProfile) {
    const std::string bundled = std::string(TAGWELL_SOURCE_DIR) + "/examples/epson-fx-9pin.cfg";
    std::ifstream in(bundled, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    // Its first 78 lines: the profile as the old readers knew it.
    std::string text = whole.str();
    std::size_t end = 0;
    for (int n = 0; n < 78; ++n)
        end = text.find("\r\n", end) + 2;
    text.resize(end);
    TextReader plain(text);
    PrinterProfile old = parsePrinterProfile(plain, "p.cfg");
    EXPECT_TRUE(old.options.warnings().empty());

    TextReader extended(text + "Nonsense: 1\r\n\x1a");
    PrinterProfile p = parsePrinterProfile(extended, "p.cfg");
    EXPECT_EQ(p.resetCode, old.resetCode);
    EXPECT_EQ(p.styleCodes, old.styleCodes);
    ASSERT_EQ(p.options.warnings().size(), 1u);
    EXPECT_EQ(p.options.warnings()[0], "p.cfg, line 79: unknown key \"Nonsense\"; ignored");
    EXPECT_EQ(profileWarnings(p, "tagwell: "),
              "tagwell: warning: p.cfg, line 79: unknown key \"Nonsense\"; ignored\n");
}

// Every key the program knows is explained in the manual page.
TEST(ProfileOptions, EveryKeyIsInTheManualPage) {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/doc/tagwell.1");
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    auto section = text.find(".SH PROFILE KEYS");
    ASSERT_NE(section, std::string::npos);
    for (const ProfileKey& k : profileKeys())
        EXPECT_NE(text.find(".B \"" + std::string(k.name) + ":\"", section), std::string::npos)
            << k.name;
}

} // namespace
} // namespace tagwell

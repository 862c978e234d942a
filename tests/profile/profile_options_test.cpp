/*
 * Checks how the optional "Key: value" lines of a printer profile are read. Text goes through a
 * TextReader into ProfileOptions::read along with a table of keys, and the result is queried by
 * key entry, not by name. Unknown, malformed and repeated lines become warnings and reading goes
 * on, while a bad value throws ProfileError naming file and line. The first tests use a small
 * table of their own; later ones read through the program's real keys, then a bundled profile
 * file, and compare the key table with the manual page.
 */
#include "profile/printer_profile.h"
#include "profile/profile_options.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tagwell {
namespace {

// The limits stand twice, as numbers to compare with and as the text that messages quote ("from 1
// to 14"). The last number is the default that value() gives when the key is absent.
constexpr NumberKey kWidth{"Label width", "inches", {1, 14, "1", "14"}, 3.5};
constexpr CodeKey kInit{"Init", "a code"};
constexpr const KeyInfo* kTestKeys[] = {&kWidth, &kInit};

// Expected messages start with "p.cfg" because of the name passed here. A bad value leaves this
// function as a ProfileError.
ProfileOptions readOptions(const std::string& text) {
    TextReader reader(text);
    return ProfileOptions::read(reader, "p.cfg", kTestKeys);
}

TEST(ProfileOptions, ReadsKeyValueLinesAndWarnsOfTheRest) {
    struct Case {
        const char* text;
        const char* width; // nullptr: not given
        // Counted from 1 and compared only when the key is found, so the 0 in rows without a width
        // is never looked at.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProfileOptions o = readOptions(c.text);
        const ProfileOption* w = o.find(kWidth);
        // Must stop the test on a mismatch: with an option found but none expected, the comparison
        // below would be made against a null pointer.
        ASSERT_EQ(w != nullptr, c.width != nullptr);
        if (w) {
            EXPECT_EQ(w->value, c.width);
            EXPECT_EQ(w->line, c.line);
        }
        EXPECT_EQ(o.warnings(), c.warnings);
    }
}

TEST(ProfileOptions, TypedValuesNameTheFileAndLineWhenWrong) {
    // /027 is decimal, the byte 0x1b, and the quoted @ stands for itself. The x after the closing
    // quote adds nothing to the code.
    ProfileOptions o = readOptions("\r\nInit: /027\"@\"x\r\nLabel width: 4.25\r\n");
    EXPECT_EQ(o.value(kInit), "\x1b@");
    EXPECT_DOUBLE_EQ(o.value(kWidth), 4.25);
    ProfileOptions none = readOptions("");
    // An absent code key reads as an empty string without throwing; given() is what reports that
    // it was absent.
    EXPECT_EQ(none.value(kInit), "");
    EXPECT_FALSE(none.given(kInit));
    EXPECT_DOUBLE_EQ(none.value(kWidth), 3.5);

    // Every value is checked as the profile is read, the first bad line named.
    const std::pair<const char*, const char*> bad[] = {
        {"Label width: wide", "p.cfg, line 1: Label width: \"wide\" is not a number from 1 to 14"},
        {"Label width: 20", "p.cfg, line 1: Label width: \"20\" is not a number from 1 to 14"},
        {"Label width:", "p.cfg, line 1: Label width: \"\" is not a number from 1 to 14"},
        {"Init: /300x", "p.cfg, line 1: Init: control code value 300 is outside 0..255"},
        {"Init: \"ESC", "p.cfg, line 1: Init: a double quote is not closed"},
        {"Colour: red\r\nInit: /027\r\nLabel width: 0\r\nInit: /300",
         "p.cfg, line 3: Label width: \"0\" is not a number from 1 to 14"},
    };
    for (const auto& [text, message] : bad) {
        SCOPED_TRACE(text);
        try {
            readOptions(text);
            // Reached only when nothing was thrown; the loop then carries on with the next text.
            ADD_FAILURE() << "accepted";
        } catch (const ProfileError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// A reader can only name a key by its entry; an entry left out of the table
// fails at once rather than reading as a key the profile does not give.
TEST(ProfileOptions, AKeyNotInTheTableIsNoMissingKey) {
    // This entry has a default of 0.0, yet value() must still throw: the default serves keys that
    // are in the table.
    constexpr NumberKey stray{"Label Gap", "inches", {0, 9.9, "0", "9.9"}, 0.0};
    ProfileOptions o = readOptions("Label width: 4\r\n");
    EXPECT_THROW(o.find(stray), std::logic_error);
    EXPECT_THROW(o.value(stray), std::logic_error);
    // Of the real table, only through the real table.
    ProfileOptions real;
    // Default-made options know the real table and hold no values, so its key is merely absent.
    // The options in o were read with kTestKeys, where the same key is a stranger and throws.
    EXPECT_FALSE(real.has(profile_key::labelGap));
    EXPECT_THROW(o.has(profile_key::labelGap), std::logic_error);
    // A key without a default is read with given(), never value().
    EXPECT_THROW(real.value(profile_key::labelGap), std::logic_error);
}

// Numbers are read whole, within ranges written as the manual writes them;
// rows at and one past every limit.
TEST(ProfileKeys, NumbersReadWhole) {
    struct Case {
        const NumberKey& key;
        const char* text;
        // A negative number can mark refusal because no row expects a negative value to be
        // accepted; 0 is a real result, as for labelGap.
        double value; // < 0: refused
        const char* message = "";
    };
    // Row pitch is checked in sixths with a little tolerance: 2.1666667 * 6 is 13.0000002 and
    // comes back as 13/6, while 2.17 * 6 is 13.02 and 1.2 * 6 is 7.2, both refused. Fractions
    // belong to that key alone here: 5/2 is refused as a width.
    const Case cases[] = {
        {profile_key::labelWidth, "3.5", 3.5},
        {profile_key::labelWidth, "0.5", 0.5},
        {profile_key::labelWidth, "9.9", 9.9},
        {profile_key::labelWidth, ".5", 0.5},
        {profile_key::labelWidth, "4e0", 4},
        {profile_key::labelWidth, "0.4999", -1, "\"0.4999\" is not a number from 0.5 to 9.9"},
        {profile_key::labelWidth, "9.9000001", -1, "\"9.9000001\" is not a number from 0.5 to 9.9"},
        {profile_key::labelWidth, "3,5", -1, "\"3,5\" is not a number from 0.5 to 9.9"},
        {profile_key::labelWidth, "2 1/2", -1, "\"2 1/2\" is not a number"},
        {profile_key::labelWidth, "5/2", -1, "\"5/2\" is not a number"},
        {profile_key::labelWidth, "3.5 in", -1, "is not a number"},
        {profile_key::labelWidth, "1e400", -1, "is not a number"},
        {profile_key::labelWidth, "", -1, "\"\" is not a number"},
        {profile_key::labelWidth, "NaN", -1, "is not a number"},
        // Row pitch in sixths: decimals or fractions, 2/6 to 13/6.
        {profile_key::rowPitch, "1", 1},
        {profile_key::rowPitch, "1.5", 1.5},
        {profile_key::rowPitch, "4/6", 4 / 6.0},
        {profile_key::rowPitch, "2/6", 2 / 6.0},
        {profile_key::rowPitch, "13/6", 13 / 6.0},
        {profile_key::rowPitch, "2.1666667", 13 / 6.0},
        {profile_key::rowPitch, "1/6", -1,
         "\"1/6\" is not a whole number of 1/6-inch lines from 2/6 to 13/6"},
        {profile_key::rowPitch, "14/6", -1, "from 2/6 to 13/6"},
        {profile_key::rowPitch, "2.17", -1, "from 2/6 to 13/6"},
        {profile_key::rowPitch, "1.2", -1, "\"1.2\" is not a whole number of 1/6-inch lines"},
        {profile_key::rowPitch, "4/0", -1, "is not a whole number"},
        {profile_key::rowPitch, "4/6/6", -1, "is not a whole number"},
        {profile_key::rowPitch, "1 1/2", -1, "is not a whole number"},
        // Whole numbers.
        {profile_key::labelsAcross, "1", 1},
        {profile_key::labelsAcross, "4", 4},
        {profile_key::labelsAcross, "2.0", 2},
        {profile_key::labelsAcross, "0", -1, "\"0\" is not a whole number from 1 to 4"},
        {profile_key::labelsAcross, "5", -1, "\"5\" is not a whole number from 1 to 4"},
        {profile_key::labelsAcross, "2.5", -1, "\"2.5\" is not a whole number from 1 to 4"},
        // A head has 9 or 24 needles and nothing between.
        {profile_key::head, "9", 9},
        {profile_key::head, "24", 24},
        {profile_key::head, "9.5", -1, "\"9.5\" is not 9 or 24"},
        {profile_key::head, "12", -1, "\"12\" is not 9 or 24"},
        {profile_key::head, "8", -1, "\"8\" is not 9 or 24"},
        {profile_key::head, "25", -1, "\"25\" is not 9 or 24"},
        {profile_key::head, "NaN", -1, "\"NaN\" is not 9 or 24"},
        {profile_key::head, "", -1, "\"\" is not 9 or 24"},
        {profile_key::lineLength, "13.6", 13.6},
        {profile_key::labelGap, "0", 0},
        {profile_key::labelGap, "-0.1", -1, "\"-0.1\" is not a number from 0 to 9.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + ": " + c.text);
        Result<double> v = c.key.read(c.text);
        if (c.value >= 0) {
            ASSERT_TRUE(v.ok()) << v.reason();
            EXPECT_DOUBLE_EQ(*v, c.value);
        } else {
            // The streamed value is evaluated only when the assertion fails, that is when v does
            // hold a number.
            ASSERT_FALSE(v.ok()) << *v;
            EXPECT_NE(v.reason().find(c.message), std::string::npos) << v.reason();
        }
    }
}

TEST(ProfileKeys, CodesAndTablesReadAsTheirKeysNeed) {
    EXPECT_EQ(*profile_key::tableSelect.read("/027\"t\"/001"), "\x1bt\x01");
    EXPECT_EQ(*profile_key::tableSelect.read(""), "");
    // The codes are decimal: 42 is the character *, 39 is 0x27, and 76 below is L.
    EXPECT_EQ(*profile_key::bitImage.read("/027/042/039"), "\x1b*\x27");
    EXPECT_EQ(*profile_key::bitImage.read("/027/076"), "\x1bL");
    // An empty code is fine for tableSelect but refused here. /300 fails as a code before any
    // command is looked up, hence the different message.
    const std::pair<const char*, const char*> bad[] = {
        {"/027/042/255", "\"/027/042/255\" is no bit-image mode tagwell knows"},
        {"/027/042/002", "prints no two dots side by side"},
        {"", "\"\" is no bit-image command tagwell knows"},
        {"/027/300", "control code value 300 is outside 0..255"},
    };
    for (const auto& [text, message] : bad) {
        Result<ControlCode> c = profile_key::bitImage.read(text);
        ASSERT_FALSE(c.ok()) << text;
        EXPECT_NE(c.reason().find(message), std::string::npos) << c.reason();
    }
    // The first dereference opens the Result, the arrow then follows what it holds.
    EXPECT_EQ((*profile_key::charTable.read("PC852"))->number(), 852);
    EXPECT_FALSE(profile_key::charTable.read("852x").ok());
}

// A profile of 78 lines reads as before; what follows line 78 is options.
TEST(ProfileOptions, FollowLine78OfAProfile) {
    const std::string bundled = std::string(TAGWELL_SOURCE_DIR) + "/examples/epson-fx-9pin.cfg";
    // Binary mode keeps each CR LF as it is on every platform; the search below relies on finding
    // both characters.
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
    // The search for keys starts at this heading, so a mention earlier in the page does not count.
    // A page that cannot be opened reads as empty and fails at the next check.
    auto section = text.find(".SH PROFILE KEYS");
    ASSERT_NE(section, std::string::npos);
    // An expectation rather than an assertion, so one run lists every key that lacks its entry.
    for (const KeyInfo* k : profileKeys())
        EXPECT_NE(text.find(".B \"" + std::string(k->name) + ":\"", section), std::string::npos)
            << k->name;
}

} // namespace
} // namespace tagwell

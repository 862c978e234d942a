#include "profile/printer_profile.h"
#include "temp_dir.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

using test::TempDir;
using test::writeFile;

// A valid profile: every number alone on its line, CR LF line ends.
std::vector<std::string> profileLines() {
    // Makes 78 lines: 10 for the name, colours and line spacings, 8 pitches of 3 lines, 4 of help
    // and 20 styles of 2. Tests rely on these places: lines[3] holds the colours, lines[11] and
    // lines[12] the first pitch's cpi and code. Adding a line here shifts them and the line
    // numbers expected in messages.
    std::vector<std::string> l;
    l.push_back("  My Printer ");
    l.push_back("free");
    l.push_back("free");
    l.push_back("7,1,15");
    l.push_back("reset");
    l.push_back("/027/064");
    l.push_back("six");
    l.push_back("/027/050");
    l.push_back("eight");
    l.push_back("/027/048");
    const char* cpi[8] = {"10", "12", "17", "5", "0", "0", "0", "15"};
    for (int k = 0; k < 8; ++k) {
        l.push_back("pitch");
        l.push_back(cpi[k]);
        l.push_back("/" + std::string(k < 9 ? "00" : "0") + std::to_string(k + 1));
    }
    l.push_back("help");
    l.push_back(" help |one| ");
    l.push_back("help two");
    l.push_back("|three|");
    for (int j = 0; j < 20; ++j) {
        l.push_back("style");
        // The x after the closing quote is outside the quotes and has no slash, so the code
        // decodes to the letter alone.
        l.push_back("\"" + std::string(1, static_cast<char>('A' + j)) + "\"x");
    }
    return l;
}

std::string join(const std::vector<std::string>& lines, const std::string& end = "\r\n",
                 bool lastEnd = true) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || lastEnd) out += end;
    }
    return out;
}

PrinterProfile parse(const std::string& text) {
    // The name given here is what the error messages begin with; no file of that name is opened.
    TextReader r(text);
    return parsePrinterProfile(r, "tagwell.cfg");
}

TEST(ControlCode, Decoding) {
    // A slash begins a decimal byte value, quoted text is taken as it stands, slashes and blanks
    // included, and other text is dropped. A slash before letters gives a zero byte, but a slash
    // at the end of the line gives nothing. The zero byte is built with a count because the
    // literal "\0" would compare as an empty string.
    struct Case {
        std::string line;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"/001/002", "\x01\x02"},
        {"/001\"AB\"/003", "\x01"
                           "AB\x03"},
        {"Pitch /015", "\x0f"},
        {"/15", "\x0f"},
        {"/ABC", std::string(1, '\0')},
        {"/", ""},
        {"x", ""},
        {"/001\"x/y\"/002", "\x01x/y\x02"},
        {"/001/", "\x01"},
        {"/255", "\xff"},
        {"/1.5", "\x02"}, // rounded half to even
        {"/2.5", "\x02"},
        {"\"\"", ""},
        {"\" a \"", " a "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeControlCode(c.line).value(), c.bytes) << c.line;
}

TEST(ControlCode, ValuesOutsideAByteAndUnclosedQuotesAreRejected) {
    for (const char* bad : {"/256", "/999", "/-01", "/001\"abc", "\"x"})
        EXPECT_FALSE(decodeControlCode(bad)) << bad;
}

TEST(PrinterProfile, LoadsEveryField) {
    auto p = parse(join(profileLines()));
    EXPECT_EQ(p.printerName, "  My Printer ");
    EXPECT_EQ(p.normalFg, 7);
    EXPECT_EQ(p.normalBg, 1);
    EXPECT_EQ(p.highlightFg, 15);
    EXPECT_EQ(p.resetCode, "\x1b@");
    // The literal is split because 2 is a hex digit and would otherwise be taken into the \x
    // escape.
    EXPECT_EQ(p.sixLpiCode, "\x1b"
                            "2");
    EXPECT_EQ(p.eightLpiCode, "\x1b"
                              "0");
    EXPECT_EQ(p.pitches[0].cpi, 10.0f);
    EXPECT_EQ(p.pitches[0].selectCode, "\x01");
    EXPECT_EQ(p.pitches[7].selectCode, "\x08");
    EXPECT_EQ(p.helpLines[0], " help |one| ");
    EXPECT_EQ(p.helpLines[2], "|three|");
    EXPECT_EQ(p.styleCodes[0], "A");
    EXPECT_EQ(p.styleCodes[19], "T");
    // charsPerLine rounds halves to even; cpi 0 and numbers outside 1..8 give 0.
    EXPECT_EQ(p.charsPerLine(1), 35);
    EXPECT_EQ(p.charsPerLine(2), 42);
    EXPECT_EQ(p.charsPerLine(3), 60); // 59.5
    EXPECT_EQ(p.charsPerLine(4), 18); // 17.5
    EXPECT_EQ(p.charsPerLine(5), 0);
    EXPECT_EQ(p.charsPerLine(8), 52); // 52.5
    EXPECT_EQ(p.charsPerLine(0), 0);
    EXPECT_EQ(p.charsPerLine(9), 0);
}

// A pitch below 1 cpi still has characters where its label is wide enough
// for them; only a cpi of 0 or less has none.
TEST(PrinterProfile, CharsPerLineOfSmallPitches) {
    struct Case {
        float cpi;
        // The width times the cpi, rounded: 0.5 gives 1.75 and so 2, 0.2 gives 0.7 and so 1, 0.1
        // gives 0.35 and so 0. At 1 cpi the half in 3.5 goes to the even 4.
        int chars; // on a label 3.5 inches wide
    } cases[] = {{0.5f, 2}, {0.2f, 1}, {0.1f, 0}, {0.0f, 0}, {-1.0f, 0}, {1.0f, 4}, {10.0f, 35}};
    for (const auto& c : cases) {
        PrinterProfile p;
        p.pitches[0].cpi = c.cpi;
        EXPECT_EQ(p.charsPerLine(1), c.chars) << c.cpi;
    }
}

TEST(PrinterProfile, LineEndVariantsLoadAlike) {
    auto expected = parse(join(profileLines()));
    // Three variants: no line end after the last line, LF alone, and a 0x1A byte that ends the
    // text, so that what follows it is not read.
    for (const auto& text : {join(profileLines(), "\r\n", false), join(profileLines(), "\n"),
                             join(profileLines(), "\r\n") + "\x1a"
                                                            "trailing junk"}) {
        auto p = parse(text);
        EXPECT_EQ(p.printerName, expected.printerName);
        EXPECT_EQ(p.styleCodes[19], expected.styleCodes[19]);
        EXPECT_EQ(p.pitches[7].cpi, expected.pitches[7].cpi);
    }
}

TEST(PrinterProfile, NumberLayoutShiftsLikeTheReader) {
    auto lines = profileLines();
    lines[3] = "7 1 15";
    EXPECT_EQ(parse(join(lines)).highlightFg, 15);
    // A word after the colours is read as line 5, so every later line shifts:
    // the old line 5 text "reset" becomes the reset code line (empty code).
    lines[3] = "7 1 15 word";
    // The extra word already counts as a line, so dropping the last one keeps the count at 78. The
    // reset code is now read from "reset", which has neither slash nor quotes and decodes to
    // nothing.
    lines.pop_back();
    auto p = parse(join(lines));
    EXPECT_EQ(p.resetCode, "");
    EXPECT_EQ(p.sixLpiCode, ""); // "six"
    EXPECT_EQ(p.printerName, "  My Printer ");
    // A pitch line of the form number, comma, code gives the same result.
    lines = profileLines();
    // The number ends at the comma and the rest of the line is read as the code, so the separate
    // code line after it has to go.
    lines[11] = "10,/009";
    lines.erase(lines.begin() + 12);
    lines.push_back("/000");
    p = parse(join(lines));
    EXPECT_EQ(p.pitches[0].cpi, 10.0f);
    EXPECT_EQ(p.pitches[0].selectCode, "\x09");
}

TEST(PrinterProfile, FailuresNameTheLine) {
    auto lines = profileLines();
    lines.pop_back(); // 77 lines
    try {
        parse(join(lines));
        FAIL();
    } catch (const ProfileError& e) {
        EXPECT_NE(std::string(e.what()).find("tagwell.cfg, line 78"), std::string::npos)
            << e.what();
    }
    lines = profileLines();
    lines[7] = "/999";
    try {
        parse(join(lines));
        FAIL();
    } catch (const ProfileError& e) {
        EXPECT_NE(std::string(e.what()).find("line 8"), std::string::npos) << e.what();
    }
    lines = profileLines();
    // One above the highlight colour 15 that the valid profile loads with.
    lines[3] = "7,1,16";
    EXPECT_THROW(parse(join(lines)), ProfileError);
    lines = profileLines();
    lines[11] = "1e9";
    EXPECT_THROW(parse(join(lines)), ProfileError);
    EXPECT_THROW(parse(""), ProfileError);
    EXPECT_THROW(parse(std::string(1 << 20, 'x')), ProfileError); // one megabyte line
    // A fixed byte pattern, so a failure repeats. As 7919 is odd, each run of 256 steps passes
    // through all 256 byte values, and the 4096 steps do so 16 times. Such input has to end in a
    // ProfileError, not in another exception.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary.push_back(static_cast<char>((i * 7919) & 0xff));
    EXPECT_THROW(parse(binary), ProfileError);
}

TEST(PrinterProfile, AFileThatCannotBeReadIsNotTakenForAShortOne) {
    try {
        // On Linux this file opens, but reading it from address 0 fails. The exact message tells
        // that failure from the one for a file with too few lines.
        loadPrinterProfile("/proc/self/mem");
        FAIL();
    } catch (const ProfileError& e) {
        EXPECT_EQ(std::string(e.what()), "/proc/self/mem, line 1: the file cannot be read");
    }
}

TEST(PrinterProfile, FoundInTheCurrentDirectoryWithoutRegardToCase) {
    TempDir dir;
    // This load has to fail before the file is written; otherwise the success below could come
    // from some other profile. The name is then written in capitals to show that case does not
    // matter.
    EXPECT_THROW(loadPrinterProfile(), ProfileError);
    writeFile("TAGWELL.CFG", join(profileLines()));
    EXPECT_EQ(loadPrinterProfile().printerName, "  My Printer ");
}

TEST(PrinterProfile, BundledSampleLoads) {
    auto p = loadPrinterProfile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                "examples/epson-fx-9pin.cfg");
    EXPECT_EQ(p.resetCode, "\x1b@");
    EXPECT_EQ(p.charsPerLine(1), 35);
    EXPECT_EQ(p.charsPerLine(3), 60);
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

TEST(PrinterProfile, CharacterTableAndItsSelection) {
    struct Case {
        std::vector<std::string> extra;
        int table;
        std::string select;
        std::string error; // empty: read
    } cases[] = {
        {{}, 437, "", ""},
        {{"Character table: 852", "Table select: /027\"t\"/001"}, 852, "\x1bt\x01", ""},
        {{"character TABLE:  PC866 "}, 866, "", ""}, // set by the printer's switches
        {{"Character table: cp737"}, 737, "", ""},
        {{"Character table: 1252"},
         0,
         "",
         "tagwell.cfg, line 79: Character table: \"1252\" is not a table tagwell knows (437 737 "
         "850 852 858 860 863 865 866)"},
        {{"Character table: Latin"}, 0, "", "not a table tagwell knows"},
        {{"Table select: /027\"t\"/001"}, 0, "", "names no table"},
        {{"Character table: 852", "Table select: /300"}, 0, "", "line 80: Table select:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = profileLines();
        lines.insert(lines.end(), c.extra.begin(), c.extra.end());
        if (!c.error.empty()) {
            try {
                parse(join(lines));
                // Unlike FAIL, this does not leave the test, so the remaining cases still run.
                ADD_FAILURE() << "read: " << c.extra[0];
            } catch (const ProfileError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            continue;
        }
        PrinterProfile p = parse(join(lines));
        EXPECT_EQ(p.charTable->number(), c.table);
        EXPECT_EQ(p.tableSelectCode, c.select);
        // The select code follows the reset code; without one the sequence is the bare reset.
        EXPECT_EQ(p.resetSequence(), "\x1b@" + c.select);
    }
}

} // namespace
} // namespace tagwell

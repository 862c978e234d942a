// The profiles, labels and merge file shipped in examples/, checked against
// the printers' command references and the file formats.
#include "label/label_design.h"
#include "label/label_file.h"
#include "label/line_geometry.h"
#include "print/merge_source.h"
#include "profile/bit_image.h"
#include "profile/printer_profile.h"
#include "temp_dir.h"
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace tagwell {
namespace {

// Checks shipped example files against expectations written out by hand. Each profile test states
// its printer's codes in manual notation and hands them to one shared checker, which tests the raw
// file's layout first, then loads the profile and compares it with the expected bytes. The label
// test reads each label, writes it back to the same bytes and measures its text, and a merge
// file's lines, against the 9-pin profile's pitches. The last test compares two profiles with the
// LQ profile they vary. The tests share only this path, so they can run in any order.
const std::filesystem::path kExamples = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";

// Bytes as the printer manuals write them: "ESC W 1" is 27, 'W', 1. Control
// characters by name, numbers as byte values, '2' the character 2, and any
// other single character as itself.
std::string bytes(const std::string& notation) {
    // Names of more than one letter must be listed here, or the token reaches the failure branch
    // below.
    static const std::map<std::string, char> names = {{"NUL", 0},  {"SO", 14},  {"SI", 15},
                                                      {"DC2", 18}, {"DC4", 20}, {"ESC", 27}};
    std::string out;
    std::istringstream in(notation);
    std::string token;
    while (in >> token) {
        // The order of the branches settles what a token means: "ESC A 12 ESC '2'" gives 27, 65,
        // 12, 27, 50, because the quoted 2 is taken as a character before the digit test can see
        // it. Looking at token[0] is valid because a successful >> never yields an empty token.
        if (auto n = names.find(token); n != names.end())
            out += n->second;
        else if (token.size() == 3 && token.front() == '\'' && token.back() == '\'')
            out += token[1];
        else if (token[0] >= '0' && token[0] <= '9')
            out += static_cast<char>(std::stoi(token));
        else if (token.size() == 1)
            out += token[0];
        else
            ADD_FAILURE() << "unknown token " << token << " in " << notation;
    }
    // Empty notation gives an empty string, which is how the tables below say that a printer has
    // no such code. A 0 byte is kept as part of the string and counts in comparisons.
    return out;
}

struct Pitch {
    float cpi;
    std::string code;
};

// The tests fill this by position in braces, so a field added or moved here changes what the
// values in those tables mean.
struct Expected {
    const char* file;
    std::string reset, sixLpi, eightLpi;
    // In the order of the profile's own pitch table: index 0 is compared with pitch 1.
    std::array<Pitch, 8> pitches;
    std::map<char, std::string> styles; // letters not listed have no code
    std::string bitImage = {};          // empty: no graphics
    // Compared only when bitImage is not empty.
    int head = 9;
};

// 78 lines and the optional key lines (comments between them not counted),
// each ended by CR LF, nothing after the last, no end-of-file byte.
void checkLayout(const std::string& file, std::size_t optional) {
    std::size_t lines = 0, comments = 0;
    bool lineStart = true;
    for (std::size_t i = 0; i < file.size(); ++i) {
        // A leading ';' counts as a comment only once 78 lines have ended; before that it is taken
        // as the content of a fixed line.
        if (lineStart && lines >= 78 && file[i] == ';') ++comments;
        lineStart = false;
        if (file[i] == '\r') {
            // A failed ASSERT leaves only this function, so the caller still goes on to load the
            // profile.
            ASSERT_TRUE(i + 1 < file.size() && file[i + 1] == '\n') << "CR without LF, byte " << i;
            // Stepping over the LF here means that the branch below meets an LF only when no CR
            // came before it.
            ++lines, ++i;
            lineStart = true;
        } else {
            ASSERT_NE(file[i], '\n') << "LF without CR, byte " << i;
            ASSERT_NE(file[i], '\x1a');
        }
    }
    // With both optional key lines and three comments among them, 83 line ends less 3 gives 80,
    // which is 78 + 2.
    EXPECT_EQ(lines - comments, 78u + optional);
    // Lines are counted at their CR LF, so an unfinished last line would not show in the count
    // above.
    EXPECT_TRUE(file.ends_with("\r\n"));
}

void checkProfile(const Expected& e) {
    SCOPED_TRACE(e.file);
    // The two optional lines belong to profiles with graphics: one without a bit image command
    // must have exactly 78 lines.
    checkLayout(test::readFile(kExamples / e.file), e.bitImage.empty() ? 0 : 2);
    PrinterProfile p = loadPrinterProfile(kExamples / e.file);
    EXPECT_TRUE(p.options.warnings().empty());
    auto mode = bitImageMode(p);
    // Checked both ways: a profile expected to have no graphics must not yield a mode.
    EXPECT_EQ(mode.ok(), !e.bitImage.empty());
    if (mode) {
        EXPECT_EQ(mode->command, bytes(e.bitImage));
        EXPECT_EQ(mode->head, e.head);
        // The lines say what the command family implies.
        PrinterProfile implied = p;
        // Default options on a copy make bitImageMode work from the rest of the profile, so the
        // result can be compared with what the file's own lines gave.
        implied.options = ProfileOptions();
        auto same = bitImageMode(implied);
        ASSERT_TRUE(same.ok());
        EXPECT_EQ(same->command, mode->command);
        EXPECT_EQ(same->head, mode->head);
    }
    EXPECT_FALSE(p.printerName.empty());
    // The '|' characters do not count towards the width: a help line of 84 characters with 4 bars
    // comes to 80 and passes.
    for (const auto& help : p.helpLines)
        EXPECT_LE(help.size() - static_cast<std::size_t>(std::count(help.begin(), help.end(), '|')),
                  80u)
            << help;

    EXPECT_EQ(p.resetCode, bytes(e.reset));
    EXPECT_EQ(p.sixLpiCode, bytes(e.sixLpi));
    EXPECT_EQ(p.eightLpiCode, bytes(e.eightLpi));
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(p.pitches[k].cpi, e.pitches[k].cpi) << "pitch " << k + 1;
        EXPECT_EQ(p.pitches[k].selectCode, bytes(e.pitches[k].code)) << "pitch " << k + 1;
        // Fitting moves on through the table, so no pitch may be left at 0 characters.
        EXPECT_GT(p.charsPerLine(static_cast<long>(k + 1)), 0) << "pitch " << k + 1;
    }
    // styleCodes runs parallel to kStyleLetters. A letter missing from the expected map must have
    // an empty code, so a code added to a profile has to be added to its test as well.
    for (std::size_t j = 0; j < 20; ++j) {
        auto style = e.styles.find(kStyleLetters[j]);
        EXPECT_EQ(p.styleCodes[j], style == e.styles.end() ? "" : bytes(style->second))
            << "style " << kStyleLetters[j];
    }
}

TEST(BundledProfiles, EpsonFx9Pin) {
    // The double-width pitches are half of the first four: 17.16 becomes 8.58, and 20 becomes 10.
    // Pitch 8 therefore has the same cpi as pitch 1 but a different code.
    checkProfile({"epson-fx-9pin.cfg",
                  "ESC @",
                  "ESC '2'",
                  "ESC '0'",
                  {{{10, "ESC P"},
                    {12, "ESC M"},
                    {17.16f, "ESC P SI"},
                    {20, "ESC M SI"},
                    {5, "ESC P ESC W 1"},
                    {6, "ESC M ESC W 1"},
                    {8.58f, "ESC P SI ESC W 1"},
                    {10, "ESC M SI ESC W 1"}}},
                  {{'A', "ESC E"},
                   {'B', "ESC G"},
                   {'C', "ESC '4'"},
                   {'D', "ESC - 1"},
                   {'E', "ESC w 1"},
                   {'F', "ESC S 0"},
                   {'G', "ESC S 1"},
                   {'H', "SO"},
                   {'I', "ESC p 1"},
                   {'J', "ESC x 1"},
                   {'K', "ESC x 0"},
                   {'L', "ESC k 0"},
                   {'M', "ESC k 1"},
                   {'N', "ESC U 1"},
                   {'O', "ESC E ESC G"},
                   {'P', "ESC E ESC - 1"}},
                  "ESC * 1",
                  9});
}

TEST(BundledProfiles, EpsonLq24Pin) {
    // Here 15 cpi takes the third place, so the later pitches sit one place further on than in the
    // 9-pin table and the double width of 20 cpi drops out. All twenty style letters have a code.
    checkProfile({"epson-lq-24pin.cfg",
                  "ESC @",
                  "ESC '2'",
                  "ESC '0'",
                  {{{10, "ESC P"},
                    {12, "ESC M"},
                    {15, "ESC g"},
                    {17.14f, "ESC P SI"},
                    {20, "ESC M SI"},
                    {5, "ESC P ESC W 1"},
                    {6, "ESC M ESC W 1"},
                    {8.57f, "ESC P SI ESC W 1"}}},
                  {{'A', "ESC E"},   {'B', "ESC G"},   {'C', "ESC '4'"},     {'D', "ESC - 1"},
                   {'E', "ESC w 1"}, {'F', "ESC S 0"}, {'G', "ESC S 1"},     {'H', "SO"},
                   {'I', "ESC p 1"}, {'J', "ESC x 1"}, {'K', "ESC x 0"},     {'L', "ESC k 0"},
                   {'M', "ESC k 1"}, {'N', "ESC U 1"}, {'O', "ESC E ESC G"}, {'P', "ESC E ESC - 1"},
                   {'Q', "ESC k 2"}, {'R', "ESC k 3"}, {'S', "ESC k 4"},     {'T', "ESC q 1"}},
                  "ESC * 39",
                  24});
}

// C, E, I, L, M, S and T are not listed, so their codes must be empty. The same letter can stand
// for another code than on the Epson profiles: Q is ESC _ 1 here and ESC k 2 on the LQ.
TEST(BundledProfiles, IbmProprinter) {
    // No ESC @: the reset ends every mode a line can switch on, and each pitch
    // ends condensed (DC2) and double width (ESC W 0) itself.
    checkProfile({"ibm-proprinter.cfg",
                  "DC2 ESC W 0 DC4 ESC F ESC H ESC - 0 ESC _ 0 ESC T ESC U 0 ESC I 0",
                  "ESC A 12 ESC '2'",
                  "ESC '0'",
                  {{{10, "DC2 ESC W 0"},
                    {12, "DC2 ESC : ESC W 0"},
                    {17.1f, "DC2 SI ESC W 0"},
                    {20, "DC2 ESC : SI ESC W 0"},
                    {5, "DC2 ESC W 1"},
                    {6, "DC2 ESC : ESC W 1"},
                    {8.55f, "DC2 SI ESC W 1"},
                    {10, "DC2 ESC : SI ESC W 1"}}},
                  {{'A', "ESC E"},
                   {'B', "ESC G"},
                   {'D', "ESC - 1"},
                   {'F', "ESC S 0"},
                   {'G', "ESC S 1"},
                   {'H', "SO"},
                   {'J', "ESC I 2"},
                   {'K', "ESC I 0"},
                   {'N', "ESC U 1"},
                   {'O', "ESC E ESC G"},
                   {'P', "ESC E ESC - 1"},
                   {'Q', "ESC _ 1"},
                   {'R', "ESC G ESC - 1"}},
                  "ESC L",
                  9});
}

TEST(BundledProfiles, PlainHasNoCodesAndOnePitch) {
    Expected e{"plain.cfg", "", "", "", {}, {}};
    // All eight entries need a real pitch, since a cpi left at 0 would not match the profile.
    e.pitches.fill({10, ""});
    checkProfile(e);
}

// Every example label reads back to its own bytes, every text fits its pitch
// on the 9-pin profile, and the mailing label's records fit the lines they fill.
TEST(BundledLabels, ReadBackAndFitTheirPitches) {
    PrinterProfile nine = loadPrinterProfile(kExamples / "epson-fx-9pin.cfg");
    struct Case {
        const char* file;
        int lineCount;
    } cases[] = {{"ADDRESS.LBL", 5}, {"ASSET.LBL", 6}, {"ASSETBAR.LBL", 6}, {"MAILING.LBL", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string file = test::readFile(kExamples / c.file);
        TextReader reader(file);
        LabelDesign design;
        ASSERT_TRUE(readLabelText(reader, design));
        // Nothing may follow the label in its file.
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(design.lineCount, c.lineCount);
        EXPECT_EQ(labelFileBytes(design), file);
        // Label lines count from 1. The length is that of the stored text, so a serial field such
        // as |0001| counts as 6 characters, bars included.
        for (int i = 1; i <= design.lineCount; ++i)
            EXPECT_LE(static_cast<int>(design.line(i).text.size()),
                      charsPerLine(design.line(i), nine))
                << "line " << i;
    }

    auto asset = test::readFile(kExamples / "ASSET.LBL");
    EXPECT_NE(asset.find("|0001|"), std::string::npos);

    TextReader reader(test::readFile(kExamples / "MAILING.LBL"));
    LabelDesign mailing;
    ASSERT_TRUE(readLabelText(reader, mailing));
    MergeDirective merge = findMergeDirective(mailing);
    EXPECT_EQ(merge.fileName, "NAMES.TXT");
    EXPECT_FALSE(merge.readsCount);
    // The loop below relies on both values: it steps through records by 3 and starts from the
    // directive's line.
    ASSERT_EQ(merge.linesPerRecord, 3);
    ASSERT_EQ(merge.directiveLine, 2);

    std::string names = test::readFile(kExamples / merge.fileName);
    EXPECT_TRUE(names.ends_with("\r\n"));
    EXPECT_EQ(std::count(names.begin(), names.end(), '\n'),
              std::count(names.begin(), names.end(), '\r'));
    TextReader records(names);
    int lines = 0;
    while (!records.atEnd()) {
        auto line = records.readLine();
        ASSERT_TRUE(line);
        const LabelLine& target = mailing.line(merge.directiveLine + lines % 3);
        EXPECT_LE(static_cast<int>(line->size()), charsPerLine(target, nine)) << *line;
        ++lines;
    }
    // At least two records, and below, no record cut short.
    EXPECT_GE(lines, 6);
    EXPECT_EQ(lines % 3, 0);
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

// The Central European and Cyrillic profiles are the LQ profile printing in
// its table, selected into slot 1 after every reset.
TEST(BundledProfiles, EpsonLqInItsTables) {
    const PrinterProfile lq = loadPrinterProfile(kExamples / "epson-lq-24pin.cfg");
    EXPECT_TRUE(lq.charTable->isDos());
    struct Case {
        const char* file;
        int table;
        char slotTable;
    } cases[] = {{"epson-lq-852.cfg", 852, 10}, {"epson-lq-866.cfg", 866, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PrinterProfile p = loadPrinterProfile(kExamples / c.file);
        EXPECT_TRUE(p.options.warnings().empty());
        EXPECT_EQ(p.charTable->number(), c.table);
        // The explicit lengths 6 and 4 keep the zero bytes, at which a plain C string would end.
        // For table 852 the whole code is 27, '(', 't', 3, 0, 1, 10, 0, 27, 't', 1.
        EXPECT_EQ(p.tableSelectCode, std::string("\x1b(t\x03\x00\x01", 6) + c.slotTable +
                                         std::string("\x00\x1bt\x01", 4));
        // The reset code stays equal to the LQ profile's, so the table selection must be held
        // apart from it, in tableSelectCode.
        EXPECT_EQ(p.resetCode, lq.resetCode);
        EXPECT_EQ(p.pitches[0].selectCode, lq.pitches[0].selectCode);
        EXPECT_EQ(p.styleCodes, lq.styleCodes);
    }
}

} // namespace
} // namespace tagwell

#include "label/barcode_kind.h"
#include "label/label_design.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/barcode_symbol.h"
#include "print/escp_encoder.h"
#include "print/run_rows.h"
#include "profile/bit_image.h"
#include "profile/printer_profile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tagwell {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples";

PrinterProfile bundled(const char* name) {
    return loadPrinterProfile(kExamples / name);
}

TEST(BarcodeData, SerialFieldIsZeroPaddedToItsWidthAndNeverCut) {
    struct Case {
        const char* text;
        std::optional<WideInt> value;
        const char* data; // null: refused
    } cases[] = {
        {"|0001|", 1, "0001"},
        {"|0001|", 42, "0042"},
        {"NPL-|00001|", 7, "NPL-00007"},
        {"  A |01| B  ", 5, "A 05 B"},
        {"|001|", -3, "-03"},
        {"|0001|", 9999, "9999"},
        {"|0001|", 10000, nullptr},
        {"|1|", -1, nullptr},
        {"PLAIN TEXT ", std::nullopt, "PLAIN TEXT"},
        {"A|B", 3, "A|B"},
        {"|000000000000000000000000001|", WideInt::parse("1234567890123456789012345"),
         "001234567890123456789012345"},
        {"|00000000000000000000001|", WideInt::parse("-1234567890123456789012"),
         "-1234567890123456789012"},
        {"|000000000000000000000001|", WideInt::parse("1234567890123456789012345"), nullptr},
    };
    for (const Case& c : cases) {
        auto data = barcodeData(c.text, c.value);
        if (!c.data) {
            ASSERT_FALSE(data.ok()) << c.text;
            EXPECT_NE(data.reason().find("wider than its field"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(data.ok()) << c.text << ": " << data.reason();
        EXPECT_EQ(*data, c.data);
    }
}

TEST(BarcodeSymbol, RefusesWhatTheSymbologyCannotCarryNamingTheCharacter) {
    struct Case {
        Symbology symbology;
        const char* data;
        const char* reason; // part of it; null: accepted
    } cases[] = {
        {Symbology::Ean13, "400638133393", nullptr},
        {Symbology::Ean13, "4006381333931", nullptr},
        {Symbology::Ean13, "4006381333932", "check digit of \"4006381333932\" is 2, not 1"},
        {Symbology::Ean13, "40A638133393", "EAN-13 cannot carry \"A\" (character 3 of"},
        {Symbology::Ean13, "4006381", "carries 12 digits, or 13 with the check digit"},
        {Symbology::Ean8, "1234567", nullptr},
        {Symbology::UpcA, "03600029145", nullptr},
        {Symbology::UpcA, "036000291453", "is 3, not 2"},
        {Symbology::Code39, "ABC-12", nullptr},
        {Symbology::Code39, "ABc", "Code 39 cannot carry \"c\" (character 3"},
        {Symbology::Interleaved2of5, "1234", nullptr},
        {Symbology::Interleaved2of5, "12345", "an even number of digits"},
        {Symbology::Code128, "Asset 1", nullptr},
        {Symbology::Code128, "A\x82", "ASCII only: byte 130 (character 2"},
        {Symbology::Code128, "", "no data"},
    };
    BarcodeEncoder encoder;
    BarcodeModules m;
    for (const Case& c : cases) {
        Status s = encoder.encode(c.symbology, c.data, m);
        if (!c.reason) {
            EXPECT_TRUE(s.ok()) << c.data << ": " << s.reason();
            continue;
        }
        ASSERT_FALSE(s.ok()) << c.data;
        EXPECT_NE(s.reason().find(c.reason), std::string::npos) << s.reason();
    }
}

TEST(BarcodeSymbol, ModulesComeFromTheLibrary) {
    BarcodeEncoder encoder;
    BarcodeModules m;
    ASSERT_TRUE(encoder.encode(Symbology::Code128, "0001", m).ok());
    // Start C, 00, 01, check, stop: 11 modules each, the stop 13.
    EXPECT_EQ(m.width, 57);
    ASSERT_GE(m.bars.size(), 3u);
    EXPECT_EQ(m.bars[0], (BarRun{0, 2}));
    EXPECT_EQ(m.bars[1], (BarRun{3, 1}));
    EXPECT_EQ(m.bars[2], (BarRun{6, 3}));
    ASSERT_TRUE(encoder.encode(Symbology::Ean13, "400638133393", m).ok());
    EXPECT_EQ(m.width, 95);
    EXPECT_EQ(m.text, "4006381333931");
}

// The bit-image pieces of a stream, read back as a printer moves the paper:
// steps of 1/1080 inch serve 1/216, 1/180, 1/72 and 1/8 alike.
struct Band {
    long y = 0;            // in 1/1080 inch
    int dotRows = 0;       // the lowest dot row with ink, plus one
    std::vector<bool> ink; // a column has a dot in its top row, from the left margin
    std::size_t image = 0; // the column the image begins at
    bool oneWay = false;   // printed after ESC U 1
};
struct Stream {
    long height = 0; // every move added up
    std::vector<Band> bands;
    bool oneWay = false; // at the end
};

Stream readStream(const std::string& s, const BitImageMode& mode) {
    Stream out;
    const long jStep = mode.head == 24 ? 6 : 5;
    long spacing = 180, pendingA = 0;
    // The head's column: a blank moves it 1/10 inch (the pitch after a
    // reset), an image over its columns; a carriage return brings it back.
    std::size_t head = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        if (at(i) == '\n') out.height += spacing;
        if (at(i) == '\r') head = 0;
        if (at(i) == ' ') head += static_cast<std::size_t>(mode.dpi / 10);
        if (at(i) != 27) continue;
        char c = s[i + 1];
        if (c == '@' || c == 'P' || c == 'M' || c == 'E' || c == 'F' || c == 'G' || c == 'H' ||
            c == 'g' || c == ':' || c == 'T') {
            ++i;
        } else if (c == '2') {
            spacing = pendingA ? pendingA : 180;
            ++i;
        } else if (c == '0') {
            spacing = 135;
            ++i;
        } else if (c == 'A') {
            pendingA = 15L * at(i + 2);
            i += 2;
        } else if (c == 'J') {
            out.height += jStep * at(i + 2);
            i += 2;
        } else if (c == 'U') {
            out.oneWay = at(i + 2) == 1;
            i += 2;
        } else if (s.compare(i, mode.command.size(), mode.command) == 0) {
            std::size_t p = i + mode.command.size();
            std::size_t n = at(p) + 256u * at(p + 1);
            auto per = static_cast<std::size_t>(mode.bytesPerColumn());
            Band band;
            band.y = out.height;
            band.oneWay = out.oneWay;
            band.ink.assign(head, false);
            band.image = head;
            head += n;
            for (std::size_t col = 0; col < n; ++col) {
                const std::size_t base = p + 2 + col * per;
                band.ink.push_back(at(base) & 0x80);
                for (std::size_t d = 0; d < per * 8; ++d)
                    if (at(base + d / 8) & (0x80 >> (d % 8)))
                        band.dotRows = std::max(band.dotRows, static_cast<int>(d) + 1);
            }
            out.bands.push_back(band);
            i = p + 1 + n * per;
        } else {
            i += 2; // a code with one parameter
        }
    }
    return out;
}

// A label design of n lines with a Code 128 barcode on line `at`, the lines
// under it empty as far as `empty`, the others text.
LabelDesign barcodeLabel(int n, int at, int empty, const std::string& styles = "#") {
    LabelDesign d;
    d.lineCount = static_cast<std::int16_t>(n);
    for (int k = 1; k <= n; ++k)
        d.line(k) = {"1", "Y", "", k > at && k <= at + empty ? "" : "LINE " + std::to_string(k)};
    d.line(at) = {"1", "Y", styles, "NPL-|00001|"};
    return d;
}

std::string runBytes(LabelDesign design, const PrinterProfile& profile, std::int16_t count,
                     int across) {
    PrintRun run;
    run.labelCount = count;
    run.across = across;
    return composeRunBytes(design, run, profile, std::nullopt);
}

// Every row is exactly one inch, the bands touch with no white row between
// them, and they print in one direction, on every bundled profile that has
// graphics and every line count (the 24-pin head's half step included).
TEST(BarcodeLine, RowsKeepTheirPitchAndBandsLeaveNoSeam) {
    for (const char* file : {"epson-fx-9pin.cfg", "epson-lq-24pin.cfg", "ibm-proprinter.cfg"}) {
        PrinterProfile profile = bundled(file);
        BitImageMode mode = *bitImageMode(profile);
        const long dot = mode.dots == 24 ? 6 : (mode.head == 24 ? 18 : 15);
        for (int lines = 5; lines <= 7; ++lines)
            for (int at = 1; at < lines; ++at)
                for (int empty = 1; at + empty <= lines; ++empty) {
                    SCOPED_TRACE(std::string(file) + ", " + std::to_string(lines) + " lines, at " +
                                 std::to_string(at) + ", " + std::to_string(empty) + " empty");
                    LabelDesign d = barcodeLabel(lines, at, empty);
                    if (!checkBarcodeLine(d, at, profile).ok()) continue; // under 1/4 inch
                    Stream s = readStream(runBytes(d, profile, 2, 1), mode);
                    EXPECT_EQ(s.height, 2 * 1080);
                    EXPECT_FALSE(s.oneWay);
                    ASSERT_GE(s.bands.size(), 4u);
                    for (const Band& band : s.bands)
                        EXPECT_TRUE(band.oneWay);
                    for (std::size_t b = 1; b < s.bands.size(); ++b) {
                        if (s.bands[b].y / 1080 != s.bands[b - 1].y / 1080) continue; // next row
                        EXPECT_LE(s.bands[b].y - s.bands[b - 1].y, s.bands[b - 1].dotRows * dot)
                            << "band " << b;
                    }
                    // The bars fill at least 1/4 inch.
                    const Band& last = s.bands[s.bands.size() / 2 - 1];
                    EXPECT_GE(last.y - s.bands[0].y + last.dotRows * dot, 1080 / 4 - dot);
                }
    }
}

// The columns of ink read back as bars: X columns a module, each bar one
// column narrower, 10 X of white before the first.
std::vector<BarRun> barsOf(const Band& band, int x, int& firstInk) {
    std::vector<BarRun> bars;
    firstInk = -1;
    for (std::size_t c = 0; c < band.ink.size(); ++c) {
        if (!band.ink[c] || (c > 0 && band.ink[c - 1])) continue;
        std::size_t end = c;
        while (end < band.ink.size() && band.ink[end])
            ++end;
        if (firstInk < 0) firstInk = static_cast<int>(c);
        int from = static_cast<int>(c) - firstInk;
        EXPECT_EQ(from % x, 0);
        EXPECT_EQ((static_cast<int>(end - c) + 1) % x, 0) << "bar at column " << c;
        bars.push_back({from / x, (static_cast<int>(end - c) + 1) / x});
    }
    return bars;
}

TEST(BarcodeLine, EachLabelOfARowCarriesItsOwnSerial) {
    PrinterProfile profile = bundled("epson-fx-9pin.cfg");
    BitImageMode mode = *bitImageMode(profile);
    LabelDesign d = barcodeLabel(5, 2, 1);
    d.line(2).center = "N";
    Stream s = readStream(runBytes(d, profile, 4, 2), mode);
    // Two rows of three bands, each band an image for each label, struck
    // twice.
    ASSERT_EQ(s.bands.size(), 24u);
    BarcodeEncoder encoder;
    const int x = barcodeModuleColumns(mode.dpi);
    EXPECT_EQ(x, 2);
    const char* expected[2][2] = {{"NPL-00001", "NPL-00002"}, {"NPL-00003", "NPL-00004"}};
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t label = 0; label < 2; ++label) {
            int first = 0;
            std::vector<BarRun> bars = barsOf(s.bands[12 * row + label], x, first);
            // Not centred: the quiet zone begins at the label's edge.
            if (label == 0) {
                EXPECT_EQ(first, quietZone(Symbology::Code128).left * x);
            }
            BarcodeModules m;
            ASSERT_TRUE(encoder.encode(Symbology::Code128, expected[row][label], m).ok());
            EXPECT_EQ(bars, m.bars) << expected[row][label];
        }
}

// The head moves over the white before each symbol in blanks of 1/10 inch
// (the pitch a reset brings back): each image begins less than a blank
// before its first bar and ends with its last bar's ink, and the first bar
// stands where the quiet zone and the centring put it.
TEST(BarcodeLine, TheHeadMovesOverTheWhiteBeforeEachSymbol) {
    for (const char* file : {"epson-fx-9pin.cfg", "epson-lq-24pin.cfg", "ibm-proprinter.cfg"})
        for (const char* centre : {"N", "Y"})
            for (int across : {1, 2}) {
                SCOPED_TRACE(std::string(file) + ", centred " + centre + ", " +
                             std::to_string(across) + " across");
                PrinterProfile profile = bundled(file);
                BitImageMode mode = *bitImageMode(profile);
                LabelDesign d = barcodeLabel(5, 2, 1);
                d.line(2).center = centre;
                Stream s = readStream(
                    runBytes(d, profile, static_cast<std::int16_t>(across), across), mode);
                // Three bands, each struck twice on a 9-pin head.
                const std::size_t strikes = mode.head == 24 ? 1 : 2;
                ASSERT_EQ(s.bands.size(), 3u * strikes * static_cast<std::size_t>(across));
                BarcodeModules m;
                BarcodeEncoder encoder;
                ASSERT_TRUE(encoder.encode(Symbology::Code128, "NPL-00001", m).ok());
                const int x = barcodeModuleColumns(mode.dpi);
                const int label = static_cast<int>(std::lround(profile.stock.width * mode.dpi));
                const QuietZone quiet = quietZone(Symbology::Code128);
                const int symbol = (quiet.left + m.width + quiet.right) * x;
                const int left = *centre == 'Y' ? (label - symbol) / 2 : 0;
                const auto blank = static_cast<std::size_t>(mode.dpi / 10);
                for (std::size_t b = 0; b < s.bands.size(); ++b) {
                    const Band& band = s.bands[b];
                    std::size_t first = band.image;
                    while (first < band.ink.size() && !band.ink[first])
                        ++first;
                    ASSERT_LT(first, band.ink.size()) << "band " << b;
                    EXPECT_LT(first - band.image, blank) << "band " << b;
                    EXPECT_TRUE(band.ink.back()) << "band " << b;
                    if (b % static_cast<std::size_t>(across) == 0) {
                        EXPECT_EQ(first, static_cast<std::size_t>(left + quiet.left * x))
                            << "band " << b;
                    }
                }
            }
}

// A symbol encoded over the one before (a run's next serial or record) has
// the modules of one encoded afresh: longer, shorter, another code set.
TEST(BarcodeSymbol, EncodedOverTheOneBeforeItIsTheSameAsAfresh) {
    const struct {
        Symbology symbology;
        std::vector<const char*> data;
    } runs[] = {
        {Symbology::Code128,
         {"NPL-000098", "NPL-000099", "NPL-000100", "NPL-0001000", "AB", "ABCDEFGHIJKLMNOPQR", "A",
          "0001", "0002", "1001", "A1"}},
        {Symbology::Code39, {"ABC-12", "ABC-13", "A", "ABCDEFGH", "ABCDEFGI"}},
        {Symbology::Ean13, {"400638133393", "400638133394", "000000000000"}},
        {Symbology::Interleaved2of5, {"1234", "123456", "12", "99999999"}},
    };
    for (const auto& run : runs) {
        BarcodeEncoder encoder;
        BarcodeModules reused;
        for (const char* data : run.data) {
            BarcodeEncoder fresh;
            BarcodeModules expected;
            ASSERT_TRUE(fresh.encode(run.symbology, data, expected).ok()) << data;
            ASSERT_TRUE(encoder.encode(run.symbology, data, reused).ok()) << data;
            EXPECT_EQ(reused.width, expected.width) << data;
            EXPECT_EQ(reused.bars, expected.bars) << data;
            EXPECT_EQ(reused.text, expected.text) << data;
        }
    }
}

// A line that goes on painting over the row before prints every row with
// the bytes of a line made for that row alone: one and two across (a row
// with only the left label between), centred or not, symbols that grow and
// shrink, on each graphics profile.
TEST(BarcodeLine, EveryRowPrintsAsIfItWereTheFirst) {
    struct Row {
        const char* left;
        std::optional<std::string> right;
    };
    const std::vector<Row> rows = {
        {"NPL-00001", "NPL-00002"}, {"NPL-00003", "NPL-00004"},
        {"NPL-00099", "NPL-00100"}, {"NPL-00101", std::nullopt},
        {"NPL-00103", "NPL-00104"}, {"AB", "ABCDEFGHIJ"},
        {"ABCDEFGHIJ", "AB"},       {"AB", "AB"},
        {"0001", std::nullopt},     {"0002", std::nullopt},
        {"ABCDEFGHIJ", "0003"},
    };
    for (const char* file : {"epson-fx-9pin.cfg", "epson-lq-24pin.cfg", "ibm-proprinter.cfg"}) {
        PrinterProfile profile = bundled(file);
        BitImageMode mode = *bitImageMode(profile);
        for (const char* centre : {"Y", "N"})
            for (const char* styles : {"#", "#_"}) {
                SCOPED_TRACE(std::string(file) + ", centred " + centre + ", " + styles);
                LabelDesign d = barcodeLabel(6, 2, 2, styles);
                d.line(2).center = centre;
                BarcodeKind kind = *readLineKind(styles)->barcode;
                auto made = [&] {
                    BarcodeLine line;
                    EXPECT_TRUE(line.prepare(barcodeSetup(d, 2, kind, mode, profile, 2, 2), profile,
                                             PitchTable(profile))
                                    .ok());
                    return line;
                };
                BarcodeLine reused = made();
                EscpEncoder kept(profile);
                for (const Row& row : rows) {
                    std::string again, alone;
                    BarcodeBlockLayout block, fresh;
                    ASSERT_TRUE(reused.layOut(row.left, row.right, block).ok()) << row.left;
                    ASSERT_TRUE(made().layOut(row.left, row.right, fresh).ok()) << row.left;
                    kept.barcode(block, again);
                    EscpEncoder(profile).barcode(fresh, alone);
                    EXPECT_EQ(again, alone) << row.left << " " << row.right.value_or("-");
                }
            }
    }
}

TEST(BarcodeLine, RefusedWhenItDoesNotFitOrHasNoRoom) {
    PrinterProfile nine = bundled("epson-fx-9pin.cfg");
    struct Case {
        const char* what;
        LabelDesign design;
        int line;
        const char* reason;
    } cases[] = {
        {"the last line", barcodeLabel(5, 5, 0), 5, "the bars need 1/4 inch"},
        {"no empty line", barcodeLabel(5, 2, 0), 2, "the bars need 1/4 inch"},
        {"text with one line", barcodeLabel(5, 2, 1, "#_"), 2, "and one more for the text"},
        {"two kinds", barcodeLabel(5, 2, 1, "#2"), 2, "two barcode kinds"},
    };
    for (Case& c : cases) {
        Status s = checkBarcodeLine(c.design, c.line, nine);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_NE(s.reason().find(c.reason), std::string::npos) << s.reason();
    }
    // 14 characters of code set B fit 3.5 inches at X = 2 of 120 dpi; 15 do not.
    LabelDesign d = barcodeLabel(5, 2, 1);
    d.line(2).text = "ABCDEFGHIJKLMN";
    EXPECT_TRUE(checkBarcodeLine(d, 2, nine).ok());
    d.line(2).text = "ABCDEFGHIJKLMNO";
    Status wide = checkBarcodeLine(d, 2, nine);
    ASSERT_FALSE(wide.ok());
    EXPECT_NE(wide.reason().find("needs 3.67 inches with its quiet zones"), std::string::npos)
        << wide.reason();
    // No graphics: the message names the lines to add.
    Status plain = checkBarcodeLine(barcodeLabel(5, 2, 1), 2, bundled("plain.cfg"));
    ASSERT_FALSE(plain.ok());
    EXPECT_NE(plain.reason().find("add the lines \"Bit image: /027/042/001\" and \"Head: 9\""),
              std::string::npos)
        << plain.reason();
}

TEST(BarcodeLine, TextUnderTheBarsIsPrintedInTheFontOnTheLastLine) {
    PrinterProfile nine = bundled("epson-fx-9pin.cfg");
    LabelDesign d = barcodeLabel(5, 2, 2, "#_");
    std::string bytes = runBytes(d, nine, 1, 1);
    EXPECT_NE(bytes.find("NPL-00001"), std::string::npos);
    Stream s = readStream(bytes, *bitImageMode(nine));
    EXPECT_EQ(s.bands.size(), 6u); // three, struck twice
    EXPECT_EQ(s.height, 1080);
}

// A 9-pin head strikes each band twice unless the profile says once (a
// fresh ribbon); a 24-pin head once whatever it says.
TEST(BarcodeLine, BarStrikesFromTheProfile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tagwell-strikes-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto withStrikes = [&](const char* name, const std::string& value) {
        std::ifstream in(kExamples / name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir / name, std::ios::binary) << text << "Bar strikes: " << value << "\r\n";
        return loadPrinterProfile(dir / name);
    };
    const LabelDesign d = barcodeLabel(5, 2, 1);
    struct Case {
        const char* profile;
        const char* strikes;
        std::size_t bands;
    } cases[] = {{"epson-fx-9pin.cfg", "2", 6},
                 {"epson-fx-9pin.cfg", "1", 3},
                 {"ibm-proprinter.cfg", "1", 3},
                 {"epson-lq-24pin.cfg", "2", 3}};
    for (const Case& c : cases) {
        const PrinterProfile p = withStrikes(c.profile, c.strikes);
        EXPECT_EQ(readStream(runBytes(d, p, 1, 1), *bitImageMode(p)).bands.size(), c.bands)
            << c.profile << " " << c.strikes;
    }
    EXPECT_THROW(barStrikes(withStrikes("epson-fx-9pin.cfg", "3")), ProfileError);
    std::filesystem::remove_all(dir);
}

// The record or serial that cannot be made is found before anything is sent.
TEST(BarcodePrescan, FindsTheRecordAndTheSerialThatCannotBeMade) {
    PrinterProfile nine = bundled("epson-fx-9pin.cfg");
    LabelDesign d = barcodeLabel(5, 2, 1, "*");
    d.line(2).text = "%F=IDS.CSV %L=1";
    PrintRun run;
    run.labelCount = 1;
    run.merge.fileName = "IDS.CSV";
    run.merge.linesPerRecord = 1;
    run.merge.directiveLine = 2;
    LineFault fault = prescanBarcodes(
        d, run, nine, MergeFile::fromText("A-1\r\nB-2\r\nc-3\r\n", MergeFormat::Csv));
    EXPECT_EQ(fault.line, 2);
    EXPECT_EQ(fault.record, 3);
    EXPECT_NE(fault.reason.find("Code 39 cannot carry \"c\" (character 1 of \"c-3\")"),
              std::string::npos)
        << fault.reason;

    LabelDesign serial = barcodeLabel(5, 2, 1);
    serial.line(2).text = "|1|";
    PrintRun count;
    count.labelCount = 9;
    EXPECT_EQ(prescanBarcodes(serial, count, nine, std::nullopt).line, 0);
    count.labelCount = 10;
    fault = prescanBarcodes(serial, count, nine, std::nullopt);
    EXPECT_EQ(fault.line, 2);
    EXPECT_NE(fault.reason.find("the serial number 10 is wider"), std::string::npos);
}

// A label without barcodes prints as before, and one with a barcode line
// read by the old rules prints its data as text: the kind characters send
// nothing.
TEST(BarcodeLine, OtherLinesPrintAsBefore) {
    PrinterProfile nine = bundled("epson-fx-9pin.cfg");
    LabelDesign d = barcodeLabel(5, 2, 1);
    LabelDesign plain = d;
    plain.line(2).styles = "";
    std::string bytes = runBytes(d, nine, 1, 1);
    std::string old = runBytes(plain, nine, 1, 1);
    // Line 1 is the same bytes; the barcode replaces lines 2 and 3.
    auto line2 = old.find("\x1b@", 1);
    EXPECT_EQ(bytes.substr(0, line2), old.substr(0, line2));
    auto line4 = old.find("LINE 4");
    auto tail = old.rfind("\x1b@", line4);
    EXPECT_TRUE(bytes.ends_with(old.substr(tail)));
}

} // namespace
} // namespace tagwell

namespace tagwell {
namespace {

// Barcodes lower than their symbology asks print, and are said with the
// empty lines that would reach the height.
TEST(BarcodeHeight, ShortEanUpcAndCode128AreSaidWithTheLinesThatWouldReachIt) {
    const PrinterProfile nine = bundled("epson-fx-9pin.cfg");
    struct Case {
        const char* styles;
        const char* text;
        int empty;
        const char* says; // empty: no note
    } cases[] = {
        // 1/3 inch less 1/36 of white; 22.85 mm at 0.33 mm is 29.3 at 0.423.
        {"3", "400638133393", 1,
         "Line 2: the EAN-13's bars are 7.8 mm tall, under the 29.3 mm its size asks; 6 more "
         "empty lines under it would reach that. It prints."},
        {"U", "03600029145", 2, "Line 2: the UPC-A's bars are 12.0 mm tall"},
        // 14 letters: 189 modules, 80 mm, of which 15% is 12.0 mm.
        {"#", "ABCDEFGHIJKLMN", 1,
         "Line 2: the Code 128's bars are 7.8 mm tall, under the 12.0 mm"},
        {"#", "ACME-42", 1, ""},
        {"*", "ABCDEFGHIJKLMN", 1, ""},
    };
    for (const Case& c : cases) {
        LabelDesign d = barcodeLabel(5, 2, c.empty, c.styles);
        d.line(2).text = c.text;
        std::vector<HeightNote> notes = barcodeHeightNotes(d, nine);
        if (*c.says == 0) {
            EXPECT_TRUE(notes.empty()) << c.text << ": " << notes[0].text;
            continue;
        }
        ASSERT_EQ(notes.size(), 1u) << c.text;
        EXPECT_EQ(notes[0].line, 2);
        EXPECT_EQ(notes[0].text.substr(0, std::string(c.says).size()), c.says) << notes[0].text;
    }
}

} // namespace
} // namespace tagwell

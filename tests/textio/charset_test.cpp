#include "textio/char_table.h"
#include "textio/charset.h"

#include <gtest/gtest.h>

namespace tagwell {
namespace {

TEST(Charset, DetectsUtf8OnlyWhenValidWithAMultiByteSequence) {
    struct Case {
        std::string text;
        TextEncoding expected;
    } cases[] = {
        {"plain ASCII\r\n", TextEncoding::Table},
        {"J\xC3\xBCrgen M\xC3\xBCller\n", TextEncoding::Utf8},
        {"\xEF\xBB\xBFplain", TextEncoding::Utf8Bom},
        {"\xEF\xBB\xBF\x81 broken after the mark", TextEncoding::Utf8Bom},
        // DOS letters: ü is 129, é 130, which cannot begin a sequence.
        {"M\x81ller caf\x82\r\n", TextEncoding::Table},
        // A UTF-8 line followed by a DOS one.
        {"J\xC3\xBCrgen\r\nM\x81ller\r\n", TextEncoding::Table},
        // CP437 box drawing that looks like a lead and a continuation byte.
        {"\xC3\xBC\xC3", TextEncoding::Table},     // cut short at the end
        {"\xC0\xAF", TextEncoding::Table},         // overlong "/"
        {"\xED\xA0\x80", TextEncoding::Table},     // a surrogate
        {"\xF4\x90\x80\x80", TextEncoding::Table}, // above U+10FFFF
        {"\xF0\x9F\x98\x80", TextEncoding::Utf8},  // four bytes
        // Byte 26 ends the text: what follows does not count.
        {"ok\x1a\x81", TextEncoding::Table},
        {"\xC3\xBC\x1a\x81", TextEncoding::Utf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectEncoding(c.text), c.expected) << c.text;
}

// The quick read passes over long plain stretches many bytes at a time: the
// byte that decides is found wherever it stands in them.
TEST(Charset, TheDecidingByteIsFoundAnywhereInALongPlainText) {
    for (std::size_t at : {0u, 1u, 15u, 31u, 63u, 64u, 65u, 127u, 200u, 4095u}) {
        std::string plain(4200, 'a');
        std::string utf8 = plain, dos = plain, ended = plain;
        utf8.replace(at, 2, "\xC3\xBC");
        dos[at] = '\x81';
        ended.replace(at, 2, "\x1a\x81");
        EXPECT_EQ(detectEncoding(utf8), TextEncoding::Utf8) << at;
        EXPECT_EQ(detectEncoding(dos), TextEncoding::Table) << at;
        EXPECT_EQ(detectEncoding(ended), TextEncoding::Table) << at;
        EXPECT_EQ(detectEncoding("\xC3\xBC" + ended), TextEncoding::Utf8) << at;
    }
}

// Each limit of a lead byte's first continuation, and one past it: the
// sniffer and the converter read every row alike, and as iconv does.
TEST(Charset, Utf8LimitsAreOneRuleForDetectionAndConversion) {
    struct Row {
        std::string bytes;
        char32_t cp; // 0: no character
    } rows[] = {
        {"\xC2\x80", 0x80},
        {"\xC1\xBF", 0}, // overlong
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xE0\x9F\x80", 0}, // overlong
        {"\xE0\x9F\xBF", 0},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xED\xA0\x80", 0}, // a surrogate
        {"\xEF\xBF\xBD", 0xFFFD},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF0\x8F\xBF\xBF", 0}, // overlong
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"\xF4\x90\x80\x80", 0}, // above U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\xE1\x80\x7F", 0}, // the last byte no continuation
        {"\xE1\xC0\x80", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.bytes));
        EXPECT_EQ(detectEncoding(r.bytes), r.cp ? TextEncoding::Utf8 : TextEncoding::Table);
        // The code point read (none of these is in 437, so each is replaced).
        std::vector<Replacement> replaced;
        Utf8ToTable(CharTable::dos(), true).convert(r.bytes, &replaced);
        ASSERT_FALSE(replaced.empty());
        EXPECT_EQ(replaced[0].original, r.cp ? r.cp : U'\xFFFD');
        if (r.cp) {
            EXPECT_EQ(replaced.size(), 1u);
        }
        // iconv, the second reading: "?" where it finds no character.
        const std::string utf32 = iconvFromUtf8("UTF-32LE", r.bytes);
        EXPECT_EQ(utf32.find('?') == std::string::npos && utf32.size() == 4, r.cp != 0);
    }
}

TEST(Charset, DetectionFedInPiecesMatchesTheWhole) {
    const std::string text = "\xEF\xBB\xBFJ\xC3\xBCrgen \xE2\x82\xAC";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        EncodingSniffer sniffer;
        sniffer.feed(std::string_view(text).substr(0, cut));
        sniffer.feed(std::string_view(text).substr(cut));
        EXPECT_EQ(sniffer.result(), TextEncoding::Utf8Bom) << cut;
    }
}

TEST(Charset, Utf8IntoTheDosTable) {
    struct Case {
        std::string utf8, cp437;
    } cases[] = {
        {"M\xC3\xBCller", "M\x81ller"},
        {"\xC3\x91"
         "and\xC3\xBA caf\xC3\xA9",
         "\xA5"
         "and\xA3 caf\x82"},
        {"\xE2\x96\x88\xE2\x96\x93", "\xDB\xB2"}, // full block, dark shade
        {"5 \xE2\x82\xAC", "5 EUR"},              // transliterated
        {"\xE4\xB8\xAD!", "?!"},                  // no form at all
        {"a\xFF"
         "b",
         "a?b"},             // not UTF-8
        {"end\xC3", "end?"}, // cut short
        {"\r\n\x01", "\r\n\x01"},
    };
    Utf8ToTable converter(CharTable::dos());
    for (const auto& c : cases)
        EXPECT_EQ(converter.convert(c.utf8), c.cp437) << c.utf8;
}

TEST(Charset, DosTableToUtf8RoundTripsEveryByte) {
    const CharTable& dos = CharTable::dos();
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 26) all.push_back(static_cast<char>(b)); // 26 ends a text file
    std::string utf8 = dos.toUtf8(all);
    EXPECT_EQ(detectEncoding(utf8), TextEncoding::Utf8);
    EXPECT_EQ(Utf8ToTable(dos, true).convert(utf8), all);
    EXPECT_EQ(dos.toUtf8("M\x81ller\r\n"), "M\xC3\xBCller\r\n");
}

TEST(Charset, DiskNames) {
    EXPECT_EQ(diskNameToText("M\xC3\xBCLLER.LBL", CharTable::dos()), "M\x81LLER.LBL");
    EXPECT_EQ(diskNameToText("M\x81LLER.LBL", CharTable::dos()),
              "M\x81LLER.LBL"); // made by DOS rules
    EXPECT_EQ(diskNameToText("\xE2\x82\xAC.lbl", CharTable::dos()),
              "?.lbl"); // no guessing in names
}

TEST(Charset, LetterCase) {
    const CharTable& dos = CharTable::dos();
    EXPECT_EQ(dos.upper('\x81'), '\x9A'); // ü Ü
    EXPECT_EQ(dos.upper('\xA4'), '\xA5'); // ñ Ñ
    EXPECT_EQ(dos.upper('\x85'), '\x85'); // à has no capital in CP437
    EXPECT_EQ(dos.upper('q'), 'Q');
    EXPECT_EQ(dos.lower('\x99'), '\x94'); // Ö ö
    EXPECT_TRUE(dos.isLower('\x87'));
    EXPECT_FALSE(dos.isLower('\x80'));
    EXPECT_TRUE(dos.equalsNoCase("M\x81LLER", "m\x9Aller"));
    EXPECT_FALSE(dos.equalsNoCase("MULLER", "M\x81LLER"));
}

} // namespace
} // namespace tagwell

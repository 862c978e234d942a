/*
 * Checks how the style field of a label line decides whether the line is plain text, a barcode or
 * a 2D code, and what a whole label may combine. readLineKind yields either a kind or a reason for
 * refusal, while codeLineOf and designKindFault look across the lines of a design. The expected
 * kinds are built by the helpers bars and code.
 */
#include "label/line_kind.h"

#include "label/label_design.h"

#include <gtest/gtest.h>

#include <set>

namespace tagwell {
namespace {

TEST(LineKind, TheKindPartIsWhatIsNotAStyleLetter) {
    EXPECT_EQ(kindPart(""), "");
    EXPECT_EQ(kindPart("ABT"), "");
    // A is a style letter and the blank is skipped, which leaves "1Z" in its order. Being in the
    // kind part does not make a character a known kind: the 1 stays here, yet "A1!" below reads as
    // plain text.
    EXPECT_EQ(kindPart("A1 Z"), "1Z");
    EXPECT_EQ(kindPart("U+B"), "U+");
}

// A kind character is never a style letter, and each means one thing.
TEST(LineKind, KindCharactersAreDistinctAndNoStyleLetters) {
    std::set<char> seen;
    for (const KindCharacter& k : kindCharacters()) {
        EXPECT_FALSE(isStyleLetter(k.c)) << k.c;
        EXPECT_NE(k.c, ' ');
        // insert reports false in second when the character was already in the set.
        EXPECT_TRUE(seen.insert(k.c).second) << k.c;
    }
}

// A kind holds a barcode or a 2D code, never both in these helpers; with neither set it is plain
// text.
LineKind bars(Symbology s, bool under = false) {
    return {BarcodeKind{s, under}, std::nullopt};
}

LineKind code(CodeKind k, char level = 'M', bool right = false) {
    return {std::nullopt, MatrixKind{k, level, right}};
}

// Settings count wherever they stand, and a repeated kind character counts once. The level starts
// at M: one + gives Q, two give H and a third stays at H, while one - gives L and a second stays
// there.
TEST(LineKind, StyleFieldReadsAsOneKind) {
    struct Case {
        const char* styles;
        LineKind kind;
    } cases[] = {
        {"", {}},
        {"AB", {}},
        {"_", {}},  // a setting alone makes no kind: plain text, as old readers print it
        {"+>", {}}, // the same for a 2D code's
        {"A1!", {}},
        {"#", bars(Symbology::Code128)},
        {"A#_", bars(Symbology::Code128, true)},
        {"_*", bars(Symbology::Code39, true)},
        {"3", bars(Symbology::Ean13)},
        {"8B", bars(Symbology::Ean8)},
        {"U", bars(Symbology::UpcA)},
        {"2", bars(Symbology::Interleaved2of5)},
        {"##", bars(Symbology::Code128)},
        {"Y", code(CodeKind::qr)},
        {"AY-", code(CodeKind::qr, 'L')},
        {"Y+", code(CodeKind::qr, 'Q')},
        {"BY++>", code(CodeKind::qr, 'H', true)},
        {"Y+++", code(CodeKind::qr, 'H')},
        {"Y--", code(CodeKind::qr, 'L')},
        {"YY", code(CodeKind::qr)},
        {"Z>", code(CodeKind::dataMatrix, 'M', true)},
    };
    for (const Case& c : cases) {
        auto kind = readLineKind(c.styles);
        // This must stop the test on a refusal, since the kind is read from the result right after
        // it.
        ASSERT_TRUE(kind.ok()) << c.styles << ": " << kind.reason();
        EXPECT_EQ(*kind, c.kind) << c.styles;
    }
}

// When a barcode meets a 2D code the reason names the barcode character first, whatever their
// order in the field, as "Z3" shows.
TEST(LineKind, ConflictsAreRefusedNamingTheirCharacters) {
    struct Case {
        const char* styles;
        const char* reason;
    } cases[] = {
        {"#*", "two barcode kinds, \"#\" and \"*\""},
        {"YZ", "two 2D code kinds, \"Y\" and \"Z\": a line is one QR code or one Data Matrix"},
        {"#Y", "\"#\" makes a barcode and \"Y\" a 2D code: a line is one or the other (a label "
               "may carry both, on lines of their own)"},
        {"Z3", "\"3\" makes a barcode and \"Z\" a 2D code: a line is one or the other (a label "
               "may carry both, on lines of their own)"},
        {"#>", "\">\" is a setting of 2D codes, and \"#\" makes this line a barcode"},
        {"+U", "\"+\" is a setting of 2D codes, and \"U\" makes this line a barcode"},
        {"Y_", "\"_\" is a setting of barcodes, and \"Y\" makes this line a 2D code"},
    };
    for (const Case& c : cases) {
        auto kind = readLineKind(c.styles);
        ASSERT_FALSE(kind.ok()) << c.styles;
        EXPECT_EQ(kind.reason(), c.reason) << c.styles;
    }
}

TEST(LineKind, ALabelCarriesOne2DCodeAndBarcodesBesideIt) {
    LabelDesign d;
    d.lineCount = 5;
    for (int n = 1; n <= 5; ++n)
        d.line(n) = {"1", "Y", "", "x"};
    // Lines count from 1, so 0 stands for no code line and, in a fault, for no fault.
    EXPECT_EQ(codeLineOf(d), 0);
    EXPECT_EQ(designKindFault(d).line, 0);
    d.line(2).styles = "Y";
    d.line(4).styles = "#";
    EXPECT_EQ(codeLineOf(d), 2);
    EXPECT_EQ(designKindFault(d).line, 0) << "a 2D code and a barcode on one label";
    d.line(5).styles = "Z";
    const KindFault second = designKindFault(d);
    EXPECT_EQ(second.line, 5);
    EXPECT_EQ(second.reason,
              "a label carries one 2D code, and line 2 has it: make this line text or a barcode");
    ASSERT_TRUE(lineKindOf(d, 2).ok());
    // A refused line is no code: the next one is the label's.
    d.line(2).styles = "YZ";
    EXPECT_EQ(codeLineOf(d), 5);
    EXPECT_EQ(designKindFault(d).line, 2);
}

} // namespace
} // namespace tagwell

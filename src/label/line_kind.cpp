/*
 * Reads from a line's style field whether it is a barcode, a 2D code or neither, and with which
 * settings. kindCharacters holds the meaning of each character, and readLineKind looks them up
 * there, gathers the settings and refuses mixtures within one line. lineKindOf adds the rule that
 * needs the whole design, that the first line with a 2D code keeps it, and designKindFault applies
 * both to the lines in turn.
 */
#include "label/line_kind.h"

#include "label/label_design.h"

#include <algorithm>
#include <vector>

namespace tagwell {

std::span<const KindCharacter> kindCharacters() {
    using R = KindRole;
    using S = Symbology;
    // Built on the first call and never changed, so the span and the pointers kindCharacter
    // returns into it stay valid.
    static const std::vector<KindCharacter> table = {
        // Barcodes.
        {'#', R::symbology, S::Code128, {}, "barcode: Code 128 (code sets chosen by themselves)"},
        {'*', R::symbology, S::Code39, {}, "barcode: Code 39"},
        {'3',
         R::symbology,
         S::Ean13,
         {},
         "barcode: EAN-13 (12 digits, or 13 with the check digit)"},
        {'8', R::symbology, S::Ean8, {}, "barcode: EAN-8 (7 digits, or 8 with the check digit)"},
        {'U', R::symbology, S::UpcA, {}, "barcode: UPC-A (11 digits, or 12 with the check digit)"},
        {'2',
         R::symbology,
         S::Interleaved2of5,
         {},
         "barcode: Interleaved 2 of 5 (an even number of digits)"},
        {'_',
         R::textUnder,
         {},
         {},
         "barcode: its text printed under the bars, on the last line it takes"},
        // 2D codes.
        {'Y',
         R::code,
         {},
         CodeKind::qr,
         "2D code: a QR code at the label's left edge, the other lines beside it"},
        {'Z',
         R::code,
         {},
         CodeKind::dataMatrix,
         "2D code: a Data Matrix symbol at the label's left edge"},
        {'>', R::rightEdge, {}, {}, "2D code: at the label's right edge"},
        {'+', R::levelUp, {}, {}, "2D code: QR error correction one level above M (Q; ++ H)"},
        {'-', R::levelDown, {}, {}, "2D code: QR error correction one level below M (L)"},
    };
    return table;
}

// Order and repeats are kept, since readLineKind counts each "+" and "-". A new kind character
// must not be a style letter, or it would be dropped here.
std::string kindPart(std::string_view styles) {
    std::string out;
    for (char c : styles)
        if (!isStyleLetter(c) && c != ' ') out += c;
    return out;
}

namespace {

const KindCharacter* kindCharacter(char c) {
    for (const KindCharacter& k : kindCharacters())
        if (k.c == c) return &k;
    return nullptr;
}

bool forBarcodes(KindRole role) {
    return role == KindRole::symbology || role == KindRole::textUnder;
}

std::string quoted(char c) {
    return std::string("\"") + c + "\"";
}

} // namespace

Result<LineKind> readLineKind(std::string_view styles) {
    LineKind kind;
    // The first character of each family, and the one that named the kind.
    char barcodeChar = 0, codeChar = 0, named = 0, namedCode = 0;
    // An index into "LMQH" below.
    int level = 1; // M
    bool right = false, textUnder = false;
    for (char c : kindPart(styles)) {
        const KindCharacter* k = kindCharacter(c);
        if (!k) continue; // not a kind character: the old rules send nothing for it
        char& first = forBarcodes(k->role) ? barcodeChar : codeChar;
        if (!first) first = c;
        switch (k->role) {
        case KindRole::symbology:
            // Repeating a kind is accepted: "##" is still Code 128, while "#*" fails and names
            // both characters.
            if (kind.barcode && kind.barcode->symbology != k->symbology)
                return fail("two barcode kinds, " + quoted(named) + " and " + quoted(c));
            kind.barcode = BarcodeKind{k->symbology, false};
            named = c;
            break;
        case KindRole::code:
            if (kind.code && kind.code->kind != k->code)
                return fail("two 2D code kinds, " + quoted(namedCode) + " and " + quoted(c) +
                            ": a line is one QR code or one Data Matrix");
            kind.code = MatrixKind{k->code};
            namedCode = c;
            break;
        // Settings are only noted in the loop and applied after it, so "_#" and "#_" mean the
        // same.
        case KindRole::textUnder: textUnder = true; break;
        case KindRole::rightEdge: right = true; break;
        case KindRole::levelUp: ++level; break;
        case KindRole::levelDown: --level; break;
        }
    }
    // This test must come before the next two: with both kinds present, barcodeChar and codeChar
    // are both set, and the message would call one of the kinds a setting.
    if (kind.barcode && kind.code)
        return fail(quoted(named) + " makes a barcode and " + quoted(namedCode) +
                    " a 2D code: a line is one or the other (a label may carry both, on lines "
                    "of their own)");
    if (kind.barcode && codeChar)
        return fail(quoted(codeChar) + " is a setting of 2D codes, and " + quoted(named) +
                    " makes this line a barcode");
    if (kind.code && barcodeChar)
        return fail(quoted(barcodeChar) + " is a setting of barcodes, and " + quoted(namedCode) +
                    " makes this line a 2D code");
    // A setting without a kind, such as "_" alone, is no fault and has no effect.
    if (kind.barcode) kind.barcode->textUnder = textUnder;
    if (kind.code) {
        // Clamped after all the steps are added: "+++" reaches 4 and gives H, "--" reaches -1 and
        // gives L, and "+-" comes back to M.
        kind.code->level = "LMQH"[std::clamp(level, 0, 3)];
        kind.code->right = right;
    }
    return kind;
}

// A line whose style field is faulty is passed over and does not claim the code. The clamp makes a
// negative count read no lines; 0 means that no line has a code.
int codeLineOf(const LabelDesign& design) {
    for (int n = 1; n <= std::clamp<int>(design.lineCount, 0, kLabelSlots); ++n) {
        auto kind = readLineKind(design.line(n).styles.field());
        if (kind && kind->code) return n;
    }
    return 0;
}

Result<LineKind> lineKindOf(const LabelDesign& design, int n) {
    auto kind = readLineKind(design.line(n).styles.field());
    if (!kind || !kind->code) return kind;
    const int first = codeLineOf(design);
    if (first != n)
        return fail("a label carries one 2D code, and line " + std::to_string(first) +
                    " has it: make this line text or a barcode");
    return kind;
}

// Stops at the topmost faulty line, so a later fault is told only once that one is mended.
KindFault designKindFault(const LabelDesign& design) {
    for (int n = 1; n <= std::clamp<int>(design.lineCount, 0, kLabelSlots); ++n)
        if (auto kind = lineKindOf(design, n); !kind) return {n, kind.reason()};
    return {};
}

} // namespace tagwell

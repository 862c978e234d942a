// A label line of an extra kind (a barcode, a 2D code) says so through
// characters of its style field other than the style letters A..T. The old
// rules send nothing for such characters, so a reader of the old format
// still loads the line and prints its text as plain text; the label file
// keeps them where the styles are. Each kind character is one entry of the
// table in line_kind.cpp (its role and its help), which readLineKind reads
// and nothing else; a conflict between them is decided there too.
#pragma once

#include "base/result.h"
#include "label/barcode_kind.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagwell {

struct LabelDesign;

enum class CodeKind { qr, dataMatrix };

// A 2D code's settings.
struct MatrixKind {
    CodeKind kind = CodeKind::qr;
    char level = 'M'; // QR: L, M, Q or H
    bool right = false;
    friend bool operator==(const MatrixKind&, const MatrixKind&) = default;
};

// What a line prints as: text, a barcode, or a 2D code.
struct LineKind {
    std::optional<BarcodeKind> barcode;
    std::optional<MatrixKind> code;
    bool text() const { return !barcode && !code; }
    friend bool operator==(const LineKind&, const LineKind&) = default;
};

// What a kind character does.
enum class KindRole {
    symbology, // names a barcode's symbology
    textUnder, // a barcode's data under its bars
    code,      // names a 2D code's kind
    rightEdge, // a 2D code at the label's right edge
    levelUp,   // a QR code's error correction one level up
    levelDown, // and one down
};

struct KindCharacter {
    char c; // as typed in the style field (upper case)
    KindRole role;
    Symbology symbology = Symbology::Code128; // role symbology
    CodeKind code = CodeKind::qr;             // role code
    std::string_view meaning;                 // for the manual page and the editor's help
};

// Every character that gives a line an extra kind.
std::span<const KindCharacter> kindCharacters();

// A..T: the letters that select the profile's style codes.
constexpr bool isStyleLetter(char c) {
    return c >= 'A' && c <= 'T';
}

// The characters of a style field that are neither style letters nor
// blanks, in the order typed: what a kind reads its settings from.
std::string kindPart(std::string_view styles);

// The kind a style field gives. Characters that only set a kind's settings
// (_ > + -) make no kind on their own: the line is text. A failure, naming
// the characters, for two symbologies, two 2D kinds, a barcode and a 2D
// code, or a setting of the other kind's.
Result<LineKind> readLineKind(std::string_view styles);

// The kind line n (1..lineCount) of a design prints as, its conflicts and
// the label's taken together: a label carries one 2D code, so a second
// 2D-code line is refused.
Result<LineKind> lineKindOf(const LabelDesign& design, int n);

// The first line of the design whose kind is refused, with why; line 0 when
// none is.
struct KindFault {
    int line = 0;
    std::string reason;
};
KindFault designKindFault(const LabelDesign& design);

// The line of the label's 2D code; 0 when no line has one.
int codeLineOf(const LabelDesign& design);

} // namespace tagwell

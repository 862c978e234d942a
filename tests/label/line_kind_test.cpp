#include "label/line_kind.h"

#include <gtest/gtest.h>

#include <set>

namespace tagwell {
namespace {

TEST(LineKind, TheKindPartIsWhatIsNotAStyleLetter) {
    EXPECT_EQ(kindPart(""), "");
    EXPECT_EQ(kindPart("ABT"), "");
    EXPECT_EQ(kindPart("A1 Z"), "1Z");
    EXPECT_EQ(kindPart("U+B"), "U+");
}

// A kind character is never a style letter, and each means one thing.
TEST(LineKind, KindCharactersAreDistinctAndNoStyleLetters) {
    std::set<char> seen;
    for (const KindCharacter& k : kindCharacters()) {
        EXPECT_FALSE(isStyleLetter(k.c)) << k.c;
        EXPECT_NE(k.c, ' ');
        EXPECT_TRUE(seen.insert(k.c).second) << k.c;
    }
}

} // namespace
} // namespace tagwell

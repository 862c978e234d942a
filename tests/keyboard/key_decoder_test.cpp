#include "keyboard/key_decoder.h"

#include "key_script.h"

#include <gtest/gtest.h>

#include <linux/keyboard.h>

#include <clocale>

#include <string>
#include <vector>

namespace tagwell {
namespace {

constexpr int kWait = KeyDecoder::kEscDelayMs;

std::string drain(KeyDecoder& d) {
    std::string out;
    while (auto k = d.next())
        out += keyName(*k);
    return out;
}

// Feeds characters as read, then lets the Esc delay pass.
std::string decode(std::u32string_view chars, bool thenTimeout = true) {
    KeyDecoder d;
    for (char32_t c : chars)
        d.feedChar(c);
    if (thenTimeout) d.timeout(kWait);
    return drain(d);
}

TEST(KeyDecoder, CharactersBecomeTheirKeys) {
    const std::pair<std::u32string_view, std::string> cases[] = {
        {U"a", "a"},
        {U"Z9 ", "Z9 "},
        {U"\t", "<tab>"},
        {U"\x08", "<bs>"},
        {U"\x7f", "<bs>"}, // the terminal's Backspace
        {U"\r", "<enter>"},
        {U"\n", "<enter>"},
        {U"\x01", "<x01>"},          // Ctrl+A arrives as on a PC
        {U"\u00e9", "<x82>"},        // e acute is CP437 130
        {U"\u2588", "<xdb>"},        // a typed full block is 219
        {U"\u20ac", "EUR"},          // no euro sign in the code page: its nearest form
        {U"\u0085", ""},             // C1 control
        {U"a\u4e2db", "a<noform>b"}, // no form at all: refused, its neighbours kept
        // The glyphs of CR and Esc type no control key.
        {U"\u266a\u2190", "<noform><lt>-"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(decode(in), want) << "input of " << in.size() << " chars, want " << want;
}

TEST(KeyDecoder, LettersWithoutAFormTakeTheirNearestOneInAnyLocale) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
        // o acute is in CP437
        EXPECT_EQ(decode(U"Mo\u0151r \u0141\u00f3d\u017a"), "Moor L<xa2>dz") << locale;
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(KeyDecoder, LibraryKeysBecomePcScanCodes) {
    const std::pair<TermKey, Key> cases[] = {
        {TermKey::Left, Key::ext(75)},       {TermKey::Right, Key::ext(77)},
        {TermKey::Up, Key::ext(72)},         {TermKey::Down, Key::ext(80)},
        {TermKey::Home, Key::ext(71)},       {TermKey::End, Key::ext(79)},
        {TermKey::Insert, Key::ext(82)},     {TermKey::Delete, Key::ext(83)},
        {TermKey::PageUp, Key::ext(73)},     {TermKey::PageDown, Key::ext(81)},
        {TermKey::BackTab, Key::ext(15)},    {TermKey::CtrlLeft, Key::ext(115)},
        {TermKey::CtrlRight, Key::ext(116)}, {TermKey::CtrlEnd, Key::ext(117)},
        {TermKey::F1, Key::ext(59)},         {TermKey::F10, Key::ext(68)},
        {TermKey::F11, Key::ext(133)},       {TermKey::F12, Key::ext(134)},
        {TermKey::Backspace, Key::ch(8)},    {TermKey::Enter, Key::ch(13)},
    };
    for (auto [term, want] : cases) {
        KeyDecoder d;
        d.feedKey(term);
        EXPECT_EQ(d.next(), want) << keyName(want);
        EXPECT_FALSE(d.hasKey());
    }
}

TEST(KeyDecoder, CtrlHeldOnTheLinuxConsoleMakesTheCtrlKeys) {
    KeyDecoder d;
    d.feedKey(TermKey::Left, true);
    d.feedKey(TermKey::Right, true);
    d.feedKey(TermKey::End, true);
    d.feedKey(TermKey::Up, true); // no Ctrl form: stays Up
    EXPECT_EQ(drain(d), "<c-left><c-right><c-end><up>");
}

// The console's shift state as TIOCLINUX reports it right after Left: any
// Control key makes it Ctrl+Left, Shift, Alt or AltGr alone do not.
TEST(KeyDecoder, ShiftStateOfTheConsoleTellsCtrlLeftFromLeft) {
    const std::pair<unsigned char, const char*> cases[] = {
        {0, "<left>"},
        {1 << KG_CTRL, "<c-left>"},
        {1 << KG_CTRLL, "<c-left>"},
        {1 << KG_CTRLR, "<c-left>"},
        {(1 << KG_SHIFT) | (1 << KG_CTRL), "<c-left>"},
        {1 << KG_SHIFT, "<left>"},
        {1 << KG_ALT, "<left>"},
        {1 << KG_ALTGR, "<left>"},
        {1 << KG_SHIFTL, "<left>"},
    };
    for (auto [state, want] : cases) {
        KeyDecoder d;
        d.feedKey(TermKey::Left, ctrlInShiftState(state));
        EXPECT_EQ(drain(d), want) << int(state);
    }
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder d;
    d.feedChar(27);
    d.timeout(kWait - 1);
    EXPECT_TRUE(d.waiting());
    EXPECT_FALSE(d.hasKey());
    d.timeout(kWait);
    EXPECT_FALSE(d.waiting());
    EXPECT_EQ(drain(d), "<esc>");
}

TEST(KeyDecoder, EscThenLetterInTimeIsAlt) {
    KeyDecoder d;
    d.feedChar(27);
    d.timeout(kWait - 1);
    d.feedChar('k');
    EXPECT_EQ(drain(d), "<a-k>");
    EXPECT_EQ(decode(U"\x1bI\x1b"
                     U"d"),
              "<a-i><a-d>"); // either case
}

TEST(KeyDecoder, EscThenLetterTooLateIsEscAndTheLetter) {
    KeyDecoder d;
    d.feedChar(27);
    d.timeout(kWait);
    d.feedChar('k');
    EXPECT_EQ(drain(d), "<esc>k");
}

TEST(KeyDecoder, EscFollowedByOtherInput) {
    const std::pair<std::u32string_view, std::string> cases[] = {
        {U"\x1b\x1b", "<esc><esc>"}, // pressed twice
        {U"\x1b"
         U"1",
         "<scan120>"}, // Alt+1
        {U"\x1b"
         U"0",
         "<scan129>"},           // Alt+0
        {U"\x1b=", "<scan131>"}, // Alt+=
        {U"\x1b.", ""},          // no PC key: never taken for Esc
        {U"\x1b\r", ""},         // Alt+Enter: likewise
        {U"\x1b\u00e9", ""},     // Alt with a non-ASCII letter
        {U"\x1bO", "<a-o>"},     // Alt+Shift+O, not a sequence
        {U"\x1b[", ""},          // Alt+[ or a cut-off sequence
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(decode(in), want) << want;
}

TEST(KeyDecoder, AltWithADecodedKeyIsDropped) {
    KeyDecoder d;
    d.feedChar(27);
    d.feedKey(TermKey::Left);
    d.timeout(kWait);
    EXPECT_EQ(drain(d), "");
    d.feedKey(TermKey::Left); // the next one is plain again
    EXPECT_EQ(drain(d), "<left>");
}

// Sequences the terminal library did not know arrive byte by byte.
TEST(KeyDecoder, UndecodedSequencesAreReadHere) {
    const std::pair<std::u32string_view, std::string> cases[] = {
        {U"\x1b[1;5D", "<c-left>"},
        {U"\x1b[1;5C", "<c-right>"},
        {U"\x1b[1;5F", "<c-end>"},
        {U"\x1b[1;2C", "<right>"}, // Shift changes nothing
        {U"\x1b[1;3D", ""},        // Alt+Left has no PC key
        {U"\x1b[A\x1b[B", "<up><down>"},
        {U"\x1b[1~\x1b[4~", "<home><end>"}, // tmux's Home and End
        {U"\x1b[H\x1b[F", "<home><end>"},
        {U"\x1b[2~\x1b[3~", "<ins><del>"},
        {U"\x1b[5~\x1b[6~", "<pgup><pgdn>"},
        {U"\x1b[Z", "<s-tab>"},
        {U"\x1bOP\x1b[15~\x1b[21~\x1b[23~\x1b[24~", "<f1><f5><f10><f11><f12>"},
        {U"\x1b[[A\x1b[[E", "<f1><f5>"}, // the Linux console's F1..F5
        {U"\x1bOA\x1bOH", "<up><home>"},
        {U"\x1bOd\x1bOc\x1b[8^", "<c-left><c-right><c-end>"}, // rxvt
        {U"\x1bOM\x1bOp\x1bOk", "<enter>0+"},                 // keypad
        {U"\x1b[200~x", "x"},  // unknown sequences are swallowed whole
        {U"\x1b[?1;2cx", "x"}, // a terminal's reply
        {U"\x1b[1\r", "<enter>"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(decode(in), want) << want;
}

} // namespace
} // namespace tagwell

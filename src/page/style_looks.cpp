/*
 * Reads the profile's words for each style letter into a table of looks, and merges the looks of
 * the letters on a label line. The table is indexed by a letter's position in kStyleLetters, and a
 * slot without a value means the profile never named that letter. That differs from a letter named
 * as plain, which has a look with nothing set and so is not reported by the start-up note.
 */
#include "page/style_looks.h"

#include "textio/ascii.h"

namespace tagwell {

namespace {

struct LookWord {
    std::string_view word;
    bool Look::*flag;
};

// The two-word looks are spelled with a hyphen, the form readWords() builds from "double width".
constexpr LookWord kWords[] = {
    {"bold", &Look::bold},
    {"italic", &Look::italic},
    {"underline", &Look::underline},
    {"double-width", &Look::doubleWidth},
    {"double-height", &Look::doubleHeight},
    {"condensed", &Look::condensed},
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

Look StyleLooks::of(std::string_view styles) const {
    Look look;
    for (char c : styles) {
        // Letters add up and their order does not matter: with E bold and F italic, "EF" and "FE"
        // are both bold italic.
        auto at = kStyleLetters.find(c);
        if (at != std::string_view::npos && looks_[at]) look |= *looks_[at];
    }
    return look;
}

std::string StyleLooks::unnamed() const {
    std::string out;
    std::size_t i = 0;
    while (i < looks_.size()) {
        if (looks_[i]) {
            ++i;
            continue;
        }
        // j runs to the last letter of an unnamed stretch. One letter is written "C", two are "C,
        // D", and three or more are "C-E".
        std::size_t j = i;
        while (j + 1 < looks_.size() && !looks_[j + 1])
            ++j;
        if (!out.empty()) out += ", ";
        out += kStyleLetters[i];
        if (j > i) {
            out += j == i + 1 ? ", " : "-";
            out += kStyleLetters[j];
        }
        i = j + 1;
    }
    return out;
}

namespace {

// The words after a letter: "bold italic", "double width" (a blank or a
// hyphen between the two words), "plain".
Look readWords(const ProfileOptions& options, char letter, std::string_view words) {
    Look look;
    std::string previous;
    while (!words.empty()) {
        while (!words.empty() && isBlank(words.front()))
            words.remove_prefix(1);
        std::size_t end = 0;
        while (end < words.size() && !isBlank(words[end]))
            ++end;
        std::string word(words.substr(0, end));
        words.remove_prefix(end);
        if (word.empty()) break;
        for (char& c : word)
            c = toLowerAscii(c);
        // "double" is held back until the next word arrives, which then becomes "double-width" or
        // "double-height".
        if (word == "double") {
            previous = "double-";
            continue;
        }
        // Joined before the test for plain, so "double plain" turns into "double-plain" and is
        // refused.
        word = previous + word;
        previous.clear();
        if (word == "plain") continue;
        const LookWord* known = nullptr;
        for (const LookWord& w : kWords)
            if (w.word == word) known = &w;
        // known is dereferenced below, so refuse() must not return.
        if (!known)
            options.refuse(profile_key::styleLooks,
                           "\"" + word + "\" (letter " + std::string(1, letter) +
                               ") is not bold, italic, underline, double width, "
                               "double height, condensed or plain");
        look.*(known->flag) = true;
    }
    // Words that end on "double" would otherwise be dropped without a message.
    if (!previous.empty())
        options.refuse(profile_key::styleLooks, "\"double\" (letter " + std::string(1, letter) +
                                                    ") needs width or height after it");
    return look;
}

} // namespace

StyleLooks StyleLooks::fromProfile(const PrinterProfile& profile) {
    StyleLooks out;
    const ProfileOption* o = profile.options.find(profile_key::styleLooks);
    if (!o) return out;
    std::string_view rest = o->value;
    // Entries between commas: a letter, a blank, then its words.
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        while (!entry.empty() && isBlank(entry.front()))
            entry.remove_prefix(1);
        while (!entry.empty() && isBlank(entry.back()))
            entry.remove_suffix(1);
        if (entry.empty()) continue;
        // The letter may be typed in either case: "e bold" is the same entry as "E bold".
        const char letter = toUpperAscii(entry.front());
        const auto at = kStyleLetters.find(letter);
        if (at == std::string_view::npos || (entry.size() > 1 && !isBlank(entry[1])))
            profile.options.refuse(profile_key::styleLooks,
                                   "\"" + std::string(entry) +
                                       "\" does not begin with a style letter "
                                       "A to T and a blank");
        // A letter given twice keeps its last entry, not both together. A letter with no words
        // after it counts as named and plain.
        out.looks_[at] = readWords(profile.options, letter, entry.substr(1));
    }
    return out;
}

std::string plainLettersNote(const StyleLooks& looks) {
    std::string letters = looks.unnamed();
    if (letters.empty()) return {};
    return "style letters " + letters +
           " have no look in the profile's Style looks and print plain on the page";
}

} // namespace tagwell

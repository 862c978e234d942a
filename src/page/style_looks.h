// What each style letter of a label line looks like on a page printer: the
// style codes of a character printer are not sent there, so the profile
// says in words what each letter stands for ("E bold, F double width").
#pragma once

#include "profile/printer_profile.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tagwell {

struct Look {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool doubleWidth = false;  // each character two columns wide
    bool doubleHeight = false; // each character two lines tall, from its line's top
    bool condensed = false;    // narrower characters, closer together
    friend bool operator==(const Look&, const Look&) = default;
    Look& operator|=(const Look& o) {
        bold |= o.bold;
        italic |= o.italic;
        underline |= o.underline;
        doubleWidth |= o.doubleWidth;
        doubleHeight |= o.doubleHeight;
        condensed |= o.condensed;
        return *this;
    }
    // Horizontal advance of a character in columns of its pitch.
    double advance() const { return (doubleWidth ? 2.0 : 1.0) * (condensed ? 0.6 : 1.0); }
};

class StyleLooks {
  public:
    // The look of a style field: the looks of its letters together; a
    // letter not named, and anything but A to T, adds nothing.
    Look of(std::string_view styles) const;
    // The letters A to T the profile gives no look ("C, I-T"); empty when
    // it names all twenty.
    std::string unnamed() const;

    // From the profile's `Style looks` key: "A condensed, B bold, E bold
    // italic"; a ProfileError for a word that is no look or a letter
    // outside A to T.
    static StyleLooks fromProfile(const PrinterProfile& profile);

  private:
    std::array<std::optional<Look>, kStyleCount> looks_{};
};

// The start-up note of a page-printer profile that leaves letters plain;
// empty when it names every letter.
std::string plainLettersNote(const StyleLooks& looks);

} // namespace tagwell

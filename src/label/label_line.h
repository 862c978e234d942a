// One line of a label: its pitch, its centre flag, its style letters, its text.
// A loaded file may hold anything in the three fields; their bytes are kept
// as read, so that the file is written back and shown byte for byte, and the
// line prints as such a field always printed.
#pragma once

#include <string>
#include <utility>

namespace tagwell {

// The pitch: a number of the profile's pitch table, 1..8 once the editor has
// left the field. Composed at the number the field reads as (0 for an empty
// field or one that is no number).
class LinePitch {
  public:
    LinePitch() = default;
    // As a file or the field holds it.
    LinePitch(std::string field);
    LinePitch(const char* field) : LinePitch(std::string(field)) {}
    static LinePitch of(int number) { return LinePitch(std::to_string(number)); }

    long number() const { return number_; }
    // One of 1..8, written as the editor writes it.
    bool isTableEntry() const;
    const std::string& field() const { return field_; }
    friend bool operator==(const LinePitch&, const LinePitch&) = default;

  private:
    std::string field_;
    long number_ = 0;
};

// The centre flag: "Y" centres the line; anything else does not.
class LineCentre {
  public:
    LineCentre() = default;
    LineCentre(std::string field) : field_(std::move(field)) {}
    LineCentre(const char* field) : field_(field) {}

    bool centred() const { return field_ == "Y"; }
    bool empty() const { return field_.empty(); }
    const std::string& field() const { return field_; }
    friend bool operator==(const LineCentre&, const LineCentre&) = default;

  private:
    std::string field_;
};

// The style field: letters A..T select style codes; other characters are
// the line's kind (label/line_kind.h) or nothing.
class StyleLetters {
  public:
    StyleLetters() = default;
    StyleLetters(std::string field) : field_(std::move(field)) {}
    StyleLetters(const char* field) : field_(field) {}

    bool has(char c) const { return field_.find(c) != std::string::npos; }
    std::string::const_iterator begin() const { return field_.begin(); }
    std::string::const_iterator end() const { return field_.end(); }
    const std::string& field() const { return field_; }
    friend bool operator==(const StyleLetters&, const StyleLetters&) = default;

  private:
    std::string field_;
};

struct LabelLine {
    LinePitch pitch;
    LineCentre center;
    StyleLetters styles;
    std::string text;
    friend bool operator==(const LabelLine&, const LabelLine&) = default;
};

} // namespace tagwell

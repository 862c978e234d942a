// Designs whose lines are easy to tell apart, for the tests of label files.
#pragma once

#include "label/label_design.h"

#include <string>

namespace tagwell::test {

// A design whose every slot holds a recognisable line, to see what a read keeps.
inline LabelDesign oldDesign() {
    LabelDesign d;
    d.lineCount = 6;
    for (int n = 1; n <= kLabelSlots; ++n)
        d.line(n) = LabelLine{"4", "N", "Q", "old " + std::to_string(n)};
    return d;
}

inline LabelDesign fiveLineExample() {
    LabelDesign d;
    d.lineCount = 5;
    d.line(1) = {"1", "Y", "B", "ACME, INC."};
    d.line(2) = {"3", "Y", "", "12 Main Street"};
    d.line(3) = {"3", "Y", "", "Springfield"};
    d.line(4) = {"2", "N", "", "No. |0001|"};
    d.line(5) = {"1", "Y", "", ""};
    d.line(6) = {"9", "Y", "Z", "kept above the label"};
    return d;
}

} // namespace tagwell::test

// Field specs written as one number, as the tests' tables give them.
#pragma once

#include "fields/field_state.h"

#include <algorithm>

namespace tagwell::test {

// From the combined number kind x 100 + width; a kind other than 1 or 2 is text.
constexpr FieldSpec fieldSpecFromNumber(int number) {
    number = std::max(number, 0);
    const int kind = number / 100;
    return {kind == 1   ? FieldKind::Numeric
            : kind == 2 ? FieldKind::UpperCase
                        : FieldKind::Text,
            number % 100};
}

} // namespace tagwell::test

// The engine's one reader of a number written as text.
#pragma once

#include <optional>
#include <string_view>

namespace qn {

// How many of the ways people write a number the reader accepts.
enum class NumberSpelling {
    // A sign, digits with an optional point and exponent, or inf/infinity/nan in any case;
    // nothing around it. The data's defaults and the number in front of a unit read so.
    Decimal,
    // Also white space around it, U+2212 as the minus, commas anywhere (digit groups) and
    // underscores between digits. Numbers inside typed inputs read so.
    Written,
};

// The value the text spells, correctly rounded (an overflow reads as an infinity); nothing
// for a text that is not a number of that spelling.
std::optional<double> read_number_text(std::string_view text, NumberSpelling spelling);

}  // namespace qn

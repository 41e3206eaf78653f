// The engine's one reader of a number written as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// How many of the ways people write a number the reader accepts.
enum class NumberSpelling {
    // A sign, digits with an optional point and exponent, or inf/infinity/nan in any case;
    // nothing around it. The data's defaults and the number in front of a unit read so.
    Decimal,
    // Also white space around it, U+2212 as the minus, commas between digit groups of the whole
    // part (1,000,000) and single underscores between digits. Numbers inside typed inputs read so.
    Written,
};

// The value the text spells, correctly rounded (an overflow reads as an infinity); nothing
// for a text that is not a number of that spelling.
std::optional<double> read_number_text(std::string_view text, NumberSpelling spelling);

// Whether a number text that read as x lies outside the floats: nonzero digits that read as 0,
// or digits that read as an infinity (or as the NaN that stands for one). inf and nan spelled
// out are no such number.
bool written_outside_floats(std::string_view text, double x);

// A number of percent written in the Written spelling ("20", "33.3", "1e1"), as the fraction
// it stands for, rounded once from the decimal (33.3 gives the double of 0.333, not 33.3 / 100);
// nothing for a text that is not such a finite number.
std::optional<double> percent_fraction(std::string_view number_text);

// Why a comma or an underscore of a Written text stands where no digit grouping puts it, as
// the clause a refusal ends with; nothing when every one stands right (or there is none).
std::optional<std::string_view> digit_separator_fault(std::string_view text);
// The same as a refusal's hint: only for a text of digits, commas, underscores and points (after
// its sign), which a comma or an underscore misplaced is what keeps from reading; a list or a
// word is simply no number.
std::optional<std::string_view> separator_hint(std::string_view text);

// A Written text in the Decimal spelling: trimmed, U+2212 as "-", without its digit-group
// commas and underscores. Only for a text without a digit_separator_fault.
std::string decimal_spelling(std::string_view text);

// The exact value of a text in the Decimal spelling, as far as a whole-number input needs it.
struct ExactWhole {
    enum class Kind : std::uint8_t {
        Whole,       // negative and magnitude hold it
        Fractional,  // not a whole number, however little it differs from one
        Huge,        // whole, and 2^64 or more in magnitude
        NotDecimal,  // not a finite decimal (inf, nan or no number at all)
    };
    Kind kind;
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// Decides on the written digits, never on a rounded float, so 40.00000000000000001 is not
// whole and 9007199254740993.0 is not 9007199254740992.
ExactWhole exact_whole(std::string_view decimal);

}  // namespace qn

// Numbers as decimal text, written and read the same way by every layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

// Python's repr of a float: shortest round-trip digits ("2.0", "1e-05", "inf", "nan").
std::string float_repr(double x);
// Display with `sig` significant digits (%g-like, correctly rounded).
std::string format_sig(unsigned sig, double x);
// Significant digits a float of x's magnitude holds: `sig`, or fewer below the normal floats,
// where x is a whole number of the least step and only the digits of that count are its own.
unsigned held_digits(unsigned sig, double x);
// format_sig with at most the digits x holds: a result is shown, never its binary step.
std::string format_held(unsigned sig, double x);
std::string i64_text(std::int64_t v);
// "1st", "2nd", "3rd", "11th", "21st".
std::string ordinal(std::uint64_t n);

// A whole decimal float text (an optional '-', digits with an optional point, an optional
// exponent), correctly rounded: ±inf past the float range, ±0 below it; nothing when any of
// the text is not part of the number.
std::optional<double> read_decimal(std::string_view s);
// The same reading for the commonest spelling only, an optional '-', up to 15 significant digits
// and at most 22 decimals ("-12.5", "0.001"), with no library call; nothing for any other text
// (which read_decimal may still read).
std::optional<double> read_short_decimal(std::string_view s);

}  // namespace qn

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
std::string i64_text(std::int64_t v);

// A whole decimal float text (an optional '-', digits with an optional point, an optional
// exponent), correctly rounded: ±inf past the float range, ±0 below it; nothing when any of
// the text is not part of the number.
std::optional<double> read_decimal(std::string_view s);
// The same reading for the commonest spelling only, an optional '-', up to 15 significant digits
// and at most 22 decimals ("-12.5", "0.001"), with no library call; nothing for any other text
// (which read_decimal may still read).
std::optional<double> read_short_decimal(std::string_view s);

}  // namespace qn

// Number and text renderings of the runtime (float_repr and the other plain number texts are
// base's, qn/base/number_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "qn/base/number_text.h"
#include "qn/py/error.h"

namespace qn {

// Integers of more than this many decimal digits are never written in decimal.
inline constexpr int kIntMaxStrDigits = 4300;

// One part of a complex number's text: float_repr without a trailing ".0".
std::string complex_part_text(double x);
std::string complex_repr(double re, double im);
// A text quoted as Python's repr quotes a str.
std::string quoted_text_repr(std::string_view s);
// Decimal text of a big integer, or the digit-limit message as a Value error.
Result<std::string> int_text(const mpz_class& v);
// The runtime's one reader of a float written as text; nothing when it is not one.
std::optional<double> parse_float_text(std::string_view s);

}  // namespace qn

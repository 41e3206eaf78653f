// Formulas as people type them ("2x^2 + 3x - 1", "sin²(x)") read into exact expressions.
// The conversion needs the runtime's number texts and the front end its regular expressions,
// so both live with the runtime, above the tokenizer and parser of the symbolic layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qn/base/result.h"
#include "qn/sym/expr.h"
#include "qn/sym/symparse.h"

namespace qn {

// The letters a formula may use as symbols.
inline constexpr std::string_view kFormulaSymbols[] = {"x", "y", "z", "t"};
// Exponents whose size is known must stay within this, so exact powers stay small.
inline constexpr double kMaxFormulaExponent = 64;

// The expression a syntax tree stands for, or the message that refuses it; `formula` is the
// text the person typed, quoted in the messages.
Result<Expr, std::string> syntax_to_expr(const SyntaxNode& n, std::string_view formula);
// Complex infinity or nan anywhere in e.
bool has_undefined(const Expr& e);
// |e| when e has no symbols and a numeric value.
std::optional<double> exponent_magnitude(const Expr& e);

// One substitution of a constant pattern over the whole text; the text unchanged when the
// substitution fails.
std::string replace_fixed_pattern(std::string_view pattern, std::string_view replacement, std::string_view text);

// The whole front end on valid UTF-8: an expression, or one of its messages.
Result<Expr, std::string> parse_formula(std::string_view text);

}  // namespace qn

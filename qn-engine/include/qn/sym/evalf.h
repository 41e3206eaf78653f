// The double value of an expression.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "qn/base/result.h"
#include "qn/sym/expr.h"

namespace qn {

// Why there is no value: no finite one (unbound symbol, zoo, nan, 0 to a negative power, log 0,
// overflow), or a real argument outside a function's domain.
enum class EvalFailure : unsigned char { Undefined, Domain };

using SymbolLookup = std::function<std::optional<double>(std::string_view)>;

// A finite double or the failure; symbols take the lookup's values.
Result<double, EvalFailure> expr_evalf(const Expr& e, const SymbolLookup& lookup);
// The lookup that knows no symbol.
Result<double, EvalFailure> expr_evalf(const Expr& e);

// Why the numeric value of N and sign is missing: an unbound symbol, zoo or nan; a zero
// divisor (csc, cot of an exact zero sine, 0 to a negative power); no real result.
enum class NumericFailure : unsigned char { NoValue, DivisionByZero, ComplexResult };
// Like expr_evalf but the arithmetic's infinities and NaNs are values, not failures.
Result<double, NumericFailure> expr_numeric(const Expr& e, const SymbolLookup& lookup);

}  // namespace qn

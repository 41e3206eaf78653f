/*
 * Evaluates expression trees to doubles under two policies that share int_power and the constants.
 * The eval family is strict: a result that is infinite or NaN becomes a failure. The numeric
 * family lets infinities and NaN travel on as ordinary values, and fails for division by zero,
 * complex results and things without a value. In both, the main function dispatches on kind, the
 * power and function helpers call back into it, and the first failure in a subexpression ends the
 * evaluation. Symbol values come from the lookup passed down through the calls.
 */
#include "qn/sym/evalf.h"

#include <cmath>
#include <climits>
#include <cstdint>

#include "qn/base/rational_double.h"
#include "qn/libm/qn_libm.h"

namespace qn {

namespace lm = qn::libm;

namespace {

using Value = Result<double, EvalFailure>;

// These literals round to the doubles nearest to pi and e.
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// Every rule ends here: an infinity or a NaN has no value. The integer-power and square-root
// rules pass it too, so no caller ever sees an infinity from an expression.
Value finite(double v) {
    if (!std::isfinite(v)) return EvalFailure::Undefined;
    return v;
}

Value eval(const Expr& e, const SymbolLookup& lookup);

// b**n by square and multiply, low bit first.
double int_power(double b, std::int64_t n) {
    // The magnitude is formed in unsigned arithmetic, since negating the smallest int64 as a
    // signed value would overflow. For n = -3, k is 3.
    std::uint64_t k = n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
    double r = (k & 1) ? b : 1.0;
    // Each round squares b and uses the next bit of k. For n = 13, r goes b, then b^5 after b^4,
    // then b^13 after b^8. The shift comes before the test, so no squaring is done past the top
    // bit.
    for (k >>= 1; k != 0; k >>= 1) {
        b *= b;
        if (k & 1) r *= b;
    }
    // A negative power is the reciprocal of the positive one, so b = 4 and n = -2 give 1/16.
    // Callers rule out a zero base with a negative n first.
    return n < 0 ? 1.0 / r : r;
}

Value power(const Expr& e, const SymbolLookup& lookup) {
    double b = TRY(eval(e.base(), lookup));
    const Expr& x = e.exponent();
    // Integer exponents are taken from the exact number, before any conversion to double, and
    // allow a negative base: (-2)^3 is -8.
    if (x.is(ExprKind::Num) && x.num().get_den() == 1) {
        const mpz_class& n = x.num().get_num();
        // An exponent outside int, such as 2^31, is refused here; numeric_power clamps it instead.
        if (!mpz_fits_sint_p(n.get_mpz_t())) return EvalFailure::Undefined;
        long k = mpz_get_si(n.get_mpz_t());
        if (b == 0.0 && k < 0) return EvalFailure::Undefined;
        return finite(int_power(b, k));
    }
    if (x.is(ExprKind::Num) && x.num() == Rational(1, 2)) {
        if (b < 0.0) return EvalFailure::Domain;
        return finite(std::sqrt(b));
    }
    double y = TRY(eval(x, lookup));
    // Reached with exponents that are not integer literals, for example a symbol whose value is
    // 2.0. A negative base is still accepted if y has a whole value, while (-8)^(1/3) is a domain
    // failure.
    if (b < 0.0 && !(y == std::trunc(y))) return EvalFailure::Domain;  // a NaN y included
    if (b == 0.0 && y < 0.0) return EvalFailure::Undefined;
    return finite(lm::pow(b, y));
}

Value function(const Expr& e, const SymbolLookup& lookup) {
    double x = TRY(eval(e.arg(), lookup));
    switch (e.func()) {
        case FuncKind::Sin: return finite(lm::sin(x));
        case FuncKind::Cos: return finite(lm::cos(x));
        case FuncKind::Tan: return finite(lm::tan(x));
        case FuncKind::Sec: return finite(1.0 / lm::cos(x));
        // No separate zero test is needed: at x = 0 the division gives an infinity, which finite
        // turns into Undefined. The same holds for Cot.
        case FuncKind::Csc: return finite(1.0 / lm::sin(x));
        case FuncKind::Cot: return finite(lm::cos(x) / lm::sin(x));
        case FuncKind::Asin:
            if (std::fabs(x) > 1.0) return EvalFailure::Domain;
            return finite(lm::asin(x));
        case FuncKind::Acos:
            if (std::fabs(x) > 1.0) return EvalFailure::Domain;
            return finite(lm::acos(x));
        case FuncKind::Atan: return finite(lm::atan(x));
        case FuncKind::Sinh: return finite(lm::sinh(x));
        case FuncKind::Cosh: return finite(lm::cosh(x));
        case FuncKind::Tanh: return finite(lm::tanh(x));
        case FuncKind::Exp: return finite(lm::exp(x));
        case FuncKind::Log:
            // Log of a negative number is a domain failure, while zero is a pole and counts as
            // undefined.
            if (x < 0.0) return EvalFailure::Domain;
            if (x == 0.0) return EvalFailure::Undefined;
            return finite(lm::log(x));
        case FuncKind::Abs: return finite(std::fabs(x));
    }
    return EvalFailure::Undefined;
}

Value eval(const Expr& e, const SymbolLookup& lookup) {
    switch (e.kind()) {
        case ExprKind::Num: return finite(rational_to_double(e.num().get_num(), e.num().get_den()));
        case ExprKind::Pi: return kPi;
        case ExprKind::E: return kE;
        case ExprKind::Symbol: {
            // The lookup is tested before it is called, so an empty one leaves each symbol without
            // a value.
            auto v = lookup ? lookup(e.name()) : std::nullopt;
            if (!v) return EvalFailure::Undefined;
            return finite(*v);
        }
        case ExprKind::Add: {
            double sum = 0.0;
            // Terms are added in stored order. Floating-point addition is not associative, so
            // another order could change the last digits.
            for (const Expr& t : e.items()) sum += TRY(eval(t, lookup));
            return finite(sum);
        }
        case ExprKind::Mul: {
            double product = 1.0;
            for (const Expr& f : e.items()) product *= TRY(eval(f, lookup));
            return finite(product);
        }
        case ExprKind::Pow: return power(e, lookup);
        case ExprKind::Func: return function(e, lookup);
        case ExprKind::Zoo:
        case ExprKind::Nan: return EvalFailure::Undefined;
    }
    return EvalFailure::Undefined;
}

using Numeric = Result<double, NumericFailure>;

Numeric numeric(const Expr& e, const SymbolLookup& lookup);

Numeric numeric_power(const Expr& e, const SymbolLookup& lookup) {
    double b = TRY(numeric(e.base(), lookup));
    const Expr& x = e.exponent();
    if (x.is(ExprKind::Num) && x.num().get_den() == 1) {
        const mpz_class& n = x.num().get_num();
        // An integer exponent that does not fit int is replaced by the int limit of the same sign.
        // 2 to the power 2^40 is thus computed with 2147483647 and overflows to infinity, which is
        // a legal value here.
        long k = sgn(n) < 0 ? INT32_MIN : INT32_MAX;
        if (mpz_fits_sint_p(n.get_mpz_t())) k = mpz_get_si(n.get_mpz_t());
        if (b == 0.0 && k < 0) return NumericFailure::DivisionByZero;
        return int_power(b, k);
    }
    if (x.is(ExprKind::Num) && x.num() == Rational(1, 2)) {
        if (b < 0.0) return NumericFailure::ComplexResult;
        return std::sqrt(b);
    }
    double y = TRY(numeric(x, lookup));
    if (b == 0.0 && y < 0.0) return NumericFailure::DivisionByZero;
    // An infinite or NaN y is not reported as complex, unlike a NaN in power; it goes on to
    // lm::pow.
    if (b < 0.0 && std::isfinite(y) && y != std::trunc(y)) return NumericFailure::ComplexResult;
    return lm::pow(b, y);
}

Numeric numeric_function(const Expr& e, const SymbolLookup& lookup) {
    double x = TRY(numeric(e.arg(), lookup));
    switch (e.func()) {
        case FuncKind::Sin: return lm::sin(x);
        case FuncKind::Cos: return lm::cos(x);
        case FuncKind::Tan: return lm::tan(x);
        case FuncKind::Sec: return 1.0 / lm::cos(x);
        case FuncKind::Csc:
        case FuncKind::Cot: {
            double s = lm::sin(x);
            // Csc and Cot share the sine so that an exact zero is reported as division by zero
            // before either quotient is formed.
            if (s == 0.0) return NumericFailure::DivisionByZero;
            return e.func() == FuncKind::Csc ? 1.0 / s : lm::cos(x) / s;
        }
        case FuncKind::Asin:
        case FuncKind::Acos:
            // The comparison is false for NaN, so a NaN argument goes through to lm::asin or
            // lm::acos instead of failing.
            if (std::fabs(x) > 1.0) return NumericFailure::ComplexResult;
            return e.func() == FuncKind::Asin ? lm::asin(x) : lm::acos(x);
        case FuncKind::Atan: return lm::atan(x);
        case FuncKind::Sinh: return lm::sinh(x);
        case FuncKind::Cosh: return lm::cosh(x);
        case FuncKind::Tanh: return lm::tanh(x);
        case FuncKind::Exp: return lm::exp(x);
        case FuncKind::Log:
            if (x < 0.0) return NumericFailure::ComplexResult;
            // The limit is returned as a value, not a failure, so 1/log(x) at x = 0 evaluates to
            // -0.0.
            if (x == 0.0) return -HUGE_VAL;
            return lm::log(x);
        case FuncKind::Abs: return std::fabs(x);
    }
    return NumericFailure::NoValue;
}

Numeric numeric(const Expr& e, const SymbolLookup& lookup) {
    switch (e.kind()) {
        case ExprKind::Num: {
            double d = rational_to_double(e.num().get_num(), e.num().get_den());
            return std::isfinite(d) ? d : NAN;  // beyond the doubles there is no nearest one
        }
        case ExprKind::Pi: return kPi;
        case ExprKind::E: return kE;
        case ExprKind::Symbol: {
            auto v = lookup ? lookup(e.name()) : std::nullopt;
            if (!v) return NumericFailure::NoValue;
            // Passed on unchecked: an infinity or NaN from the lookup enters the arithmetic, where
            // eval would have failed.
            return *v;
        }
        case ExprKind::Add: {
            double sum = 0.0;
            for (const Expr& t : e.items()) sum += TRY(numeric(t, lookup));
            return sum;
        }
        case ExprKind::Mul: {
            double product = 1.0;
            for (const Expr& f : e.items()) product *= TRY(numeric(f, lookup));
            return product;
        }
        case ExprKind::Pow: return numeric_power(e, lookup);
        case ExprKind::Func: return numeric_function(e, lookup);
        case ExprKind::Zoo:
        case ExprKind::Nan: return NumericFailure::NoValue;
    }
    return NumericFailure::NoValue;
}

}  // namespace

Result<double, EvalFailure> expr_evalf(const Expr& e, const SymbolLookup& lookup) { return eval(e, lookup); }

Result<double, NumericFailure> expr_numeric(const Expr& e, const SymbolLookup& lookup) { return numeric(e, lookup); }

// With no lookup, an expression that reaches a symbol fails as Undefined.
Result<double, EvalFailure> expr_evalf(const Expr& e) { return eval(e, SymbolLookup{}); }

}  // namespace qn

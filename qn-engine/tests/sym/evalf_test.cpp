/*
 * Tests two ways of turning an expression into a double. `expr_evalf` succeeds with finite values
 * and otherwise reports Undefined or Domain; `expr_numeric` lets infinities and NaN through as
 * values and separates three reasons for failure. Symbols get their values from a lookup the
 * caller passes in, and a symbol it doesn't know has no value. Wanted numbers are compared bit for
 * bit, so the order of floating-point operations is part of what is tested.
 */
#include "qn/sym/evalf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "qn/libm/qn_libm.h"
#include "sym_build.h"

namespace qn {
namespace {

using namespace symtest;
using F = FuncKind;

const Expr x = sym("x");
const Expr pi = Expr::pi(), e = Expr::e();
constexpr double kPi = 3.141592653589793;

// A value, or the failure written as "Undefined" or "Domain".
std::string outcome(const Result<double, EvalFailure>& r) {
    // Success gives an empty string, so a wanted "" below means that the expression has a value.
    if (r.ok()) return "";
    return r.error() == EvalFailure::Domain ? "Domain" : "Undefined";
}

// Rounding depends on the steps taken, so the wanted values repeat them: sums start from 0.0 and
// add from left to right, pi**3 is kPi * (kPi * kPi), and a negative whole power is the reciprocal
// of the positive one. Calls go through the project's own `libm`, since the system's functions may
// differ in the last bit.
TEST(SymEvalf, Values) {
    struct Case {
        const char* name;
        Expr e;
        double want;  // compared exactly
    } cases[] = {
        {"sqrt(2)", make_sqrt(num(2)), 1.4142135623730951},
        {"pi**2", pw(pi, num(2)), 9.869604401089358},
        {"pi**-1", pw(pi, num(-1)), 0.3183098861837907},
        {"2**(1/3)", pw(num(2), num(1, 3)), libm::pow(2.0, 1.0 / 3.0)},
        {"sec(1)", fn(F::Sec, num(1)), 1.0 / libm::cos(1.0)},
        {"pi + E", pi + e, 0.0 + 3.141592653589793 + 2.718281828459045},
        {"1/3", num(1, 3), 1.0 / 3.0},
        {"nearest double of a long fraction", Expr::number(Rational("9007199254740993/1")), 9007199254740992.0},
        {"3*pi", 3 * pi, 3.0 * kPi},
        {"pi**3 by squaring", pw(pi, num(3)), kPi * (kPi * kPi)},
        {"pi**-2", pw(pi, num(-2)), 1.0 / (kPi * kPi)},
        {"E", e, 2.718281828459045},
        {"exp(2)", fn(F::Exp, num(2)), libm::exp(2.0)},
        {"log(2)", fn(F::Log, num(2)), libm::log(2.0)},
        {"Abs(sin(4))", fn(F::Abs, fn(F::Sin, num(4))), std::fabs(libm::sin(4.0))},
        {"cot(2)", fn(F::Cot, num(2)), libm::cos(2.0) / libm::sin(2.0)},
        {"csc(2)", fn(F::Csc, num(2)), 1.0 / libm::sin(2.0)},
        {"acos(-1/2)", fn(F::Acos, num(-1, 2)), libm::acos(-0.5)},
        {"asin(1/3)", fn(F::Asin, num(1, 3)), libm::asin(1.0 / 3.0)},
        {"atan(2)", fn(F::Atan, num(2)), libm::atan(2.0)},
        {"sinh, cosh, tanh", fn(F::Sinh, num(1)) + fn(F::Cosh, num(1)) + fn(F::Tanh, num(1)),
         0.0 + libm::sinh(1.0) + libm::cosh(1.0) + libm::tanh(1.0)},
        {"pi**(2/3) through pow", pw(pi, num(2, 3)), libm::pow(kPi, 2.0 / 3.0)},
        {"(-pi)**2 by squaring", pw(-pi, num(2)), kPi * kPi},
    };
    for (const Case& c : cases) {
        auto r = expr_evalf(c.e);
        // Must stop here on failure, because the next line reads the value.
        ASSERT_TRUE(r.ok()) << c.name << ": " << outcome(r);
        EXPECT_EQ(r.value(), c.want) << c.name << ": " << tree(c.e);
    }
}

// Domain stands for a result that isn't real, such as log(-1) or an even root of a negative
// number; Undefined covers unbound symbols, zoo, nan and overflow. (-8)**(1/3) is a Domain failure
// too, as the real root -2 isn't used. The sum is built with log(-2) first yet fails on x, so
// evaluation follows the stored order of terms and not the order they were given in.
TEST(SymEvalf, Failures) {
    struct Case {
        const char* name;
        Expr e;
        const char* want;
    } cases[] = {
        {"pi**(2**40)", pw(pi, Expr::number(Rational(mpz_class(1) << 40))), "Undefined"},
        {"pi**(2**31)", pw(pi, Expr::number(Rational(mpz_class(1) << 31))), "Undefined"},
        {"(-8)**(1/3)", pw(num(-8), num(1, 3)), "Domain"},
        {"(-1)**(1/2)", make_sqrt(num(-1)), "Domain"},
        {"(-pi)**(1/2)", make_sqrt(-pi), "Domain"},
        {"(-2)**pi", pw(num(-2), pi), "Domain"},
        {"asin(2)", fn(F::Asin, num(2)), "Domain"},
        {"acos(-3/2)", fn(F::Acos, num(-3, 2)), "Domain"},
        {"log(-1)", fn(F::Log, num(-1)), "Domain"},
        {"exp(1000)", fn(F::Exp, num(1000)), "Undefined"},
        {"x + 1", x + 1, "Undefined"},
        {"zoo", Expr::zoo(), "Undefined"},
        {"nan", Expr::nan(), "Undefined"},
        {"x**zoo", pw(x, Expr::zoo()), "Undefined"},
        {"0**x with x unbound", pw(num(0), x), "Undefined"},
        {"a number past the double range", pw(num(10), num(400)), "Undefined"},
        {"the first failing term decides: x before log(-2)", add_terms({fn(F::Log, num(-2)), x}), "Undefined"},
        {"the first failing factor decides: asin(2) before log(x)", fn(F::Asin, num(2)) * fn(F::Log, x), "Domain"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(expr_evalf(c.e)), c.want) << c.name << ": " << tree(c.e);
}

// An integer power or square root that overflows has no value either, like every other rule.
TEST(SymEvalf, OverflowingPowersHaveNoValue) {
    // pi^2000 is about 10^994, far past the double limit near 1.8 * 10^308, while pi^600 at the
    // end is about 10^298 and still fits.
    EXPECT_EQ(outcome(expr_evalf(pw(pi, num(2000)))), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(pw(num(10), num(10000000)))), "Undefined");
    // The true root, pi^1000, is out of range as well, about 10^497.
    EXPECT_EQ(outcome(expr_evalf(make_sqrt(pw(pi, num(2000))))), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(pw(pi, num(-2000)))), "");  // underflows to 0: a finite value
    EXPECT_EQ(expr_evalf(pw(pi, num(-2000))).value(), 0.0);
    EXPECT_EQ(outcome(expr_evalf(pw(pi, num(600)))), "");
}

TEST(SymEvalf, SymbolsTakeTheLookupsValues) {
    // One known value, one infinite value and nothing for other names. Infinity from the lookup is
    // treated like a missing symbol: both come out as Undefined.
    SymbolLookup lookup = [](std::string_view name) -> std::optional<double> {
        if (name == "x") return 0.5;
        if (name == "big") return INFINITY;
        return std::nullopt;
    };
    Expr y = sym("y");
    EXPECT_EQ(expr_evalf(x + 1, lookup).value(), 1.5);
    EXPECT_EQ(expr_evalf(pw(x, num(-2)), lookup).value(), 4.0);
    EXPECT_EQ(outcome(expr_evalf(x + y, lookup)), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(sym("big"), lookup)), "Undefined");
    // x - 1 is -0.5 here, so the failure depends on the looked-up value and can't be known from
    // the expression alone.
    EXPECT_EQ(outcome(expr_evalf(fn(F::Log, x - 1), lookup)), "Domain");
    // Zero only as a double: the division by a zero sine, 0 to a negative power, log of 0.
    Expr zero = x + num(-1, 2);
    // At sine 0 the function has a pole, which counts as Undefined and not Domain. log of 0 below
    // is treated the same way, whereas 0 to the positive power 1/3 is simply 0.
    EXPECT_EQ(outcome(expr_evalf(fn(F::Csc, zero), lookup)), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(fn(F::Cot, zero), lookup)), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(pw(zero, num(-1)), lookup)), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(pw(zero, num(-1, 3)), lookup)), "Undefined");
    EXPECT_EQ(outcome(expr_evalf(fn(F::Log, zero), lookup)), "Undefined");
    EXPECT_EQ(expr_evalf(pw(zero, num(1, 3)), lookup).value(), 0.0);
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// The evaluator of N and sign: infinities are values, and the three reasons stay apart.
TEST(SymNumeric, ValuesAndReasons) {
    using namespace symtest;
    const Expr x = sym("x");
    struct Case {
        const char* what;
        Expr e;
        double at;
        const char* want;
    };
    // Several rows are Undefined for `expr_evalf` but values here: log of 0 is -inf and an
    // overflowing exp is inf. Division by zero and a complex result are still failures. With
    // exponents of 2^40 the true results are far below the smallest double, so 0 is right even if
    // the exponent is cut to a smaller range.
    const Case cases[] = {
        {"csc where the sine is exactly 0", fn(FuncKind::Csc, x), 0.0, "DivisionByZero"},
        {"cot where the sine is exactly 0", fn(FuncKind::Cot, x), 0.0, "DivisionByZero"},
        {"0 to the power -1", pw(x, num(-1)), 0.0, "DivisionByZero"},
        {"0 to the power -1/3", pw(x, num(-1, 3)), 0.0, "DivisionByZero"},
        {"a negative square root", pw(x, num(1, 2)), -1.0, "ComplexResult"},
        {"a negative cube root", pw(x, num(1, 3)), -8.0, "ComplexResult"},
        {"asin outside [-1, 1]", fn(FuncKind::Asin, x), 2.0, "ComplexResult"},
        {"log of a negative number", fn(FuncKind::Log, x), -1.0, "ComplexResult"},
        {"log of 0", fn(FuncKind::Log, x), 0.0, "-inf"},
        {"an overflowing exp", fn(FuncKind::Exp, x), 1000.0, "inf"},
        {"an exponent beyond 32 bits saturates", pw(x, num(1L << 40)), 0.5, "0"},
        {"a negative one as well", pw(x, num(-(1L << 40))), 2.0, "0"},
        {"a NaN argument passes the checks", fn(FuncKind::Asin, x), NAN, "nan"},
        {"an unbound symbol", sym("y"), 0.0, "NoValue"},
    };
    for (const Case& c : cases) {
        // The symbol x takes the row's `at`, and other names are unbound.
        auto r = expr_numeric(c.e, [&](std::string_view n) -> std::optional<double> {
            if (n == "x") return c.at;
            return std::nullopt;
        });
        std::string got;
        if (r.ok()) {
            // Comparing printed text lets NaN and the infinities share one table with the failure
            // names; NaN would never compare equal as a number.
            std::ostringstream s;
            s << r.value();
            got = s.str();
        } else {
            got = r.error() == NumericFailure::NoValue ? "NoValue"
                  : r.error() == NumericFailure::DivisionByZero ? "DivisionByZero" : "ComplexResult";
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_FALSE(expr_numeric(Expr::zoo(), {}).ok());
    // 2^2000 is past the double range. As a plain number it yields NaN here and not infinity, and
    // still counts as a success, so callers have to check for NaN themselves.
    EXPECT_TRUE(std::isnan(expr_numeric(Expr::number(Rational(mpz_class(1) << 2000)), {}).value()));
}

}  // namespace
}  // namespace qn

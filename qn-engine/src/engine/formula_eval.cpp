/*
 * Evaluates a formula tree for given symbol values, with or without an estimate of the rounding
 * error. eval_formula_complex computes the plain complex value by recursion. eval_formula returns
 * the value with an absolute error bound, which the bounded_ helpers build from the bounds of the
 * children. Both read symbols from the same Bindings and pass a child's error up. bounded_function
 * takes its value from eval_formula_complex, so a function call gives the same value on both
 * paths.
 */
#include "qn/engine/formula_eval.h"

#include <algorithm>
#include <cmath>

#include "qn/engine/compute_types.h"
#include "qn/engine/lambert_w.h"
#include "qn/libm/qn_libm.h"

namespace qn {

namespace {

constexpr double kUnit = 0x1p-52;       // the unit of rounding of every bound
constexpr double kFuncUnit = 0x1p-51;   // rounding of a composed elementary function
constexpr double kTiny = 0x1p-1022;     // keeps derivative bounds finite at singular points
// Close to its branch point W moves away from -1 by about sqrt(2e·dx), so this factor caps its
// error in bounded_function.
constexpr double kTwoE = 5.43656365691809;

using C = ComplexValue;

Result<double> bound_symbol(const FormulaNode& node, const Bindings& b) {
    auto it = b.find(node.name());
    if (it == b.end()) return value_error("no value for " + node.name());
    return it->second;
}

// Two real factors skip the cross terms: for infinity times 2, the general formula would compute
// infinity times 0 and make the imaginary part NaN.
C mul(C a, C b) {
    if (a.im == 0 && b.im == 0) return {a.re * b.re, 0.0};
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Multiplies by the conjugate of c over its squared modulus: 1 divided by i gives 0 - 1i. A zero
// divisor raises no error here; the parts are simply divided by zero.
C div(C s, C c) {
    double den = c.re * c.re + c.im * c.im;
    return {(s.re * c.re + s.im * c.im) / den, (s.im * c.re - s.re * c.im) / den};
}

bool is_cube_root_exponent(const FormulaNode& e) {
    return e.kind() == FormulaNode::Kind::Rational && e.denominator() == 3 &&
           (e.numerator() == 1 || e.numerator() == -1);
}

Result<C> eval_power(const FormulaNode& node, const Bindings& b) {
    const FormulaNode& e = node.exponent();
    if (is_cube_root_exponent(e)) {
        // The real cube root where it exists, which pow(x, 1/3) would miss by rounding.
        C base = TRY(eval_formula_complex(node.base(), b));
        bool inverse = e.numerator() == -1;
        // For base 8 and exponent -1/3 the root is 2 and the result 0.5. A negative or complex
        // base does not use cbrt and goes to the complex power below.
        if (base.re >= 0 && base.im == 0) {
            double r = libm::cbrt(base.re);
            return C{inverse ? 1.0 / r : r, 0.0};
        }
        return eval_complex_pow(base, {e.numerator() / e.denominator(), 0.0});
    }
    C base = TRY(eval_formula_complex(node.base(), b));
    C x = TRY(eval_formula_complex(e, b));
    return eval_complex_pow(base, x);
}

// The reader refuses a call without arguments; this keeps hand-built trees as safe.
Status has_argument(const FormulaNode& node) {
    if (node.children().empty()) return value_error("a function needs an argument");
    return {};
}

Result<C> eval_function(const FormulaNode& node, const Bindings& b) {
    TRY(has_argument(node));
    const FormulaNode& arg = node.argument();
    if (node.func() == FormulaFunc::Log && arg.kind() == FormulaNode::Kind::Power) {
        // log(b^x) = x·log(b) without forming a power that may overflow.
        C base = TRY(eval_formula_complex(arg.base(), b));
        C x = TRY(eval_formula_complex(arg.exponent(), b));
        // The shortcut needs a positive real base and a real exponent: 10^400 overflows a double,
        // while 400·log(10) is about 921. Other cases form the power and take its complex
        // logarithm.
        if (base.re > 0 && base.im == 0 && x.im == 0) return C{x.re * libm::log(base.re), 0.0};
        return complex_log(eval_complex_pow(base, x));
    }
    C a = TRY(eval_formula_complex(arg, b));
    switch (node.func()) {
    case FormulaFunc::Sin: return complex_sin(a);
    case FormulaFunc::Cos: return complex_cos(a);
    case FormulaFunc::Tan: return div(complex_sin(a), complex_cos(a));
    case FormulaFunc::Asin: return complex_asin(a);
    case FormulaFunc::Acos: return complex_acos(a);
    case FormulaFunc::Atan:
        if (a.im != 0) return value_error("complex atan");
        return C{libm::atan(a.re), 0.0};
    case FormulaFunc::Exp: return complex_exp(a);
    case FormulaFunc::Expm1: {
        if (a.im == 0) return C{libm::expm1(a.re), 0.0};
        C e = complex_exp(a);
        return C{e.re - 1, e.im};
    }
    case FormulaFunc::Log: return complex_log(a);
    case FormulaFunc::Log1p:
        // At -1 and below, or with an imaginary part, the real log1p does not apply, so the
        // complex logarithm of 1 + a is taken.
        if (a.re > -1 && a.im == 0) return C{libm::log1p(a.re), 0.0};
        return complex_log({1 + a.re, a.im});
    case FormulaFunc::Abs: return C{modulus(a), 0.0};
    // The hyperbolic functions are only met with real arguments; the imaginary part is dropped.
    case FormulaFunc::Sinh: return C{libm::sinh(a.re), 0.0};
    case FormulaFunc::Cosh: return C{libm::cosh(a.re), 0.0};
    case FormulaFunc::Tanh: return C{libm::tanh(a.re), 0.0};
    case FormulaFunc::LambertW0:
    case FormulaFunc::LambertWm1: {
        // A small imaginary part left by rounding is dropped. The limit grows with the real part
        // but does not fall below kNegligibleImaginary itself, so arguments near zero are not
        // judged too strictly.
        if (std::fabs(a.im) > kNegligibleImaginary * std::max(std::fabs(a.re), 1.0))
            return value_error("LambertW of a complex number");
        double w = TRY(lambert_w(a.re, node.func() == FormulaFunc::LambertWm1));
        return C{w, 0.0};
    }
    }
    return value_error("unsupported function");
}

// min(t, cap) that takes the other operand when one is NaN.
double capped(double t, double cap) { return std::fmin(t, cap); }

// Size of the derivative of f at a, by which bounded_function scales the argument's error. Where
// the derivative follows from the result it uses y = f(a): for tan it is y² + 1, for exp it is y.
// Divisors that can reach zero, as for asin at 1 or W at -1, are held at kTiny or above.
double derivative_bound(FormulaFunc f, C a, C y) {
    switch (f) {
    case FormulaFunc::Sin:
    case FormulaFunc::Cos:
    case FormulaFunc::Abs:
    case FormulaFunc::Tanh: return 1.0;
    case FormulaFunc::Tan: {
        double m = modulus(y);
        return m * m + 1;
    }
    case FormulaFunc::Asin:
    case FormulaFunc::Acos: return 1.0 / std::max(std::sqrt(std::fabs(1 - a.re * a.re)), kTiny);
    case FormulaFunc::Atan: return 1.0 / (a.re * a.re + 1);
    case FormulaFunc::Exp: return modulus(y);
    case FormulaFunc::Expm1: {
        // The derivative of expm1 is exp(a), which is also y + 1; the larger of the two forms is
        // kept.
        double e = libm::exp(a.re);
        double m = modulus(y) + 1;
        return std::isnan(e) ? m : std::max(m, e);
    }
    case FormulaFunc::Log: return 1.0 / modulus(a);
    case FormulaFunc::Log1p: return 1.0 / std::max(std::fabs(a.re + 1), kTiny);
    case FormulaFunc::Sinh:
    case FormulaFunc::Cosh: return libm::cosh(a.re);
    case FormulaFunc::LambertW0:
    case FormulaFunc::LambertWm1: return 1.0 / std::max(std::fabs((y.re + 1) * libm::exp(y.re)), kTiny);
    }
    return INFINITY;
}

// The error of a number or symbol is one rounding unit of its size, so a zero is exact.
BoundedValue leaf(double re, double im) { return {re, im, hypot(re, im) * kUnit}; }

// Rounding is charged on the sizes of the terms, not on the result, which makes cancellation
// visible: 1e8 + 1 - 1e8 gives 1 with an error of about 9e-8, far more than the rounding of 1
// itself.
Result<BoundedValue> bounded_sum(const FormulaNode& node, const Bindings& b) {
    BoundedValue out{0.0, 0.0, 0.0};
    double magnitudes = 0.0;
    for (const FormulaNode& term : node.children()) {
        BoundedValue t = TRY(eval_formula(term, b));
        out.re += t.re;
        out.im += t.im;
        out.err += t.err;
        magnitudes += hypot(t.re, t.im);
    }
    out.err += kUnit * magnitudes;
    return out;
}

Result<BoundedValue> bounded_product(const FormulaNode& node, const Bindings& b) {
    std::vector<BoundedValue> factors;
    factors.reserve(node.children().size());
    C p{1.0, 0.0};
    for (const FormulaNode& f : node.children()) {
        BoundedValue v = TRY(eval_formula(f, b));
        p = mul(p, {v.re, v.im});
        // The factors are kept because the error of a zero factor needs the sizes of the others,
        // known only after the loop.
        factors.push_back(v);
    }
    // Relative errors add where a factor is nonzero; a zero factor's absolute error is
    // scaled by the other factors instead.
    double relative = kUnit, absolute = 0.0;
    // For 2 ± 0.1 times 4 ± 0.1 the relative errors 0.05 and 0.025 add to 0.075, which gives 0.6
    // on the product 8. For 0 ± 0.01 times 5 there is no relative error, and 0.05 is added
    // directly.
    for (std::size_t i = 0; i < factors.size(); ++i) {
        double m = hypot(factors[i].re, factors[i].im);
        if (m > 0) {
            relative += factors[i].err / m;
        } else {  // zero or NaN
            double others = factors[i].err;
            for (std::size_t j = 0; j < factors.size(); ++j)
                if (j != i) others *= hypot(factors[j].re, factors[j].im);
            absolute += others;
        }
    }
    return BoundedValue{p.re, p.im, absolute + relative * hypot(p.re, p.im)};
}

Result<BoundedValue> bounded_power(const FormulaNode& node, const Bindings& b) {
    BoundedValue base = TRY(eval_formula(node.base(), b));
    BoundedValue x = TRY(eval_formula(node.exponent(), b));
    C p = eval_complex_pow({base.re, base.im}, {x.re, x.im});
    double mb = hypot(base.re, base.im);
    // A negative power of a base that may be zero can be anything.
    if (x.re < 0 && base.err >= mb) return BoundedValue{p.re, p.im, INFINITY};
    double mp = hypot(p.re, p.im);
    double err = mp * kUnit;
    // First-order change of the power in base and exponent: 3 ± 0.01 squared gives 9 · 0.01 · 2 /
    // 3 = 0.06. A zero base has no logarithm, so its error is itself raised to the power: 0 ± 0.01
    // squared gives 1e-4.
    if (mb > 0) err += mp * (x.err * std::fabs(libm::log(mb)) + base.err * hypot(x.re, x.im) / mb);
    else if (mb == 0 && base.err > 0) err += libm::pow(base.err, std::max(x.re, 0.0));
    return BoundedValue{p.re, p.im, err};
}

Result<BoundedValue> bounded_function(const FormulaNode& node, const Bindings& b) {
    TRY(has_argument(node));
    BoundedValue a = TRY(eval_formula(node.argument(), b));
    // Evaluates the whole node, not the function of a, so that the special paths of eval_function
    // apply here too, such as the logarithm of a power.
    C y = TRY(eval_formula_complex(node, b));
    FormulaFunc f = node.func();
    double t = derivative_bound(f, {a.re, a.im}, y) * a.err;
    // Near their branch points asin, acos and W grow like a square root, not like the derivative.
    if (f == FormulaFunc::Asin || f == FormulaFunc::Acos) t = capped(t, std::sqrt(2 * a.err));
    else if (f == FormulaFunc::LambertW0 || f == FormulaFunc::LambertWm1) t = capped(t, std::sqrt(kTwoE * a.err));
    // The function's own rounding is added to the error carried over from the argument.
    return BoundedValue{y.re, y.im, t + kFuncUnit * modulus(y)};
}

}  // namespace

// Real numbers and symbols enter with a zero imaginary part. A sum without terms is 0 and a
// product without factors is 1.
Result<ComplexValue> eval_formula_complex(const FormulaNode& node, const Bindings& b) {
    switch (node.kind()) {
    case FormulaNode::Kind::Num: return C{node.value(), 0.0};
    case FormulaNode::Kind::Rational: return C{node.numerator() / node.denominator(), 0.0};
    case FormulaNode::Kind::Complex: return C{node.re(), node.im()};
    case FormulaNode::Kind::Symbol: return C{TRY(bound_symbol(node, b)), 0.0};
    case FormulaNode::Kind::Sum: {
        C s{0.0, 0.0};
        for (const FormulaNode& t : node.children()) {
            C v = TRY(eval_formula_complex(t, b));
            s.re += v.re;
            s.im += v.im;
        }
        return s;
    }
    case FormulaNode::Kind::Product: {
        C p{1.0, 0.0};
        for (const FormulaNode& f : node.children()) p = mul(p, TRY(eval_formula_complex(f, b)));
        return p;
    }
    case FormulaNode::Kind::Power: return eval_power(node, b);
    case FormulaNode::Kind::Function: return eval_function(node, b);
    }
    return C{NAN, 0.0};
}

// Leaves get one rounding unit of error; the other kinds combine the errors of their children by
// their own rule.
Result<BoundedValue> eval_formula(const FormulaNode& node, const Bindings& b) {
    switch (node.kind()) {
    case FormulaNode::Kind::Num: return leaf(node.value(), 0.0);
    case FormulaNode::Kind::Rational: return leaf(node.numerator() / node.denominator(), 0.0);
    case FormulaNode::Kind::Complex: return leaf(node.re(), node.im());
    case FormulaNode::Kind::Symbol: return leaf(TRY(bound_symbol(node, b)), 0.0);
    case FormulaNode::Kind::Sum: return bounded_sum(node, b);
    case FormulaNode::Kind::Product: return bounded_product(node, b);
    case FormulaNode::Kind::Power: return bounded_power(node, b);
    case FormulaNode::Kind::Function: return bounded_function(node, b);
    }
    // The infinite error marks the NaN as a value of which nothing is known.
    return BoundedValue{NAN, 0.0, INFINITY};
}

}  // namespace qn

#include "qn/py/arith.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "complex_arith.h"
#include "number_kinds.h"
#include "qn/py/budget.h"
#include "qn/py/fraction.h"
#include "qn/py/mpf.h"
#include "qn/py/symbolic_hooks.h"
#include "sequence_ops.h"

namespace qn {

PyError int_size_error() { return unsupported("an integer beyond 64 bits"); }

namespace {

using arith_detail::Op;

constexpr std::string_view op_text(Op op) {
    switch (op) {
        case Op::Add: return "+";
        case Op::Sub: return "-";
        case Op::Mul: return "*";
        case Op::TrueDiv: return "/";
        case Op::FloorDiv: return "//";
        case Op::Mod: return "%";
    }
    return "?";
}

// The operator again, as the Fraction-with-float rule wants it (a counted operator
// takes its second step here).
PyResult apply(Op op, const PyValue& a, const PyValue& b) {
    switch (op) {
        case Op::Add: return py_add(a, b);
        case Op::Sub: return py_sub(a, b);
        case Op::Mul: return py_mul(a, b);
        case Op::TrueDiv: return py_truediv(a, b);
        case Op::FloorDiv: return py_floordiv(a, b);
        case Op::Mod: return py_mod(a, b);
    }
    return unsupported_operand(op_text(op));
}

// ---- Machine integers ----

PyValue small_add(std::int64_t x, std::int64_t y) {
    std::int64_t r;
    if (!__builtin_add_overflow(x, y, &r)) return py_int(r);
    return bigint_value(mpz_class(long(x)) + long(y));
}

PyValue small_sub(std::int64_t x, std::int64_t y) {
    std::int64_t r;
    if (!__builtin_sub_overflow(x, y, &r)) return py_int(r);
    return bigint_value(mpz_class(long(x)) - long(y));
}

PyValue small_mul(std::int64_t x, std::int64_t y) {
    std::int64_t r;
    if (!__builtin_mul_overflow(x, y, &r)) return py_int(r);
    return bigint_value(mpz_class(long(x)) * long(y));
}

PyResult small_floordiv(std::int64_t x, std::int64_t y) {
    if (y == 0) return zero_division();
    if (y == -1) return small_sub(0, x);  // INT64_MIN // -1 is 2^63
    std::int64_t q = x / y;
    if (x % y != 0 && ((x < 0) != (y < 0))) --q;
    return py_int(q);
}

PyResult small_mod(std::int64_t x, std::int64_t y) {
    if (y == 0) return zero_division();
    if (y == -1) return py_int(0);  // INT64_MIN % -1 would trap
    std::int64_t r = x % y;
    if (r != 0 && ((r < 0) != (y < 0))) r += y;
    return py_int(r);
}

PyResult small_int_op(Op op, std::int64_t x, std::int64_t y) {
    switch (op) {
        case Op::Add: return small_add(x, y);
        case Op::Sub: return small_sub(x, y);
        case Op::Mul: return small_mul(x, y);
        case Op::TrueDiv:
            if (y == 0) return zero_division();
            return py_float(double(x) / double(y));
        case Op::FloorDiv: return small_floordiv(x, y);
        case Op::Mod: return small_mod(x, y);
    }
    return unsupported_operand(op_text(op));
}

// ---- Exact integers and rationals ----

std::uint64_t bit_length(const mpz_class& v) {
    return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2);
}

PyResult bigint_mul(const mpz_class& x, const mpz_class& y) {
    // The product has bits(x) + bits(y) bits or one fewer: refuse before GMP allocates.
    std::uint64_t bits = bit_length(x) + bit_length(y);
    if (bits > kMaxIntBits + 1) return int_size_error();
    mpz_class p = x * y;
    if (bit_length(p) > kMaxIntBits) return int_size_error();
    return bigint_value(std::move(p));
}

PyResult bigint_op(Op op, const mpz_class& x, const mpz_class& y) {
    switch (op) {
        case Op::Add: return bigint_value(mpz_class(x + y));
        case Op::Sub: return bigint_value(mpz_class(x - y));
        case Op::Mul: return bigint_mul(x, y);
        case Op::TrueDiv: {
            if (sgn(y) == 0) return zero_division();
            double q = rational_to_double(x, y);  // the exact quotient, rounded once
            if (std::isinf(q)) return overflow_error();
            return py_float(q);
        }
        case Op::FloorDiv:
        case Op::Mod: {
            if (sgn(y) == 0) return zero_division();
            mpz_class r;
            if (op == Op::FloorDiv)
                mpz_fdiv_q(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            else
                mpz_fdiv_r(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            return bigint_value(std::move(r));
        }
    }
    return unsupported_operand(op_text(op));
}

// Exact rational arithmetic, refused before GMP allocates when a part of the result could
// pass the integer size limit (the bound is the sum of the operands' part sizes).
PyResult fraction_op(Op op, const mpq_class& x, const mpq_class& y) {
    const std::uint64_t xn = bit_length(x.get_num()), xd = bit_length(x.get_den());
    const std::uint64_t yn = bit_length(y.get_num()), yd = bit_length(y.get_den());
    std::uint64_t bound;
    switch (op) {
        case Op::Mul: bound = std::max(xn + yn, xd + yd); break;
        case Op::TrueDiv: bound = std::max(xn + yd, xd + yn); break;
        default: bound = std::max({xn + yd, yn + xd, xd + yd}) + 1; break;
    }
    if (bound > kMaxIntBits + 1) return int_size_error();
    return fraction_binary_op(op_text(op), x, y);
}

// ---- Doubles and complex numbers ----

PyResult float_op(Op op, double x, double y) {
    switch (op) {
        case Op::Add: return py_float(x + y);
        case Op::Sub: return py_float(x - y);
        case Op::Mul: return py_float(x * y);
        case Op::TrueDiv:
            if (y == 0.0) return zero_division();
            return py_float(x / y);
        case Op::FloorDiv: return py_float(TRY(float_divmod(x, y)).floordiv);
        case Op::Mod: return py_float(TRY(float_divmod(x, y)).mod);
    }
    return unsupported_operand(op_text(op));
}

PyResult complex_op(Op op, ComplexParts x, ComplexParts y) {
    ComplexParts r;
    switch (op) {
        case Op::Add: r = {x.first + y.first, x.second + y.second}; break;
        case Op::Sub: r = {x.first - y.first, x.second - y.second}; break;
        case Op::Mul: r = complex_mul(x, y); break;
        case Op::TrueDiv: r = TRY(complex_div(x, y)); break;
        default: return unsupported_operand(op_text(op));
    }
    return py_complex(r.first, r.second);
}

// The number rules shared by the six operators, in their order after the hooks and before
// the sequence rules. Nothing when no number rule applies.
std::optional<PyResult> number_op(Op op, const PyValue& a, const PyValue& b) {
    if (a.is_small_int() && b.is_small_int()) return small_int_op(op, a.int_value(), b.int_value());
    const bool complex_rule = op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::TrueDiv;
    // / asks the complex rule before the exact ones; + - * meet no complex before it anyway.
    if (complex_rule && (a.is(Kind::Complex) || b.is(Kind::Complex))) {
        auto x = to_complex(a), y = to_complex(b);
        if (x && y) return complex_op(op, *x, *y);
    }
    if ((a.is(Kind::BigInt) || b.is(Kind::BigInt)) && is_integer_kind(a) && is_integer_kind(b))
        return bigint_op(op, *to_bigint(a), *to_bigint(b));
    if (auto q = fraction_operands(a, b)) return fraction_op(op, q->first, q->second);
    if (auto f = fraction_float_operands(a, b)) return apply(op, f->first, f->second);
    if (is_float_convertible(a) && is_float_convertible(b)) {
        if (op == Op::TrueDiv) {
            // The divisor first: its conversion error and its zero come before the dividend's.
            double y = TRY(to_f64(b));
            if (y == 0.0) return PyResult(zero_division());
            return py_float(TRY(to_f64(a)) / y);
        }
        double x = TRY(to_f64(a));
        return float_op(op, x, TRY(to_f64(b)));
    }
    return std::nullopt;
}

// The hooks of the counted operators: arbitrary-precision floats, then symbolic values.
std::optional<PyResult> operator_hooks(Op op, const PyValue& a, const PyValue& b) {
    if (auto r = mpf_operator_hook(a, b, op_text(op))) return r;
    if (is_symbolic(a) || is_symbolic(b)) return symbolic_binary_op(op_text(op), a, b);
    return std::nullopt;
}

}  // namespace

// The rules of + - * / after the step and the two-float case, in their order: the hooks,
// the set difference (-), the number rules, the sequence rules (+ and *).
PyResult arith_detail::counted_rules(Op op, const PyValue& a, const PyValue& b) {
    if (auto r = operator_hooks(op, a, b)) return std::move(*r);
    if (op == Op::Sub)
        if (auto r = container_difference(a, b)) return std::move(*r);
    if (auto r = number_op(op, a, b)) return std::move(*r);
    if (op == Op::Add)
        if (auto r = sequence_concat(a, b)) return std::move(*r);
    if (op == Op::Mul)
        if (auto r = sequence_repeat(a, b)) return std::move(*r);
    return unsupported_operand(op_text(op));
}

PyResult py_floordiv(const PyValue& a, const PyValue& b) {
    if (auto r = number_op(Op::FloorDiv, a, b)) return std::move(*r);
    return unsupported_operand("//");
}

PyResult py_mod(const PyValue& a, const PyValue& b) {
    if (auto r = number_op(Op::Mod, a, b)) return std::move(*r);
    return unsupported_operand("%");
}

PyResult py_neg(const PyValue& a) {
    switch (a.kind()) {
        case Kind::Bool:
        case Kind::Int: return small_sub(0, a.int_value());
        case Kind::BigInt: return bigint_value(mpz_class(-a.big()));
        case Kind::Float: return py_float(-a.float_value());
        case Kind::Complex: return py_complex(-a.real(), -a.imag());
        case Kind::Fraction: return new_fraction(mpq_class(-a.frac()));
        case Kind::Expr:
        case Kind::Poly: return symbolic_neg(a);
        case Kind::Mpf: return py_float(-TRY(to_f64(a)));
        default: return unsupported_operand("unary -");
    }
}

PyResult py_copysign(const PyValue& x, const PyValue& y) {
    double m = TRY(to_f64(x));
    return py_float(std::copysign(m, TRY(to_f64(y))));
}

Result<FloatDivMod> float_divmod(double x, double y) {
    if (y == 0.0) return zero_division();
    double mod = std::fmod(x, y);
    double div = (x - mod) / y;
    if (mod != 0.0 || std::isnan(mod)) {
        if ((y < 0) != (mod < 0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        mod = std::copysign(0.0, y);
    }
    double floordiv;
    if (div != 0.0 || std::isnan(div)) {
        floordiv = std::floor(div);
        if (div - floordiv > 0.5) floordiv += 1.0;
    } else {
        floordiv = std::copysign(0.0, x / y);
    }
    return FloatDivMod{floordiv, mod};
}

double float_hypot(double x, double y) {
    if (std::isinf(x) || std::isinf(y)) return INFINITY;
    if (std::isnan(x) || std::isnan(y)) return NAN;
    double a = std::fabs(x), b = std::fabs(y);
    if (a < b) std::swap(a, b);
    if (a == 0.0) return 0.0;
    // Bring the larger magnitude into [0.5, 1): the squares then neither overflow nor lose
    // the smaller part to underflow. Subnormals are lifted into the normal range first.
    double pre = 1.0;
    if (a < 0x1p-1022) {
        pre = 0x1p-1022;
        a *= 0x1p1022;
        b *= 0x1p1022;
    }
    int e;
    std::frexp(a, &e);
    a = std::ldexp(a, -e);
    b = std::ldexp(b, -e);
    double h = std::sqrt(a * a + b * b);
    // One Newton correction from the exact residual a² + b² − h², each square split with fma.
    double a2 = a * a, a2l = std::fma(a, a, -a2);
    double b2 = b * b, b2l = std::fma(b, b, -b2);
    double h2 = h * h, h2l = std::fma(h, h, -h2);
    double residual = ((a2 - h2) + b2) + (a2l + b2l - h2l);
    h += residual / (2.0 * h);
    return std::ldexp(h, e) * pre;
}

}  // namespace qn

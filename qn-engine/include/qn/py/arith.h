// The binary operators + - * / // % and unary minus on values, membership and copysign,
// with Python's promotion between bool, int, big int, float, complex and Fraction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qn/base/int_limits.h"
#include "qn/py/budget.h"
#include "qn/py/value.h"

namespace qn {

// A text (in bytes) or list built by + or * stops here rather than exhausting memory.
inline constexpr std::size_t kMaxSequenceItems = 100000000;

// Unsupported "an integer beyond 64 bits": an exact integer outside the runtime's range.
PyError int_size_error();

// An arbitrary-precision integer in normal form: int inside the signed 64-bit range.
inline PyValue bigint_value(const mpz_class& v) { return int_value(v); }
inline PyValue bigint_value(mpz_class&& v) { return int_value(std::move(v)); }

namespace arith_detail {
enum class Op : std::uint8_t { Add, Sub, Mul, TrueDiv, FloorDiv, Mod };
// The rules of + - * / that follow the step and the two-float case, out of line.
PyResult counted_rules(Op op, const PyValue& a, const PyValue& b);
}  // namespace arith_detail

// a + b, a - b, a * b, a / b: each takes one step of the budget first. Two floats, the case
// of numeric loops, are done here inline (no hook applies to them).
inline PyResult py_add(const PyValue& a, const PyValue& b) {
    if (!take_step()) [[unlikely]] return work_limit_error();
    if (a.is(Kind::Float) && b.is(Kind::Float)) return py_float(a.float_value() + b.float_value());
    return arith_detail::counted_rules(arith_detail::Op::Add, a, b);
}
inline PyResult py_sub(const PyValue& a, const PyValue& b) {
    if (!take_step()) [[unlikely]] return work_limit_error();
    if (a.is(Kind::Float) && b.is(Kind::Float)) return py_float(a.float_value() - b.float_value());
    return arith_detail::counted_rules(arith_detail::Op::Sub, a, b);
}
inline PyResult py_mul(const PyValue& a, const PyValue& b) {
    if (!take_step()) [[unlikely]] return work_limit_error();
    if (a.is(Kind::Float) && b.is(Kind::Float)) return py_float(a.float_value() * b.float_value());
    return arith_detail::counted_rules(arith_detail::Op::Mul, a, b);
}
inline PyResult py_truediv(const PyValue& a, const PyValue& b) {
    if (!take_step()) [[unlikely]] return work_limit_error();
    if (a.is(Kind::Float) && b.is(Kind::Float) && b.float_value() != 0.0)
        return py_float(a.float_value() / b.float_value());
    return arith_detail::counted_rules(arith_detail::Op::TrueDiv, a, b);
}
// a // b, a % b, -a: not counted.
PyResult py_floordiv(const PyValue& a, const PyValue& b);
PyResult py_mod(const PyValue& a, const PyValue& b);
PyResult py_neg(const PyValue& a);

// x in container (note the order).
Result<bool> py_contains(const PyValue& container, const PyValue& x);
// math.copysign(x, y): a float.
PyResult py_copysign(const PyValue& x, const PyValue& y);

struct FloatDivMod {
    double floordiv;
    double mod;  // has the sign of the divisor
};
// Python's divmod of two doubles; a zero divisor is ZeroDivision.
Result<FloatDivMod> float_divmod(double x, double y);
// |x + yj| without undue overflow or underflow, correctly rounded in all but rare cases.
double float_hypot(double x, double y);

}  // namespace qn

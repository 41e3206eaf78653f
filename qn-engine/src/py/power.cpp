/*
 * Computes a ** b for the runtime's values. py_pow picks a rule by the kinds of the two operands,
 * in a fixed order, and the rules work through three public kernels: bigint_pow for exact
 * integers, float_pow for doubles and complex_pow for pairs of doubles; exact Fraction powers go
 * to rational_pow. Control can pass on between them: a negative integer exponent leads to
 * float_pow, and float_pow hands a negative base with a fractional exponent to complex_pow.
 * Nothing is kept between calls, and failures travel up as error results through TRY.
 */
#include "qn/py/power.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "complex_arith.h"
#include "number_kinds.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/arith.h"
#include "qn/py/fraction.h"
#include "qn/py/mpf.h"
#include "qn/py/symbolic_hooks.h"

namespace qn {

namespace lm = qn::libm;

namespace {

// Exact powers beyond this many bits of the base's magnitude times the exponent are refused.
constexpr std::uint64_t kPowerBitLimit = kMaxIntBits + 1;

PyValue parity_sign(bool odd) { return py_int(odd ? -1 : 1); }

PyResult unsupported_pow() { return unsupported_operand("**"); }

// Rule of two doubles, with the conversion errors of either operand.
PyResult float_rule(const PyValue& a, const PyValue& b) {
    // The left operand is converted first, so when both conversions fail the left one's error is
    // reported.
    double x = TRY(to_f64(a));
    return float_pow(x, TRY(to_f64(b)));
}

// Both machine integers.
PyResult small_int_pow(std::int64_t a, std::int64_t e) {
    if (e < 0) {
        if (a == 0) return zero_division();
        // A negative exponent leaves the integers: 2 ** -3 gives the float 0.125.
        return float_pow(double(a), double(e));
    }
    if (a == -1) return parity_sign(e & 1);
    if (a == 0) return py_int(e == 0 ? 1 : 0);
    if (a == 1 || e == 0) return py_int(1);
    // Here the base's magnitude is at least 2, so the result would need more than 2^32 bits. Bases
    // -1, 0 and 1 must be answered above, as they allow any exponent from 0 up.
    if (e >= (std::int64_t(1) << 32)) return int_size_error();
    // Square and multiply, low exponent bit first; the first overflow hands the whole
    // power to the exact kernel.
    std::int64_t result = 1, square = a;
    for (std::uint64_t rest = std::uint64_t(e);;) {
        if ((rest & 1) && __builtin_mul_overflow(result, square, &result)) break;
        rest >>= 1;
        // Returning before the next squaring avoids a needless overflow: 2 ** 32 ends with square
        // at 2^32, which would not fit once squared. For 3 ** 5 the square runs 3, 9, 81 and the
        // result 3, then 243.
        if (rest == 0) return py_int(result);
        if (__builtin_mul_overflow(square, square, &square)) break;
    }
    return bigint_pow(mpz_class(long(a)), std::uint64_t(e));
}

// Either a big int and both integer: a is the base, e the exponent (an integer kind).
PyResult big_int_pow(const PyValue& a, const PyValue& e) {
    const mpz_class exp = *to_bigint(e);
    if (sgn(exp) < 0) return float_rule(a, e);
    const mpz_class base = *to_bigint(a);
    if (sgn(base) == 0) return py_int(0);
    if (base == 1) return py_int(1);
    if (base == -1) return parity_sign(mpz_odd_p(exp.get_mpz_t()));
    // The bases whose power stays small for any exponent are gone by now, so an exponent too large
    // for an unsigned long can only mean a result too large to hold.
    if (!mpz_fits_ulong_p(exp.get_mpz_t())) return int_size_error();
    return bigint_pow(base, mpz_get_ui(exp.get_mpz_t()));
}

// An integer kind to a non-negative machine exponent (rules 4 and 5).
PyResult integer_pow(const PyValue& a, std::int64_t e) {
    if (a.is_small_int()) return small_int_pow(a.int_value(), e);
    return big_int_pow(a, py_int(e));
}

PyResult fraction_power(const mpq_class& r, std::int64_t e) { return new_fraction(TRY(rational_pow(r, e))); }

// Either operand a Fraction (and neither complex).
PyResult fraction_rule(const PyValue& a, const PyValue& b) {
    // Set only when the exponent is a whole number of machine size; otherwise the power goes
    // through doubles or is unsupported.
    std::optional<std::int64_t> e;
    if (b.is_small_int()) {
        e = b.int_value();
    } else if (b.is(Kind::Fraction) && b.frac().get_den() == 1) {
        if (!mpz_fits_slong_p(b.frac().get_num_mpz_t())) return int_size_error();
        e = mpz_get_si(b.frac().get_num_mpz_t());
    }
    const bool float_base = a.is(Kind::Float) || a.is(Kind::Mpf);
    if (!e) {
        if (is_integer_kind(a) || float_base || a.is(Kind::Fraction)) return float_rule(a, b);
        return unsupported_pow();
    }
    if (is_integer_kind(a)) {
        if (*e >= 0) return integer_pow(a, *e);
        // With a whole Fraction exponent a negative power of an integer stays exact: 2 **
        // Fraction(-3, 1) is the Fraction 1/8, not a float.
        return fraction_power(mpq_class(*to_bigint(a)), *e);
    }
    if (a.is(Kind::Fraction)) return fraction_power(a.frac(), *e);
    if (float_base) return float_rule(a, b);
    return unsupported_pow();
}

bool is_whole(double x) { return std::floor(x) == x; }

// Square and multiply from the low bit: for n = 5 the factors a and a^4 are multiplied in. The
// test for mask 0 ends the loop when n uses the top bit and the shift runs out.
ComplexParts complex_int_pow(ComplexParts a, unsigned n) {
    ComplexParts r{1.0, 0.0};
    for (unsigned mask = 1; mask != 0 && n >= mask; mask <<= 1) {
        if (n & mask) r = complex_mul(r, a);
        a = complex_mul(a, a);
    }
    return r;
}

}  // namespace

PyResult bigint_pow(const mpz_class& base, std::uint64_t e) {
    if (e == 0) return py_int(1);
    if (sgn(base) == 0) return py_int(0);
    if (base == 1) return py_int(1);
    if (base == -1) return parity_sign(e & 1);
    const std::uint64_t n = mpz_sizeinbase(base.get_mpz_t(), 2);
    std::uint64_t bits;
    // A base of n bits is at least 2^(n-1) in magnitude, so the power is at least 2^(e*(n-1)). For
    // 10 ** 5, n is 4 and the estimate is 15 bits. This is tested before GMP starts on the power.
    if (__builtin_mul_overflow(e, n - 1, &bits) || bits >= kPowerBitLimit) return int_size_error();
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(e));
    return bigint_value(std::move(r));
}

PyResult float_pow(double x, double y) {
    // The order of these tests matters: an exponent of 0 gives 1.0 even for a NaN base, and a base
    // of 1.0 gives 1.0 even for a NaN exponent.
    if (y == 0.0) return py_float(1.0);
    if (std::isnan(x)) return py_float(x);
    if (std::isnan(y)) return py_float(x == 1.0 ? 1.0 : y);
    if (std::isfinite(y)) {
        if (x == 0.0 && y < 0.0) return zero_division();
        if (x < 0.0 && !is_whole(y)) return complex_pow({x, 0.0}, {y, 0.0});
    }
    // A square is the one rounding of the exact product, as a correctly rounded pow gives it.
    double r = y == 2.0 ? x * x : lm::pow(x, y);
    // Only finite operands can overflow; an infinity that came in as an operand is a valid result.
    if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return overflow_error();
    return py_float(r);
}

PyResult complex_pow(ComplexParts a, ComplexParts b) {
    const auto [ar, ai] = a;
    const auto [br, bi] = b;
    ComplexParts r;
    if (bi == 0.0 && is_whole(br) && std::fabs(br) <= 100.0) {
        // Small whole exponents by repeated products: exact for Gaussian integers.
        ComplexParts p = complex_int_pow(a, unsigned(std::fabs(br)));
        // A negative exponent is the reciprocal of the positive power, so complex_div decides what
        // a zero power leads to.
        r = br < 0 ? TRY(complex_div({1.0, 0.0}, p)) : p;
    } else if (br == 0.0 && bi == 0.0) {
        r = {1.0, 0.0};
    } else if (ar == 0.0 && ai == 0.0) {
        if (br < 0.0 || bi != 0.0) return zero_division();
        r = {0.0, 0.0};
    } else {
        // Polar form: the length is |a|^br * exp(-angle*bi) and the phase is angle*br + bi*log|a|.
        // For 1j ** 0.5 the length is 1 and the phase pi/4. A zero base must not get here, as
        // log(0) is not finite.
        double vabs = libm::hypot(ar, ai);
        double len = lm::pow(vabs, br);
        double at = lm::atan2(ai, ar);
        double phase = at * br;
        if (bi != 0.0) {
            len /= lm::exp(at * bi);
            phase += bi * lm::log(vabs);
        }
        r = {len * lm::cos(phase), len * lm::sin(phase)};
    }
    const bool finite_in = std::isfinite(ar) && std::isfinite(ai) && std::isfinite(br) && std::isfinite(bi);
    if (finite_in && !(std::isfinite(r.first) && std::isfinite(r.second))) return overflow_error();
    return py_complex(r.first, r.second);
}

// The order of the tests is the precedence of the kinds. Two floats are settled first, then mpf,
// symbolic, complex and Fraction operands each get their say before the integers, and plain float
// conversion comes last.
PyResult py_pow(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Float) && b.is(Kind::Float)) return float_pow(a.float_value(), b.float_value());
    if (auto r = mpf_operator_hook(a, b, "**")) return std::move(*r);
    if (is_symbolic(a) || is_symbolic(b)) return symbolic_binary_op("**", a, b);
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        auto x = to_complex(a), y = to_complex(b);
        if (x && y) return complex_pow(*x, *y);
    }
    if (a.is(Kind::Fraction) || b.is(Kind::Fraction)) return fraction_rule(a, b);
    if (a.is_small_int() && b.is_small_int()) return small_int_pow(a.int_value(), b.int_value());
    if (is_integer_kind(a) && is_integer_kind(b)) return big_int_pow(a, b);
    if (is_float_convertible(a) && is_float_convertible(b)) return float_rule(a, b);
    return unsupported_pow();
}

}  // namespace qn

// A checked matrix of floats as whole numbers times one power of two, x = M 2^shift exactly:
// sums of products and squares then need no common denominator per addition, which keeps
// hundreds of thousands of them fast while every value stays the exact one.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qn/base/rational_double.h"
#include "qn/py/value.h"

namespace dsml::kernels {

struct ScaledRows {
    std::vector<std::vector<mpz_class>> M;
    long shift = 0;
};

// x = mantissa 2^exponent with a whole mantissa below 2^53 in magnitude (x nonzero).
inline std::pair<long, long> binary_parts(double x) {
    int e = 0;
    const double f = std::frexp(x, &e);
    return {long(std::ldexp(f, 53)), long(e) - 53};
}

inline ScaledRows scaled_rows(const qn::PyValue& rows) {
    ScaledRows out;
    bool any = false;
    for (const qn::PyValue& row : rows.list().items)
        for (const qn::PyValue& x : row.list().items)
            if (x.float_value() != 0.0) {
                const long exponent = binary_parts(x.float_value()).second;
                out.shift = any ? std::min(out.shift, exponent) : exponent;
                any = true;
            }
    for (const qn::PyValue& row : rows.list().items) {
        std::vector<mpz_class>& ints = out.M.emplace_back();
        for (const qn::PyValue& x : row.list().items) {
            mpz_class m = 0;
            if (x.float_value() != 0.0) {
                const auto [mantissa, exponent] = binary_parts(x.float_value());
                m = mantissa;
                mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(exponent - out.shift));
            }
            ints.push_back(std::move(m));
        }
    }
    return out;
}

// q 2^shift, exactly (q canonical).
inline mpq_class times_power_of_two(mpq_class q, long shift) {
    if (shift >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(shift));
    else mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), mp_bitcnt_t(-shift));
    return q;
}

// The exact value r 2^shift as a reduced fraction (r reduced).
inline qn::PyValue scaled_ratio(mpq_class r, long shift) { return qn::new_fraction(times_power_of_two(std::move(r), shift)); }

// The exact value sum 2^shift as a reduced fraction.
inline qn::PyValue scaled_value(const mpz_class& sum, long shift) { return scaled_ratio(mpq_class(sum), shift); }

}  // namespace dsml::kernels

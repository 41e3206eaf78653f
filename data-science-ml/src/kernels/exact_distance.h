// Distances of float vectors whose squares leave the float range (entries near 1e300 or
// 1e-300): computed from the exact values, every result rounded once, instead of refusing
// values that have a perfectly ordinary answer.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>

#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/scaled_rows.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// Every nonzero entry within [2^-400, 2^400]: differences, their squares and sums of 500 of
// them then stay normal floats, so the float sums lose nothing to the range.
inline bool within_float_range(std::span<const qn::PyValue> vectors) {
    for (const qn::PyValue& v : vectors)
        for (const qn::PyValue& x : v.list().items) {
            const double a = std::fabs(x.float_value());
            if (a != 0.0 && !(0x1p-400 <= a && a <= 0x1p400)) return false;
        }
    return true;
}

inline bool within_float_range(std::initializer_list<qn::PyValue> vectors) {
    return within_float_range(std::span<const qn::PyValue>(vectors.begin(), vectors.size()));
}

// sqrt(m 2^e) rounded to the nearest float (m >= 0).
inline double rounded_sqrt(mpz_class m, long e) {
    if (m == 0) return 0.0;
    if (e % 2 != 0) {
        m <<= 1;
        --e;
    }
    mpfr_t exact, root;
    mpfr_init2(exact, mpfr_prec_t(mpz_sizeinbase(m.get_mpz_t(), 2)) + 1);
    mpfr_init2(root, 53);
    mpfr_set_z(exact, m.get_mpz_t(), MPFR_RNDN);  // exact at its own width
    mpfr_sqrt(root, exact, MPFR_RNDN);
    mpfr_mul_2si(root, root, e / 2, MPFR_RNDN);
    const double out = mpfr_get_d(root, MPFR_RNDN);
    mpfr_clears(exact, root, static_cast<mpfr_ptr>(nullptr));
    return out;
}

// The exact squared distance of rows i and j of the scaled rows, times 2^(-2 shift).
inline mpz_class squared_gap(const ScaledRows& rows, std::size_t i, std::size_t j) {
    mpz_class sum = 0, gap;
    for (std::size_t k = 0; k < rows.M[i].size(); ++k) {
        gap = rows.M[i][k] - rows.M[j][k];
        sum += gap * gap;
    }
    return sum;
}

// The Euclidean distance of rows i and j, rounded once.
inline double exact_euclidean(const ScaledRows& rows, std::size_t i, std::size_t j) {
    return rounded_sqrt(squared_gap(rows, i, j), 2 * rows.shift);
}

// sqrt(m 2^e) for the result writer: its 12 digits decided from the exact square, since a
// rounded root within a float's step of a 12-digit midpoint can take the wrong last digit;
// beyond the normal floats, the root rounded once.
inline double shown_sqrt(const mpz_class& m, long e) {
    if (const std::optional<double> shown = twelve_digit_root(times_power_of_two(mpq_class(m), e), false)) return *shown;
    return rounded_sqrt(m, e);
}

// m 2^e, a sum or the largest of sizes, for the result writer: its 12 digits from the exact
// value, not from its float; beyond the normal floats, the float.
inline double shown_sum(const mpz_class& m, long e) {
    if (m == 0) return 0.0;
    return twelve_digit_of(times_power_of_two(mpq_class(m), e)).value_or(to_double(Dyadic{m, e}));
}

}  // namespace dsml::kernels

// The exact sum of many Fractions whose denominators differ: added in halves, so that most
// additions meet small denominators and only the last few the large common one. The value
// is the sum in any order; the step budget is charged one addition per term, as in order.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "kernels/dyadic.h"
#include "kernels/step_budget.h"
#include "qn/base/rational_double.h"
#include "qn/py/value.h"

namespace dsml::kernels {

inline qn::Result<mpq_class> exact_sum(std::vector<mpq_class> terms) {
    TRY(take_steps(terms.size()));
    if (terms.empty()) return mpq_class(0);
    while (terms.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i + 1 < terms.size(); i += 2) terms[kept++] = terms[i] + terms[i + 1];
        if (terms.size() % 2) terms[kept++] = std::move(terms.back());
        terms.resize(kept);
    }
    return std::move(terms.front());
}

// (sum of terms) / divisor exactly; a term's denominator need not be reduced, only positive.
inline qn::Result<mpq_class> exact_mean(const std::vector<mpq_class>& terms, unsigned long divisor) {
    std::vector<mpq_class> exact_terms(terms);
    for (mpq_class& t : exact_terms) t.canonicalize();
    mpq_class sum = TRY(exact_sum(std::move(exact_terms)));
    sum /= divisor;
    return sum;
}

// (sum of terms) / divisor rounded once to the nearest float, and whether it is nonzero, without
// forming the sum's common denominator (the product of all the terms' when they share no
// factor: millions of bits for hundreds of large ones). Each term is bracketed between two
// binary fractions of 128 significant bits; when the bracketing sums round to the same float,
// the exact sum does too. Otherwise (the sum within 2^-120 of a rounding boundary, or
// cancelling) it is formed exactly. A term's denominator need not be reduced, only positive.
struct RoundedSum {
    double value;
    bool nonzero;
};
inline qn::Result<RoundedSum> rounded_sum(const std::vector<mpq_class>& terms, unsigned long divisor) {
    constexpr long kBits = 128;
    Dyadic low, high, part;
    mpz_class den, q, scratch;
    for (const mpq_class& t : terms) {
        if (t.get_num() == 0) continue;
        den = t.get_den() * divisor;
        // floor(num 2^s / den) has about kBits bits.
        const long s = kBits - long(mpz_sizeinbase(t.get_num_mpz_t(), 2)) + long(mpz_sizeinbase(den.get_mpz_t(), 2));
        if (s >= 0) mpz_mul_2exp(q.get_mpz_t(), t.get_num_mpz_t(), mp_bitcnt_t(s));
        else mpz_fdiv_q_2exp(q.get_mpz_t(), t.get_num_mpz_t(), mp_bitcnt_t(-s));
        // With s < 0 the bits dropped above make q a lower bound already; +1 keeps the upper one.
        mpz_fdiv_q(q.get_mpz_t(), q.get_mpz_t(), den.get_mpz_t());
        part.m = q;
        part.e = -s;
        add_to(low, part, 1, scratch);
        part.m += 1;
        add_to(high, part, 1, scratch);
    }
    const int low_sign = sgn(low.m), high_sign = sgn(high.m);
    if (low_sign == high_sign) {
        const double a = to_double(low), b = to_double(high);
        if (a == b) {
            TRY(take_steps(terms.size() + 1));
            return RoundedSum{a, low_sign != 0};
        }
    }
    const mpq_class sum = TRY(exact_mean(terms, divisor));
    TRY(take_steps(1));
    return RoundedSum{qn::rational_to_double(sum.get_num(), sum.get_den()), sgn(sum) != 0};
}

}  // namespace dsml::kernels

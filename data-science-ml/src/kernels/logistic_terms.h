// The binary cross-entropy of exact logits at a working precision, for the float forms whose
// error bound holds a 12-digit midpoint.
#pragma once

#include <mpfr.h>

#include <span>

#include "kernels/dyadic.h"
#include "kernels/refine.h"

namespace dsml::kernels {

// Adds sum_i max(z_i, 0) - z_i y_i + log1p(exp(-|z_i|)) to w's value and the terms' sizes to its
// size: each term within 4 2^-p of the sum of its parts' magnitudes. w.slack is left to the caller.
inline void add_logistic_terms(Working& w, std::span<const Dyadic> z, std::span<const double> y) {
    mpfr_t x, part, term;
    mpfr_init2(x, 64);
    mpfr_inits2(w.precision(), part, term, static_cast<mpfr_ptr>(nullptr));
    for (std::size_t i = 0; i < z.size() && i < y.size(); ++i) {
        set_exact(x, z[i]);
        mpfr_abs(term, x, MPFR_RNDN);
        mpfr_neg(term, term, MPFR_RNDN);
        mpfr_exp(term, term, MPFR_RNDN);
        mpfr_log1p(term, term, MPFR_RNDN);
        w.add_size(term);
        if (mpfr_sgn(x) > 0) {
            mpfr_add(term, term, x, MPFR_RNDN);
            w.add_size(x);
        }
        mpfr_mul_d(part, x, y[i], MPFR_RNDN);
        w.add_size(part);
        mpfr_sub(term, term, part, MPFR_RNDN);
        mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
    }
    mpfr_clears(x, part, term, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace dsml::kernels

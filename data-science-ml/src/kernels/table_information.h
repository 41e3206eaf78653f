// The mutual information of a joint probability table of floats, from its exact margins.
#pragma once

#include <gmpxx.h>

#include <cmath>
#include <span>
#include <vector>

#include "kernels/dyadic.h"
#include "kernels/ratio_excess.h"
#include "qn/base/rational_double.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

namespace dsml::kernels {

// The quotient a / b of two dyadic values rounded once, the powers of two folded into one side:
// no gcd.
inline double dyadic_quotient(const Dyadic& a, const Dyadic& b) {
    if (a.m == 0) return 0.0;
    mpz_class num = a.m, den = b.m;
    if (a.e >= b.e) mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(a.e - b.e));
    else mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), mp_bitcnt_t(b.e - a.e));
    return qn::rational_to_double(num, den);
}

// sum p' ln(p' / (p_x' p_y')) over the r x c cells (X along the rows, every cell >= 0) taken
// over their exact total S: p' = p / S, and the margins' product q' = p_x p_y / S^2 from the
// exact margins. As sum q' e(d) with d = p' / q' - 1 = p S / (p_x p_y) - 1 and the ratio excess
// e; an empty cell's term is its q', and sum (p' - q') is 0. Near independence the terms
// p ln(p / q) of both signs, and margins rounded to floats, lose the digits of a divergence that
// is second order in p - q; these terms are >= 0.
inline double table_mutual_information(std::span<const double> cells, std::size_t r, std::size_t c) {
    std::vector<Dyadic> px(r), py(c);
    Dyadic total, q, gap, empty, x, scaled, total_squared;
    mpz_class scratch;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) {
            set_dyadic(x, cells[i * c + j]);
            add_to(px[i], x, 1, scratch);
            add_to(py[j], x, 1, scratch);
            add_to(total, x, 1, scratch);
        }
    product_of(total_squared, total, total);
    std::vector<double> terms;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) {
            product_of(q, px[i], py[j]);
            if (q.m == 0) continue;  // an empty row or column: its cells are 0 and add nothing
            const double p = cells[i * c + j];
            if (!(0.0 < p)) {
                add_to(empty, q, 1, scratch);
                continue;
            }
            set_dyadic(x, p);
            product_of(scaled, x, total);
            sum_of(gap, scaled, q, -1, scratch);
            const double d = dyadic_quotient(gap, q), share = dyadic_quotient(q, total_squared);
            // p S / q past the floats: p' ln(p S / q) - p' apart, q' below any digit of it.
            const double p_share = dyadic_quotient(x, total);
            terms.push_back(std::isfinite(d) ? share * ratio_excess(d)
                                             : p_share * (qn::libm::log(p) + qn::libm::log(to_double(total)) -
                                                          qn::libm::log(to_double(q))) - p_share);
        }
    terms.push_back(dyadic_quotient(empty, total_squared));
    return qn::fsum_of(terms);
}

}  // namespace dsml::kernels

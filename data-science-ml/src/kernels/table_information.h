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

// sum p ln(p / (p_x p_y)) over the r x c cells (X along the rows, every cell >= 0), taken as
// sum q e(d) + sum (p - q) with q = p_x p_y from the exact margins, d = p / q - 1 and the ratio
// excess e; an empty cell's term is its q, and sum (p - q) is S - S^2 for the exact total S.
// Near independence the terms p ln(p / q) of both signs, and margins rounded to floats, lose
// the digits of a divergence that is second order in p - q; these terms are >= 0.
inline double table_mutual_information(std::span<const double> cells, std::size_t r, std::size_t c) {
    std::vector<Dyadic> px(r), py(c);
    Dyadic total, q, gap, empty, x;
    mpz_class scratch;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) {
            set_dyadic(x, cells[i * c + j]);
            add_to(px[i], x, 1, scratch);
            add_to(py[j], x, 1, scratch);
            add_to(total, x, 1, scratch);
        }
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
            sum_of(gap, x, q, -1, scratch);
            // gap / q rounded once, the powers of two folded into one side: no gcd per cell.
            mpz_class num = gap.m, den = q.m;
            if (gap.e >= q.e) mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(gap.e - q.e));
            else mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), mp_bitcnt_t(q.e - gap.e));
            const double d = gap.m == 0 ? 0.0 : qn::rational_to_double(num, den), share = to_double(q);
            // p / q past the floats: p ln(p / q) - p apart, q below any digit of it.
            terms.push_back(std::isfinite(d) ? share * ratio_excess(d) : p * (qn::libm::log(p) - qn::libm::log(share)) - p);
        }
    terms.push_back(to_double(empty));
    product_of(q, total, total);
    sum_of(gap, total, q, -1, scratch);
    terms.push_back(to_double(gap));
    return qn::fsum_of(terms);
}

}  // namespace dsml::kernels

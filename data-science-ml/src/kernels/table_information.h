// The mutual information of a joint probability table of floats, from its exact margins.
#pragma once

#include <gmpxx.h>

#include <cfloat>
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

// ln x for a positive dyadic value, of any size.
inline double log_of(const Dyadic& x) {
    long shift = 0;
    const double m = mpz_get_d_2exp(&shift, x.m.get_mpz_t());  // x = m 2^(shift + e), m in [1/2, 1)
    return qn::libm::log(m) + double(shift + x.e) * 0x1.62e42fefa39efp-1;
}

struct TableInformation {
    double value = 0.0;
    bool independent = true;  // p' = p_x' p_y' exactly in every cell: the information is exactly 0
};

// sum p' ln(p' / (p_x' p_y')) over the r x c cells (X along the rows, every cell >= 0) taken
// over their exact total S: p' = p / S, and the margins' product q' = p_x p_y / S^2 from the
// exact margins. As sum q' e(d) with d = p' / q' - 1 = p S / (p_x p_y) - 1 and the ratio excess
// e; an empty cell's term is its q', and sum (p' - q') is 0. Near independence the terms
// p ln(p / q) of both signs, and margins rounded to floats, lose the digits of a divergence that
// is second order in p - q; these terms are >= 0. Where q' is below the normal floats (a cell
// about 1e-160 or less alone in its row and column), its few digits would be those of the term:
// there p' ln(1 + d) - p' + q', the logarithm from d or from the exact p S and q.
inline TableInformation table_mutual_information(std::span<const double> cells, std::size_t r, std::size_t c) {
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
    TableInformation out;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) {
            product_of(q, px[i], py[j]);
            if (q.m == 0) continue;  // an empty row or column: its cells are 0 and add nothing
            const double p = cells[i * c + j];
            if (!(0.0 < p)) {
                add_to(empty, q, 1, scratch);
                out.independent = false;
                continue;
            }
            set_dyadic(x, p);
            product_of(scaled, x, total);
            sum_of(gap, scaled, q, -1, scratch);
            out.independent = out.independent && gap.m == 0;
            const double d = dyadic_quotient(gap, q), share = dyadic_quotient(q, total_squared);
            if (std::isfinite(d) && (share >= DBL_MIN || d < 8)) {
                terms.push_back(share * ratio_excess(d));
                continue;
            }
            // ln(1 + d) >= ln 9 > 2: the difference with 1 keeps its digits.
            const double log_ratio = std::isfinite(d) ? qn::libm::log1p(d) : log_of(scaled) - log_of(q);
            terms.push_back(dyadic_quotient(x, total) * (log_ratio - 1.0) + share);
        }
    terms.push_back(dyadic_quotient(empty, total_squared));
    out.value = qn::fsum_of(terms);
    return out;
}

}  // namespace dsml::kernels

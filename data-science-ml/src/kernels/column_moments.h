// The exact mean and population variance of every column of a checked matrix, from the sums
// of its entries and of their squares as whole numbers (scaled_rows): mean = S1 / n and
// var = (n S2 - S1^2) / n^2, with no common denominator formed per addition.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kernels/scaled_rows.h"
#include "qn/base/rational_double.h"

namespace dsml::kernels {

struct ColumnMoments {
    ScaledRows F;
    std::vector<mpz_class> S1;  // column sums of F.M
    std::vector<mpq_class> mean, var;

    std::int64_t rows() const { return std::int64_t(F.M.size()); }
    // x_rj - mean_j exactly: (n M_rj - S1_j) 2^shift / n.
    mpq_class deviation(std::size_t r, std::size_t j) const {
        return scaled_value(rows() * F.M[r][j] - S1[j], F.shift).frac() / rows();
    }
    // The exact deviation rounded to a float once.
    double deviation_float(std::size_t r, std::size_t j) const {
        // Whole numbers within a word and two: n M_rj - S1_j over n rounded once, no fraction.
        const mpz_class& m = F.M[r][j];
        const mpz_srcptr s = S1[j].get_mpz_t();
        if (mpz_fits_slong_p(m.get_mpz_t()) && mpz_sizeinbase(s, 2) <= 120) {
            __int128 sum = mpz_getlimbn(s, 0);
            if (mpz_size(s) > 1) sum |= __int128(mpz_getlimbn(s, 1)) << 64;
            if (mpz_sgn(s) < 0) sum = -sum;
            const __int128 a = __int128(rows()) * mpz_get_si(m.get_mpz_t()) - sum;
            if (a == 0) return 0.0;
            const auto magnitude = static_cast<unsigned __int128>(a < 0 ? -a : a);
            if (const std::optional<double> v = qn::quotient_to_double(magnitude, std::uint64_t(rows()), F.shift))
                return a < 0 ? -*v : *v;
        }
        return qn::scaled_quotient_to_double(rows() * m - S1[j], std::uint64_t(rows()), F.shift);
    }
};

// rows: a checked matrix of floats with at least one row.
inline ColumnMoments column_moments(const qn::PyValue& rows) {
    ColumnMoments m{scaled_rows(rows), {}, {}, {}};
    const std::size_t n = m.F.M.size();
    const std::size_t d = m.F.M[0].size();
    m.S1.assign(d, 0);
    for (std::size_t j = 0; j < d; ++j) {
        mpz_class S2 = 0;
        for (std::size_t r = 0; r < n; ++r) {
            m.S1[j] += m.F.M[r][j];
            mpz_addmul(S2.get_mpz_t(), m.F.M[r][j].get_mpz_t(), m.F.M[r][j].get_mpz_t());
        }
        const std::int64_t count = std::int64_t(n);
        m.mean.push_back(scaled_value(m.S1[j], m.F.shift).frac() / count);
        const mpz_class spread = count * S2 - m.S1[j] * m.S1[j];
        m.var.push_back(scaled_value(spread, 2 * m.F.shift).frac() / (count * count));
    }
    return m;
}

}  // namespace dsml::kernels

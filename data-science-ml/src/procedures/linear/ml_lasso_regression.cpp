#include <cfloat>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/tidy.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The coefficients of cyclic coordinate descent on (1/2)||yc - Xc w||^2 + lambda ||w||_1,
// at most 20000 sweeps; running out of sweeps is no error, the exact checks judge the result.
Result<std::vector<double>> coordinate_descent(const kernels::FloatRows& Xc, const std::vector<double>& yc,
                                               const std::vector<double>& sq, double lambda) {
    const std::size_t n = Xc.size(), d = sq.size();
    // Each column contiguous: the sweeps read one column at a time, thousands of times.
    std::vector<std::vector<double>> columns(d, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < d; ++j) columns[j][i] = Xc[i][j];
    std::vector<double> w(d, 0.0), r = yc, terms(n);
    for (int sweep = 0; sweep < 20000; ++sweep) {
        double max_change = 0.0;
        for (std::size_t j = 0; j < d; ++j) {
            TRY(kernels::take_steps(3 * n + 4));
            const double* x = columns[j].data();
            const double wj = w[j];
            for (std::size_t i = 0; i < n; ++i) terms[i] = x[i] * (r[i] + x[i] * wj);
            const double rho = fsum_of(terms);
            const double excess = std::fabs(rho) - lambda;
            const double m = 0.0 > excess ? 0.0 : excess;
            const double next = std::copysign(m, rho) / sq[j];
            if (next == wj) continue;
            TRY(kernels::take_steps(3 * n + 2));
            const double move = next - wj;
            for (std::size_t i = 0; i < n; ++i) r[i] = r[i] - x[i] * move;
            const double change = std::fabs(move);
            if (max_change < change) max_change = change;
            w[j] = next;
        }
        double size = 1.0;
        for (double v : w) size = std::max(size, std::fabs(v));
        if (max_change <= 1e-13 * size) break;
    }
    return w;
}

}  // namespace

PyResult ml_lasso_regression(PyValue X, PyValue y, PyValue alpha) {
    // X (three rows at least), y, one value per row, a finite alpha > 0.
    const auto [Xv, yv] = TRY(linear::check_samples(X, y, 3, "y needs one value per row of X"));
    TRY(check_finite("alpha", new_tuple({alpha})));
    TRY(require(TRY(py_lt(py_int(0), alpha)), "alpha must be positive"));

    // Float centring and the columns' sums of squares, on X and y each scaled by a power of two
    // that brings its largest magnitude near 1, with alpha scaled to match: the descent then
    // finds the active set and signs of the given data at any scale. The exact stage below
    // works on the given values.
    const std::vector<double> ys = kernels::float_values(yv);
    kernels::FloatRows rows = kernels::float_rows(Xv);
    const std::size_t n = rows.size(), d = rows[0].size();
    // A constant column is told by its entries, not by a float mean that may miss one of them.
    for (std::size_t j = 0; j < d; ++j) {
        bool constant = true;
        for (std::size_t i = 1; i < n; ++i) constant = constant && rows[i][j] == rows[0][j];
        if (constant) return value_error("a feature is constant");
    }
    std::vector<double> entries;
    for (const std::vector<double>& row : rows) entries.insert(entries.end(), row.begin(), row.end());
    const int x_exponent = kernels::largest_exponent(entries), y_exponent = kernels::largest_exponent(ys);
    for (std::vector<double>& row : rows)
        for (double& v : row) v = std::ldexp(v, -x_exponent);
    std::vector<double> scaled_ys = ys;
    for (double& v : scaled_ys) v = std::ldexp(v, -y_exponent);
    TRY(kernels::take_steps(d + 1 + n * (d + 1) + 2));
    kernels::FloatRows Xc = rows;
    std::vector<double> column(n), sq(d);
    for (std::size_t j = 0; j < d; ++j) {
        for (std::size_t i = 0; i < n; ++i) column[i] = rows[i][j];
        const double mean = fsum_of(column) / double(n);
        for (std::size_t i = 0; i < n; ++i) {
            Xc[i][j] = rows[i][j] - mean;
            column[i] = Xc[i][j] * Xc[i][j];
        }
        sq[j] = fsum_of(column);
    }
    const double y_mean = fsum_of(scaled_ys) / double(n);
    std::vector<double> yc;
    for (double v : scaled_ys) yc.push_back(v - y_mean);
    // A column whose squares leave the floats (one far under the largest entry of X) can look
    // constant or degenerate though it is not: refused as out of range. A single entry that far
    // under only loses digits the exact stage below restores, and is kept.
    for (std::size_t j = 0; j < d; ++j)
        if (!(sq[j] > 0.0 && std::isfinite(sq[j]))) return outside_range("X");

    // The descent finds the active set and its signs.
    // alpha 2^-(x_exponent + y_exponent) keeps its weight against the scaled squares; one that
    // leaves the normal floats below only loses a threshold far under every correlation's last
    // digit (the exact stage uses alpha as given). One past the largest float outweighs every
    // scaled correlation (each at most n in size): the descent keeps every coefficient at 0,
    // which the exact stage confirms.
    const double a = std::ldexp(TRY(to_f64(alpha)), -x_exponent - y_exponent);
    const std::vector<double> w = TRY(coordinate_descent(Xc, yc, sq, double(n) * a));
    std::vector<std::size_t> active;
    std::vector<int> signs;
    for (std::size_t j = 0; j < d; ++j)
        if (w[j] != 0.0) {
            active.push_back(j);
            signs.push_back(0.0 < w[j] ? 1 : -1);
        }

    // Exact copies: with column sums s_j of X = M 2^shift, XcF_ij = (n M_ij - s_j) 2^shift / n.
    const kernels::ScaledRows M = kernels::scaled_rows(Xv);
    std::vector<mpz_class> s(d, 0);
    for (const auto& row : M.M)
        for (std::size_t j = 0; j < d; ++j) s[j] += row[j];
    std::vector<std::vector<mpz_class>> centred(n, std::vector<mpz_class>(d));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < d; ++j) centred[i][j] = M.M[i][j] * static_cast<unsigned long>(n) - s[j];
    auto column_scale = [&](const mpq_class& q) {  // times 2^shift / n
        return kernels::times_power_of_two(q / static_cast<unsigned long>(n), M.shift);
    };
    std::vector<mpq_class> ycF;
    mpq_class ybar = 0;
    for (double v : ys) ybar += mpq_class(v);
    ybar /= static_cast<unsigned long>(n);
    for (double v : ys) ycF.push_back(mpq_class(v) - ybar);
    const mpq_class lambda = mpq_class(static_cast<unsigned long>(n)) * TRY(to_fraction(alpha)).frac();
    TRY(kernels::take_steps(2 * n * d + 3 * n + active.size() * active.size() * 2 * n + active.size() * (2 * n + 2)));

    // The stationarity equations on the active columns, solved exactly; every value
    // must keep the sign the descent found.
    std::vector<mpq_class> wF(d, 0);
    if (!active.empty()) {
        ValueVec A, c;
        for (std::size_t u = 0; u < active.size(); ++u) {
            ValueVec row;
            for (std::size_t v = 0; v < active.size(); ++v) {
                mpz_class sum = 0;
                for (std::size_t i = 0; i < n; ++i)
                    mpz_addmul(sum.get_mpz_t(), centred[i][active[u]].get_mpz_t(), centred[i][active[v]].get_mpz_t());
                row.push_back(new_fraction(column_scale(column_scale(mpq_class(sum)))));
            }
            A.push_back(new_list(std::move(row)));
            mpq_class t = 0;
            for (std::size_t i = 0; i < n; ++i) t += mpq_class(centred[i][active[u]]) * ycF[i];
            c.push_back(new_fraction(column_scale(t) - lambda * signs[u]));
        }
        const PyValue solved = TRY(solve_exact(new_list(std::move(A)), new_list(std::move(c))));
        for (std::size_t u = 0; u < active.size(); ++u) {
            const mpq_class& v = solved.list().items[u].frac();
            TRY(require(sgn(v) != 0 && (sgn(v) > 0) == (signs[u] > 0),
                        "the lasso solution is degenerate (a coefficient sits exactly at zero)"));
            wF[active[u]] = v;
        }
    }

    // Every inactive column's correlation with the exact residual stays a relative
    // 1e-9 below the threshold n alpha.
    TRY(kernels::take_steps(n * (2 * d + 1) + (d - active.size()) * (2 * n + 3) + 2 * d + 1));
    std::vector<mpq_class> rF;
    for (std::size_t i = 0; i < n; ++i) {
        mpq_class fit = 0;
        for (std::size_t k = 0; k < d; ++k)
            if (sgn(wF[k]) != 0) fit += mpq_class(centred[i][k]) * wF[k];
        rF.push_back(ycF[i] - column_scale(fit));
    }
    const mpq_class bound = lambda * (1 - mpq_class(1, 1000000000));
    std::size_t next_active = 0;
    for (std::size_t j = 0; j < d; ++j) {
        if (next_active < active.size() && active[next_active] == j) {
            ++next_active;
            continue;
        }
        mpq_class corr = 0;
        for (std::size_t i = 0; i < n; ++i) corr += mpq_class(centred[i][j]) * rF[i];
        TRY(require(abs(column_scale(corr)) < bound,
                    "the lasso solution is degenerate (an inactive feature is exactly at the threshold)"));
    }

    // b = ybar - sum_j mean_j w_j over all columns.
    mpq_class b = ybar;
    for (std::size_t j = 0; j < d; ++j) b -= column_scale(mpq_class(s[j])) * wF[j];
    ValueVec coefficients;
    for (const mpq_class& v : wF) coefficients.push_back(new_fraction(v));
    // Exact, and scaling as y over X: a value below the normal floats beside a normal one is shown
    // as 0 with a note that says so (a bare 0.0 would look like an inactive feature); past the
    // floats it is refused.
    const std::string_view blamed = kernels::blamed_input({{"X", Xv}, {"y", yv}, {"alpha", alpha}});
    return tidy_result(TRY(kernels::shown_or_refused({{"w", new_list(std::move(coefficients)), blamed},
                                                      {"b", new_fraction(b), blamed},
                                                      {"n_nonzero", py_int(std::int64_t(active.size())), blamed}})));
}

}  // namespace dsml

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/column_moments.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_batch_norm_forward(PyValue X, PyValue gamma, PyValue beta, PyValue eps) {
    // The batch, the scale and shift per feature, then eps.
    const PyValue batch = TRY(check_matrix("X", X, 2, 1));
    const PyValue g = TRY(check_vector("gamma", gamma, 1));
    const PyValue b = TRY(check_vector("beta", beta, 1));
    const ValueVec& samples = batch.list().items;
    const std::size_t d = samples[0].list().items.size();
    TRY(require(g.list().items.size() == d && b.list().items.size() == d,
                "gamma and beta need one entry per column (feature) of X"));
    TRY(check_finite("eps", new_tuple({eps})));
    TRY(require(TRY(py_le(py_int(0), eps)), "eps must be >= 0"));

    // Exact mean and biased variance per feature.
    const std::size_t n = samples.size();
    TRY(kernels::take_steps(4 * n * d + 2 * d));
    const kernels::ColumnMoments moments = kernels::column_moments(batch);
    const std::vector<mpq_class>& mean = moments.mean;
    const std::vector<mpq_class>& var = moments.var;

    // Every feature judged before the message; only eps 0 with a constant feature fails.
    const mpq_class exact_eps = *to_rational(TRY(to_fraction(eps)));
    bool spread = true;
    for (std::size_t j = 0; j < d; ++j) spread = (var[j] + exact_eps > 0) && spread;
    TRY(require(spread, "a feature has zero variance and eps = 0"));

    // The variance is judged before any output is formed: where var + eps has no normal float
    // (entries near 1e-250 or 1e200 with a small eps) the outputs are taken from X 2^k and eps
    // 4^k, which leave them unchanged and bring the variance into the floats.
    const auto normal_sum = [&](const kernels::ColumnMoments& m, const mpq_class& e) {
        for (std::size_t j = 0; j < d; ++j) {
            const mpq_class shifted = m.var[j] + e;
            const double v = rational_to_double(shifted.get_num(), shifted.get_den());
            if (!(DBL_MIN <= v && std::isfinite(v))) return false;
        }
        return true;
    };
    std::optional<kernels::ColumnMoments> scaled_moments;
    mpq_class used_eps = exact_eps;
    if (!normal_sum(moments, exact_eps))
        if (const std::optional<int> k = kernels::range_exponent(batch)) {
            const mpq_class e = kernels::times_power_of_two(exact_eps, 2L * *k);
            TRY(kernels::take_steps(4 * n * d));  // the moments once more
            kernels::ColumnMoments m = kernels::column_moments(kernels::rows_times_power_of_two(batch, *k));
            if (normal_sum(m, e)) {
                scaled_moments = std::move(m);
                used_eps = e;
            }
        }
    // Features of scales no one power of two holds (1e-200 beside 1): each feature is normalised
    // alone, so each is scaled by its own power, eps with it.
    std::vector<kernels::ColumnMoments> per_feature;
    std::vector<mpq_class> feature_eps(d, used_eps);
    if (!scaled_moments && !normal_sum(moments, exact_eps) && !kernels::range_exponent(batch)) {
        TRY(kernels::take_steps(4 * n * d));
        for (std::size_t j = 0; j < d; ++j) {
            ValueVec column;
            std::vector<double> entries;
            for (const PyValue& row : samples) {
                column.push_back(new_list({row.list().items[j]}));
                entries.push_back(row.list().items[j].float_value());
            }
            const PyValue rows = new_list(std::move(column));
            const int k = -kernels::largest_exponent(entries);
            // An entry the scaling would round (1e-300 beside 1e300) leaves the variance past the
            // floats in any case.
            for (double x : entries)
                if (std::ldexp(std::ldexp(x, k), -k) != x) return outside_range("X");
            per_feature.push_back(kernels::column_moments(kernels::rows_times_power_of_two(rows, k)));
            feature_eps[j] = kernels::times_power_of_two(exact_eps, 2L * k);
        }
    }
    const kernels::ColumnMoments& used = scaled_moments ? *scaled_moments : moments;
    const auto moments_of = [&](std::size_t j) -> const kernels::ColumnMoments& {
        return per_feature.empty() ? used : per_feature[j];
    };
    const auto column_of = [&](std::size_t j) { return per_feature.empty() ? j : 0; };

    // One square root per feature, of the exact sum rounded once.
    ValueVec stdev;
    for (std::size_t j = 0; j < d; ++j) {
        const mpq_class shifted = moments_of(j).var[column_of(j)] + feature_eps[j];
        // A positive sum whose float is 0, subnormal or infinite even so has no faithful root:
        // out of range, not a division by zero.
        const double v = rational_to_double(shifted.get_num(), shifted.get_den());
        if (!(DBL_MIN <= v && std::isfinite(v))) return outside_range(var[j] > 0 ? "X" : "eps");
        const PyValue root = TRY(math_function("sqrt", py_float(v)));
        stdev.push_back(root);
    }

    // gamma times the rounded deviation, over the root, plus beta: (x - mean) / std is
    // never formed by itself. Where beta cancels the scaled deviation to below 2^-10 of its size
    // the float sum keeps too few digits, near a 12-digit midpoint too few to decide the last,
    // and where the float form overflows it has none: the output is then refined from the exact
    // deviation and variance until its digits are proved, as is a float output below the normal
    // floats, whose few digits prove nothing. An output proved below the normal floats is shown
    // as 0 beside a normal one; one that proved nothing is refused.
    const std::string_view blamed =
        kernels::blamed_input({{"X", batch}, {"gamma", g}, {"beta", b}, {"eps", TRY(py_float(eps))}});
    ValueVec output;
    for (std::size_t r = 0; r < n; ++r) {
        ValueVec row;
        for (std::size_t j = 0; j < d; ++j) {
            const PyValue scaled = TRY(py_mul(g.list().items[j], py_float(moments_of(j).deviation_float(r, column_of(j)))));
            const PyValue y = TRY(py_add(TRY(py_truediv(scaled, stdev[j])), b.list().items[j]));
            const double shift = b.list().items[j].float_value(), scale = g.list().items[j].float_value();
            // A product gamma dev past the largest float (gamma near 1e308) may still give a
            // normal output once divided by the root: that one is refined too, from exact values.
            // The float sum is within 3 units of the last place of |gamma dev / root| + |beta| (the
            // deviation, product, variance, root, quotient and sum each rounded once): where a
            // 12-digit midpoint lies that close, it is refined as well, and so where gamma dev
            // fell below the normal floats and lost its digits.
            const double terms = std::fabs(y.float_value() - shift) + std::fabs(shift);
            const bool product_normal = std::fabs(scaled.float_value()) >= DBL_MIN || scale == 0.0 ||
                                        sgn(moments_of(j).deviation(r, column_of(j))) == 0;
            if (std::isfinite(y.float_value()) && !kernels::without_normal_float(y.float_value(), y.float_value() != 0.0) &&
                product_normal && std::ldexp(std::fabs(y.float_value()), 10) >= terms &&
                !near_twelve_digit_tie(y.float_value(), std::ldexp(terms, -50))) {
                row.push_back(y);
                continue;
            }
            const mpq_class shifted = moments_of(j).var[column_of(j)] + feature_eps[j];
            const mpq_class deviation = moments_of(j).deviation(r, column_of(j));
            // gamma dev / root = -beta exactly when both sides agree in sign and square.
            const mpq_class lhs = mpq_class(scale) * deviation, rhs = -mpq_class(shift);
            if (sgn(lhs) == sgn(rhs) && lhs * lhs == rhs * rhs * shifted) {
                row.push_back(py_float(0.0));
                continue;
            }
            // With beta 0 the output is +-sqrt(gamma^2 dev^2 / (var + eps)): its digit comes from
            // that exact square, a tie to even, wherever the square is a normal float's.
            if (shift == 0.0)
                if (const std::optional<double> root = twelve_digit_root(lhs * lhs / shifted, sgn(lhs) < 0)) {
                    row.push_back(py_float(*root));
                    continue;
                }
            const kernels::Refined refined = kernels::refine([&](kernels::Working& w) {
                mpfr_t root;
                mpfr_init2(root, w.precision());
                mpfr_set_q(root, shifted.get_mpq_t(), MPFR_RNDN);
                mpfr_sqrt(root, root, MPFR_RNDN);
                mpfr_set_q(w.value(), deviation.get_mpq_t(), MPFR_RNDN);
                mpfr_mul_d(w.value(), w.value(), scale, MPFR_RNDN);
                mpfr_div(w.value(), w.value(), root, MPFR_RNDN);
                w.add_size(w.value());
                mpfr_set_d(root, shift, MPFR_RNDN);
                w.add_size(root);
                mpfr_add(w.value(), w.value(), root, MPFR_RNDN);
                mpfr_clear(root);
            });
            if (refined.proof == kernels::Proof::Nothing) return outside_range(blamed);
            if (refined.proof == kernels::Proof::BelowNormal)
                row.push_back(py_float(std::copysign(DBL_TRUE_MIN, double(refined.sign))));
            else
                row.push_back(py_float(TRY(kernels::normal_or_refused(refined.value, true, blamed))));
        }
        output.push_back(new_list(std::move(row)));
    }
    ValueVec batch_mean, batch_var;
    for (std::size_t j = 0; j < d; ++j) {
        batch_mean.push_back(new_fraction(mean[j]));
        batch_var.push_back(new_fraction(var[j]));
    }
    // The moments scale with X: one past the floats is refused; an exact one below the normal
    // floats beside a normal one is shown as 0 and counted.
    const kernels::NamedInputs moments_blamed = {{"X", batch}};
    return tidy_result(named_results(
        {{"output", TRY(kernels::normal_or_below(new_list(std::move(output)), blamed))},
         {"batch_mean", TRY(kernels::normal_or_below(new_list(std::move(batch_mean)), moments_blamed))},
         {"batch_var", TRY(kernels::normal_or_below(new_list(std::move(batch_var)), moments_blamed))}}),
        {{"output", proved_floats()}});
}

}  // namespace dsml

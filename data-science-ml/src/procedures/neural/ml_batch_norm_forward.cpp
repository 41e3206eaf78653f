#include <mpfr.h>

#include <cfloat>
#include <cmath>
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

    // One square root per feature, of the exact sum rounded once.
    ValueVec stdev;
    for (std::size_t j = 0; j < d; ++j) {
        const mpq_class shifted = var[j] + exact_eps;
        // A positive sum whose float is 0, subnormal or infinite (entries near 1e-300 or 1e300)
        // has no faithful root: out of range, not a division by zero.
        const double v = rational_to_double(shifted.get_num(), shifted.get_den());
        if (!(DBL_MIN <= v && std::isfinite(v))) return outside_range(var[j] > 0 ? "X" : "eps");
        const PyValue root = TRY(math_function("sqrt", py_float(v)));
        stdev.push_back(root);
    }

    // gamma times the rounded deviation, over the root, plus beta: (x - mean) / std is
    // never formed by itself. Where beta cancels the scaled deviation to below 2^-10 of its size
    // the float sum keeps too few digits, and where the float form overflows it has none: the
    // output is then refined from the exact deviation and variance until its digits are proved. An output scales with gamma and beta: one
    // nonzero below the normal floats, or proved nothing, is refused.
    const std::string_view blamed =
        kernels::blamed_input({{"X", batch}, {"gamma", g}, {"beta", b}, {"eps", TRY(py_float(eps))}});
    ValueVec output;
    for (std::size_t r = 0; r < n; ++r) {
        ValueVec row;
        for (std::size_t j = 0; j < d; ++j) {
            const PyValue scaled = TRY(py_mul(g.list().items[j], py_float(moments.deviation_float(r, j))));
            const PyValue y = TRY(py_add(TRY(py_truediv(scaled, stdev[j])), b.list().items[j]));
            const double shift = b.list().items[j].float_value(), scale = g.list().items[j].float_value();
            // A product gamma dev past the largest float (gamma near 1e308) may still give a
            // normal output once divided by the root: that one is refined too, from exact values.
            if (std::isfinite(y.float_value()) &&
                std::ldexp(std::fabs(y.float_value()), 10) >= std::fabs(y.float_value() - shift) + std::fabs(shift)) {
                TRY(kernels::normal_or_refused(y.float_value(), y.float_value() != 0.0, blamed));
                // With beta 0 the output is +-sqrt(gamma^2 dev^2 / (var + eps)): near a 12-digit
                // midpoint its digit is decided from that exact square. The float is at most 4
                // units of 2^-53 off, inside 2^-48, unless gamma dev fell below the normal floats.
                const bool bounded = std::fabs(scaled.float_value()) >= DBL_MIN;
                if (shift == 0.0 && (!bounded || near_twelve_digit_tie(y.float_value(), kFewRoundingsReach))) {
                    const mpq_class dev = mpq_class(scale) * moments.deviation(r, j);
                    const mpq_class square = dev * dev / (var[j] + exact_eps);
                    row.push_back(py_float(twelve_digit_root(square, sgn(dev) < 0).value_or(y.float_value())));
                    continue;
                }
                row.push_back(y);
                continue;
            }
            const mpq_class shifted = var[j] + exact_eps;
            const mpq_class deviation = moments.deviation(r, j);
            // gamma dev / root = -beta exactly when both sides agree in sign and square.
            const mpq_class lhs = mpq_class(scale) * deviation, rhs = -mpq_class(shift);
            if (sgn(lhs) == sgn(rhs) && lhs * lhs == rhs * rhs * shifted) {
                row.push_back(py_float(0.0));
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
            if (refined.proof != kernels::Proof::Digits) return outside_range(blamed);
            row.push_back(py_float(TRY(kernels::normal_or_refused(refined.value, true, blamed))));
        }
        output.push_back(new_list(std::move(row)));
    }
    ValueVec batch_mean, batch_var;
    for (std::size_t j = 0; j < d; ++j) {
        batch_mean.push_back(new_fraction(mean[j]));
        batch_var.push_back(new_fraction(var[j]));
    }
    // The moments scale with X: one no normal float holds is refused, not shown as 0.0.
    const kernels::NamedInputs moments_blamed = {{"X", batch}};
    return tidy_result(named_results(
        {{"output", new_list(std::move(output))},
         {"batch_mean", TRY(kernels::normal_or_refused(new_list(std::move(batch_mean)), moments_blamed))},
         {"batch_var", TRY(kernels::normal_or_refused(new_list(std::move(batch_var)), moments_blamed))}}));
}

}  // namespace dsml

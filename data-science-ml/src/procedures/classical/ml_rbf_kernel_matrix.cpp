#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// gamma |a - b|^2 from the halved differences scaled near 1: the product of a small gamma and
// a squared distance beyond the floats.
Result<double> gamma_times_squared_distance(double gamma, std::span<const double> a, std::span<const double> b) {
    std::vector<double> halves;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) halves.push_back(a[k] / 2 - b[k] / 2);
    const kernels::ScaledSquares q = kernels::scaled_sum_of_squares(halves);
    return std::ldexp(gamma * q.s, 2 * q.e + 2);
}

// exp(-gamma |a - b|^2) at the working precision from the exact squared distance: the product
// rounds once, so the argument t is within 2^-p of itself and the entry within (t + 2) 2^-p.
void entry_at(kernels::Working& w, double gamma, std::span<const double> a, std::span<const double> b) {
    kernels::Dyadic squares, gap, square;
    mpz_class scratch;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        kernels::sum_of(gap, kernels::dyadic_of(a[k]), kernels::dyadic_of(b[k]), -1, scratch);
        kernels::product_of(square, gap, gap);
        kernels::add_to(squares, square, 1, scratch);
    }
    mpfr_t t;
    mpfr_init2(t, 64);
    kernels::set_exact(t, squares);
    mpfr_mul_d(w.value(), t, -gamma, MPFR_RNDN);
    w.slack = 8.0 + std::fabs(mpfr_get_d(w.value(), MPFR_RNDU));
    mpfr_exp(w.value(), w.value(), MPFR_RNDN);
    w.set_size(w.value());
    mpfr_clear(t);
}

}  // namespace

PyResult ml_rbf_kernel_matrix(PyValue X, PyValue gamma) {
    // At least two points; a positive width.
    const PyValue rows = TRY(check_matrix("X", X, 2, 1));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(require(TRY(py_lt(py_int(0), gamma)), "gamma must be positive"));
    // Every ordered pair, the diagonal too. a - b and b - a square alike and the sum is
    // correctly rounded, so a pair below the diagonal reuses its mirror's float distance; it
    // still takes its steps, so the budget runs exactly as for a fresh one.
    const PyValue minus_gamma = TRY(py_neg(gamma));
    const ValueVec& points = rows.list().items;
    // Float rows are read into doubles once, not once for each of their 2n pairs.
    std::vector<std::vector<double>> coordinates;
    for (const PyValue& p : points)
        if (auto c = float_coordinates(p)) coordinates.push_back(std::move(*c));
    const bool all_floats = coordinates.size() == points.size();
    const std::size_t n = points.size();
    std::vector<double> upper(all_floats ? n * n : 0);  // the distance of i < j at i n + j
    ValueVec K, off_diagonal;
    // An entry's error: its squared distance within 2^-51 of itself and gamma times it a rounding
    // more, so the argument t within 2^-50 t, and exp adds under a unit of the last place. A
    // square below the normal floats may have lost all its digits: each of the d squares then
    // moves t by gamma 2^-1074 at most.
    std::vector<double> errors(all_floats ? n * n : 0);
    const double gamma_f = TRY(to_f64(gamma));
    const double width = all_floats ? double(coordinates[0].size()) : 0.0;
    // The entry k = exp(t) of rows i and j as shown: proved within its error, else refined from the
    // exact squared distance; below the normal floats, its refined float.
    const auto decided = [&](double k, double t, std::size_t i, std::size_t j) -> Result<double> {
        double& error = errors[i * n + j];
        error = k * (std::fabs(t) * 0x1p-49 + gamma_f * width * 0x1p-1073 + 0x1p-51);
        const kernels::Refined r = kernels::proven_or_refined(
            k, error, [&](kernels::Working& w) { entry_at(w, gamma_f, coordinates[i], coordinates[j]); });
        if (r.proof == kernels::Proof::Nothing) return outside_range("X");
        if (r.value != k) error = std::ldexp(std::fabs(r.value), -52);
        return r.value;
    };
    for (std::size_t i = 0; i < n; ++i) {
        ValueVec row;
        row.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            PyValue s;
            if (!all_floats) {
                s = TRY(squared_distance(points[i], points[j]));
            } else if (j < i) {
                TRY(kernels::take_steps(std::min(coordinates[i].size(), coordinates[j].size())));
                s = py_float(upper[j * n + i]);
            } else {
                PyResult d = squared_distance_of(coordinates[i], coordinates[j]);
                if (!d && d.error().kind == ErrorKind::Overflow) d = py_float(kInfinity);
                s = TRY(std::move(d));
                upper[i * n + j] = s.float_value();
            }
            if (all_floats && std::isinf(s.float_value())) {
                // A squared distance past the floats: gamma times it may still be one.
                const double gs = TRY(gamma_times_squared_distance(gamma_f, coordinates[i], coordinates[j]));
                const double k = qn::libm::exp(-gs);
                row.push_back(py_float(k != 0.0 ? TRY(decided(k, gs, i, j)) : k));
                continue;
            }
            const PyValue t = TRY(py_mul(minus_gamma, s));
            PyValue entry = TRY(math_function("exp", t));
            if (all_floats && j != i && entry.float_value() != 0.0) {
                if (j < i) {
                    entry = K[j].list().items[i];
                    errors[i * n + j] = errors[j * n + i];
                } else {
                    entry = py_float(TRY(decided(entry.float_value(), t.float_value(), i, j)));
                }
            }
            row.push_back(std::move(entry));
        }
        K.push_back(new_list(std::move(row)));
    }
    // The mean of the n(n - 1) entries off the diagonal, in row-major order.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = 0; j < points.size(); ++j)
            if (i != j) off_diagonal.push_back(K[i].list().items[j]);
    const PyValue count = py_int(std::int64_t(off_diagonal.size()));
    PyValue mean = TRY(py_truediv(TRY(py_fsum(new_list(std::move(off_diagonal)))), count));
    if (all_floats && mean.float_value() != 0.0) {
        const double entries = double(n * (n - 1)), m = mean.float_value();
        const kernels::Refined r = kernels::proven_or_refined(
            m, qn::fsum_of(errors) / entries + std::ldexp(m, -51), [&](kernels::Working& w) {
                // Each pair twice; each entry within (t + 2) 2^-p of itself.
                double slack = 8.0;
                for (std::size_t i = 0; i < n; ++i)
                    for (std::size_t j = i + 1; j < n; ++j) {
                        kernels::Working entry(w.precision());
                        entry_at(entry, gamma_f, coordinates[i], coordinates[j]);
                        mpfr_mul_2ui(entry.value(), entry.value(), 1, MPFR_RNDN);
                        mpfr_add(w.value(), w.value(), entry.value(), MPFR_RNDN);
                        w.add_size(entry.value());
                        slack = std::max(slack, entry.slack);
                    }
                mpfr_div_d(w.value(), w.value(), entries, MPFR_RNDN);
                w.slack = slack + entries;
            });
        if (r.proof == kernels::Proof::Nothing) return outside_range("X");
        mean = py_float(r.value);
    }
    // Rows of floats (as the checks make them): every entry and the mean were proved or refined
    // above, and the diagonal is exactly 1.
    FloatBounds bounds;
    if (all_floats) bounds = {{"K", proved_floats()}, {"mean_offdiagonal", proved_floats()}};
    return tidy_result(named_results({{"K", new_list(std::move(K))}, {"mean_offdiagonal", mean}}), bounds);
}

}  // namespace dsml

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string_view>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/float_solver.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/tidy.h"
#include <gmpxx.h>
#include "kernels/float_math.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/logistic_fit_refine.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using linear::refined_fit;
using linear::RefinedFit;
using linear::ScaledLogisticFit;
using linear::zero_by_symmetry;

namespace {

// z_i = sum_j X_ij w_j + w_d, rounded once.
std::vector<double> logits(const kernels::FloatRows& rows, const std::vector<double>& w) {
    const std::size_t d = w.size() - 1;
    std::vector<double> z;
    for (const std::vector<double>& row : rows) z.push_back(kernels::rounded_dot(row, std::span(w).first(d), w[d]));
    return z;
}

// True when w's exact logits (the floats as fractions) put every 1 above 0 and every 0 below:
// a certificate that the classes are separable, so the optimum runs off as C grows.
bool separates(const kernels::FloatRows& rows, const std::vector<double>& labels, const std::vector<double>& w) {
    const std::size_t d = w.size() - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        mpq_class z(w[d]);
        for (std::size_t j = 0; j < d; ++j) z += mpq_class(rows[i][j]) * mpq_class(w[j]);
        if (labels[i] == 1.0 ? sgn(z) <= 0 : sgn(z) >= 0) return false;
    }
    return true;
}

// Why Newton's method stopped short, when the cause is not the one first seen: classes that
// the current w separates run off, whatever the linear system or the steps then show.
PyError stop_cause(PyError seen, const kernels::FloatRows& rows, const std::vector<double>& labels,
                   const std::vector<double>& w) {
    if (separates(rows, labels, w))
        return value_error("Newton's method cannot reach the optimum in floating point at this C because the classes "
                           "are separable; use a smaller C");
    return seen;
}

// sigmoid(z) - y as head + tail, from p = sigmoid(z) and q = sigmoid(-z): near z = 0 the head is
// +-1/2 and the tail tanh(z/2)/2 keeps every digit of z, which p itself, a float near 1/2,
// would round away; elsewhere the tail is q or p, whichever is the small one when y is right.
struct Residual {
    double head, tail;
};
Result<Residual> residual(double z, double p, double q, double label) {
    if (std::fabs(z) < 1.0) return Residual{0.5 - label, 0.5 * TRY(kernels::math_of("tanh", 0.5 * z))};
    return Residual{0.0, label == 1.0 ? -q : p};
}

}  // namespace

PyResult ml_logistic_regression_fit(PyValue X, PyValue y, PyValue C) {
    // X (two rows at least), y, one label per row, both of 0 and 1, a finite C > 0.
    const auto [Xc, yc] = TRY(linear::check_samples(X, y, 2, "y needs one label per row of X"));
    const std::vector<double> labels = kernels::float_values(yc);
    const bool binary = std::all_of(labels.begin(), labels.end(), [](double v) { return v == 0.0 || v == 1.0; });
    const bool both = binary && std::count(labels.begin(), labels.end(), 1.0) > 0 &&
                      std::count(labels.begin(), labels.end(), 0.0) > 0;
    TRY(require(both, "labels must be 0 and 1, both present"));
    TRY(check_finite("C", new_tuple({C})));
    TRY(require(TRY(py_lt(py_int(0), C)), "C (inverse regularisation strength) must be positive"));

    // The same fit on X with column j times 2^-e_j, its largest magnitude in [0.5, 1), with
    // C 2^2e, e the largest e_j: the logits stay, weight j comes out times 2^e_j, its penalty
    // times 4^(e - e_j) and the objective times 2^2e. One power for all columns would leave a
    // column far smaller than the others near 0 in the Newton system, which then looks singular.
    const kernels::FloatRows given = kernels::float_rows(Xc);
    const std::size_t d = given[0].size();
    std::vector<int> column_exponent(d);
    int e = INT_MIN;
    for (std::size_t j = 0; j < d; ++j) {
        std::vector<double> column;
        for (const std::vector<double>& row : given) column.push_back(row[j]);
        const bool zero = std::all_of(column.begin(), column.end(), [](double x) { return x == 0.0; });
        column_exponent[j] = zero ? INT_MIN : kernels::largest_exponent(column);
        e = std::max(e, column_exponent[j]);
    }
    if (e == INT_MIN) e = 0;
    // A column of zeros keeps the common power; its weight is 0.
    for (int& ej : column_exponent) ej = ej == INT_MIN ? e : ej;
    const std::string_view blamed = std::abs(e) > 400 ? "X" : "C";
    kernels::FloatRows rows = given;
    for (std::vector<double>& row : rows)
        for (std::size_t j = 0; j < d; ++j) row[j] = std::ldexp(row[j], -column_exponent[j]);
    // C 2^2e may fall below the floats (X near 1e-200): the loss's share of a weight's row then
    // rounds away in floats, and the refinement below, in a wider exponent, gives the weights.
    const double C_value = TRY(to_f64(C));

    // w[0..d-1] the feature weights, w[d] the intercept, from zeros.
    const std::size_t n = rows.size(), p = d + 1;
    std::vector<double> w(p, 0.0);
    auto a = [&](std::size_t i, std::size_t j) { return j < d ? rows[i][j] : 1.0; };
    // Weight j's row divided by the larger of its penalty 4^(e - e_j) and C, the intercept's row
    // by C always: every row of the Newton system then has entries near 1 and the intercept's
    // row never multiplies by C, so a tiny C neither looks singular nor drops the intercept's
    // gradient below the floats. Each row keeps penalty_share u_j + loss_share sum, from the
    // ratio C 4^e_j of loss to penalty taken from C itself: finite when C 4^e passes the floats.
    std::vector<double> penalty_share(d), loss_share(d), ratio(d);
    for (std::size_t j = 0; j < d; ++j) {
        ratio[j] = std::ldexp(C_value, 2 * column_exponent[j]);
        const bool penalty_larger = ratio[j] <= 1.0;
        penalty_share[j] = penalty_larger ? 1.0 : 1.0 / ratio[j];
        loss_share[j] = penalty_larger ? ratio[j] : 1.0;
    }
    // The penalty part of row j, divided by the ratio itself rather than times its rounded inverse.
    auto penalty_of = [&](std::size_t j) { return penalty_share[j] == 1.0 ? w[j] : w[j] / ratio[j]; };

    // Full Newton steps, at least four and at most 200, until a step falls to 1e-15 of the
    // weights, or, near the fit, no longer halves the last: an ill-conditioned system (a column
    // nearly constant, a large C) leaves a floor of rounding the steps cannot pass, and the
    // refinement below takes the digits from there.
    bool converged = false;
    double last_step = HUGE_VAL;
    std::vector<double> terms(2 * n);
    std::vector<Residual> r(n);
    std::vector<double> s(n);
    for (int t = 0; t < 200 && !converged; ++t) {
        TRY(kernels::take_steps(n * (d + 1) + 8 * n + p * (n + 2) + p * p * (2 * n + 2) + 3 * p));
        const std::vector<double> z = logits(rows, w);
        for (std::size_t i = 0; i < n; ++i) {
            const double prob = TRY(stable_sigmoid(py_float(z[i]))).float_value();
            const double complement = TRY(stable_sigmoid(py_float(-z[i]))).float_value();
            r[i] = TRY(residual(z[i], prob, complement, labels[i]));
            s[i] = prob * complement;
        }
        ValueVec g;
        for (std::size_t j = 0; j < p; ++j) {
            for (std::size_t i = 0; i < n; ++i) {
                terms[2 * i] = r[i].head * a(i, j);
                terms[2 * i + 1] = r[i].tail * a(i, j);
            }
            const double sum = fsum_of(terms);
            g.push_back(py_float(j < d ? penalty_of(j) + loss_share[j] * sum : sum));
        }
        // Every entry by itself, not symmetrised: H_jk and H_kj may differ in the last bit.
        ValueVec H;
        for (std::size_t j = 0; j < p; ++j) {
            ValueVec row;
            for (std::size_t k = 0; k < p; ++k) {
                for (std::size_t i = 0; i < n; ++i) terms[i] = (s[i] * a(i, j)) * a(i, k);
                const double sum = fsum_of(std::span(terms).first(n));
                const double penalty = j == k && j < d ? penalty_share[j] : 0.0;
                row.push_back(py_float(j == d ? sum : penalty + loss_share[j] * sum));
            }
            H.push_back(new_list(std::move(row)));
        }
        PyResult solved = solve_float(new_list(std::move(H)), new_list(std::move(g)));
        if (!solved.ok()) {
            PyError cause = stop_cause(std::move(solved).error(), rows, labels, w);
            // Columns independent of each other and of the intercept only look dependent in
            // floats, where a column spans more powers of ten than a float row holds: the
            // scale is the cause, not the columns.
            if (cause == value_error(kSingularSystem) && solve_whole(whole_normal_system(whole_design(Xc, yc))))
                return outside_range(kernels::blamed_input({{"X", Xc}, {"C", C}}));
            return cause;
        }
        const std::vector<double> delta = kernels::float_values(solved.value());
        double step = 0.0, size = 1.0;
        for (std::size_t j = 0; j < p; ++j) {
            w[j] = w[j] - delta[j];
            step = std::max(step, std::fabs(delta[j]));
        }
        for (double v : w) size = std::max(size, std::fabs(v));
        converged = t > 2 && (step <= 1e-15 * size || (step <= 1e-6 * size && 2.0 * step >= last_step));
        last_step = step;
    }
    if (!converged) return stop_cause(value_error("Newton's method did not converge"), rows, labels, w);

    // The last digits at rising precision from here; the training accuracy from the signs of
    // the refined logits (z = 0 is class 0).
    const ScaledLogisticFit scaled{given, labels, column_exponent, e, C_value};
    const RefinedFit fit = TRY(refined_fit(scaled, w, zero_by_symmetry(given, labels), blamed));
    const std::int64_t correct = fit.correct;
    mpq_class accuracy(correct, static_cast<long>(n));
    accuracy.canonicalize();
    // The refinement proved each float on the right side of any midpoint.
    return tidy_result(named_results({{"w", kernels::float_list(fit.w)},
                                      {"b", py_float(fit.b)},
                                      {"objective", py_float(fit.objective)},
                                      {"train_accuracy", new_fraction(accuracy)}}),
                       {{"w", proved_floats()}, {"b", proved_floats()}, {"objective", proved_floats()}});
}

}  // namespace dsml

#include <algorithm>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/float_solver.h"
#include "dsml/kernels/logistic_objective.h"
#include "dsml/tidy.h"
#include <gmpxx.h>
#include "kernels/float_rows.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// z_i = fsum_j X_ij w_j + w_d: the intercept added once to the rounded sum.
std::vector<double> logits(const kernels::FloatRows& rows, const std::vector<double>& w) {
    const std::size_t d = w.size() - 1;
    std::vector<double> z;
    for (const std::vector<double>& row : rows) z.push_back(kernels::fsum_dot(row, std::span(w).first(d)) + w[d]);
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

// Why a Newton system came out singular, when the cause is not the columns themselves.
PyError singular_cause(PyError singular, const kernels::FloatRows& rows,
                       const std::vector<double>& labels, const std::vector<double>& w, double c) {
    if (separates(rows, labels, w))
        return value_error("Newton's method cannot reach the optimum in floating point at this C because the classes "
                           "are separable; use a smaller C");
    // Beyond 2^±400 the products in g and H leave the normal floats.
    auto extreme = [](double v) { return v != 0.0 && !(0x1p-400 <= std::fabs(v) && std::fabs(v) <= 0x1p400); };
    for (const std::vector<double>& row : rows)
        if (std::any_of(row.begin(), row.end(), extreme)) return outside_range("X");
    if (extreme(c)) return outside_range("C");
    return singular;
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

    // w[0..d-1] the feature weights, w[d] the intercept, from zeros.
    const kernels::FloatRows rows = kernels::float_rows(Xc);
    const double c = TRY(to_f64(C));
    const std::size_t n = rows.size(), d = rows[0].size(), p = d + 1;
    std::vector<double> w(p, 0.0);
    auto a = [&](std::size_t i, std::size_t j) { return j < d ? rows[i][j] : 1.0; };

    // Full Newton steps, at least four and at most 200.
    bool converged = false;
    std::vector<double> terms(n);
    for (int t = 0; t < 200 && !converged; ++t) {
        TRY(kernels::take_steps(n * (d + 1) + 8 * n + p * (n + 2) + p * p * (2 * n + 2) + 3 * p));
        const std::vector<double> z = logits(rows, w);
        std::vector<double> r(n), s(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double prob = TRY(stable_sigmoid(py_float(z[i]))).float_value();
            r[i] = prob - labels[i];
            s[i] = prob * (1.0 - prob);
        }
        ValueVec g;
        for (std::size_t j = 0; j < p; ++j) {
            for (std::size_t i = 0; i < n; ++i) terms[i] = j < d ? r[i] * rows[i][j] : r[i];
            g.push_back(py_float(j < d ? w[j] + c * fsum_of(terms) : c * fsum_of(terms)));
        }
        // Every entry by itself, not symmetrised: H_jk and H_kj may differ in the last bit.
        ValueVec H;
        for (std::size_t j = 0; j < p; ++j) {
            ValueVec row;
            for (std::size_t k = 0; k < p; ++k) {
                for (std::size_t i = 0; i < n; ++i) terms[i] = (s[i] * a(i, j)) * a(i, k);
                row.push_back(py_float((j == k && j < d ? 1.0 : 0.0) + c * fsum_of(terms)));
            }
            H.push_back(new_list(std::move(row)));
        }
        PyResult solved = solve_float(new_list(std::move(H)), new_list(std::move(g)));
        if (!solved.ok()) return singular_cause(std::move(solved).error(), rows, labels, w, c);
        const std::vector<double> delta = kernels::float_values(solved.value());
        double step = 0.0, size = 1.0;
        for (std::size_t j = 0; j < p; ++j) {
            w[j] = w[j] - delta[j];
            step = std::max(step, std::fabs(delta[j]));
        }
        for (double v : w) size = std::max(size, std::fabs(v));
        converged = step <= 1e-15 * size && t > 2;
    }
    TRY(require(converged, "Newton's method did not converge"));

    // Accuracy from the final logits (z = 0 is class 0), the objective by the frame.
    const std::vector<double> z = logits(rows, w);
    std::int64_t correct = 0;
    for (std::size_t i = 0; i < n; ++i) correct += (0.0 < z[i]) == (labels[i] == 1.0);
    TRY(kernels::take_steps(2 * n));
    const PyValue weights = kernels::float_list(std::span(w).first(d));
    const PyValue objective = TRY(logistic_objective(Xc, yc, weights, py_float(w[d]), py_float(c)));
    mpq_class accuracy(correct, static_cast<long>(n));
    accuracy.canonicalize();
    return tidy_result(named_results({{"w", weights},
                                      {"b", py_float(w[d])},
                                      {"objective", objective},
                                      {"train_accuracy", new_fraction(accuracy)}}));
}

}  // namespace dsml

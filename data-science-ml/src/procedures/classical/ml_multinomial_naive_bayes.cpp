#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "procedures/classical.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// 0 <= v: one counted comparison each.
bool non_negative(double v) { return 0.0 <= v; }

}  // namespace

PyResult ml_multinomial_naive_bayes(PyValue X, PyValue y, PyValue x, PyValue alpha) {
    // Checked data and the sorted classes.
    const NaiveBayesData data = TRY(naive_bayes_checks(X, y, x));
    // The smoothing.
    TRY(check_smoothing(alpha));
    // Counts: every training entry first, then the query.
    TRY(require(TRY(every_feature(data, non_negative, 1)), "counts must be >= 0"));
    // Per class: smoothed term probabilities, then log prior + sum of x_j log theta_cj.
    const PyValue n = TRY(py_len(data.y));
    const ValueVec& query = data.x.list().items;
    const PyValue d = py_int(std::int64_t(query.size()));
    ValueVec scores;
    for (const PyValue& c : data.classes.list().items) {
        const std::vector<std::size_t> rows = rows_of_class(data, c);
        // Correctly rounded sums (fsum), so their order does not matter.
        std::vector<double> counts;
        for (std::size_t j = 0; j < query.size(); ++j) counts.push_back(fsum_of(feature_column(data, rows, j)));
        const PyValue total = py_float(fsum_of(counts));
        const PyValue denominator = TRY(py_add(total, TRY(py_mul(alpha, d))));
        const PyValue prior = TRY(log_prior(rows.size(), n));
        ValueVec terms;
        for (std::size_t j = 0; j < query.size(); ++j) {
            const PyValue theta = TRY(py_truediv(TRY(py_add(py_float(counts[j]), alpha)), denominator));
            // An extreme alpha can round theta to 0, where its log has no value.
            const PyValue log_theta = TRY(domain_as(math_function("log", theta),
                                                    "alpha is outside the range this computation handles "
                                                    "(a smoothed term probability rounds to 0)"));
            terms.push_back(TRY(py_mul(query[j], log_theta)));
        }
        scores.push_back(TRY(py_add(prior, TRY(py_fsum(new_list(std::move(terms)))))));
    }
    // Posteriors, prediction and the tie test.
    return naive_bayes_decide(data.classes, new_list(std::move(scores)));
}

}  // namespace dsml

#include <algorithm>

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

// 0 or 1 by value, so -0.0 passes.
bool binary(double v) { return v == 0.0 || v == 1.0; }

constexpr const char* kExtremeAlpha =
    "alpha is outside the range this computation handles (a smoothed feature probability rounds to 0 or 1)";

}  // namespace

PyResult ml_bernoulli_naive_bayes(PyValue X, PyValue y, PyValue x, PyValue alpha) {
    // Checked data and the sorted classes.
    const NaiveBayesData data = TRY(naive_bayes_checks(X, y, x));
    // The smoothing.
    TRY(check_smoothing(alpha));
    // Features: every training entry first, then the query.
    TRY(require(TRY(every_feature(data, binary, 0)), "features must be 0 or 1"));
    // Per class: log prior, then log p or log(1 - p) per feature, added one at a time.
    const PyValue n = TRY(py_len(data.y));
    const ValueVec& query = data.x.list().items;
    const PyValue two_alpha = TRY(py_mul(py_int(2), alpha));
    ValueVec scores;
    for (const PyValue& c : data.classes.list().items) {
        const std::vector<std::size_t> rows = rows_of_class(data, c);
        const PyValue n_c = py_int(std::int64_t(rows.size()));
        PyValue score = TRY(log_prior(rows.size(), n));
        for (std::size_t j = 0; j < query.size(); ++j) {
            // A float sum of zeros and ones is the exact count of ones.
            const std::vector<double> column = feature_column(data, rows, j);
            const PyValue N_cj = py_float(double(std::count(column.begin(), column.end(), 1.0)));
            const PyValue p = TRY(py_truediv(TRY(py_add(N_cj, alpha)), TRY(py_add(n_c, two_alpha))));
            // An extreme alpha can round p to 0 or 1, where its log has no value.
            const PyValue term = TRY(domain_as(value_eq(query[j], py_int(1)) ? math_function("log", p)
                                                                              : math_function("log1p", TRY(py_neg(p))),
                                               kExtremeAlpha));
            score = TRY(py_iadd(score, term));
        }
        scores.push_back(score);
    }
    // Posteriors, prediction and the tie test.
    return naive_bayes_decide(data.classes, new_list(std::move(scores)));
}

}  // namespace dsml

#include <algorithm>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/range_scaling.h"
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

}  // namespace

PyResult ml_bernoulli_naive_bayes(PyValue X, PyValue y, PyValue x, PyValue alpha) {
    // Checked data and the sorted classes.
    const NaiveBayesData data = TRY(naive_bayes_checks(X, y, x));
    // The smoothing.
    TRY(check_smoothing(alpha));
    // Features: every training entry first, then the query.
    TRY(require(TRY(every_feature(data, binary, 0)), "features must be 0 or 1"));
    // Per class: the prior, then p or 1 - p per feature, all exact: p = (N_cj + alpha) /
    // (n_c + 2 alpha) rounded near 1 would leave log(1 - p) few of its digits.
    const mpq_class a = TRY(to_fraction(alpha)).frac();
    const std::size_t n = data.y.list().items.size();
    const ValueVec& query = data.x.list().items;
    std::vector<std::vector<NaiveBayesFactor>> factors;
    for (const PyValue& c : data.classes.list().items) {
        const std::vector<std::size_t> rows = rows_of_class(data, c);
        const mpq_class n_c(static_cast<unsigned long>(rows.size()));
        const mpq_class denominator = n_c + 2 * a;
        std::vector<NaiveBayesFactor>& f = factors.emplace_back();
        f.push_back({mpq_class(n_c / static_cast<unsigned long>(n))});
        for (std::size_t j = 0; j < query.size(); ++j) {
            const std::vector<double> column = feature_column(data, rows, j);
            const mpq_class ones(static_cast<unsigned long>(std::count(column.begin(), column.end(), 1.0)));
            const bool present = query[j].float_value() == 1.0;
            f.push_back({mpq_class(((present ? ones : n_c - ones) + a) / denominator)});
        }
    }
    // Posteriors, prediction and the tie test.
    return naive_bayes_decide_exact(data.classes, factors, kernels::blamed_input({{"X", data.X}, {"alpha", alpha}}));
}

}  // namespace dsml

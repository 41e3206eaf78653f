#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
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
    // Per class: the prior and the smoothed term probabilities, exact, each to the power of
    // its query count: a probability rounded first would move its logarithm by a relative
    // 2^-53 times the count, and the posteriors by far more than their 12th digit.
    const mpq_class a = TRY(to_fraction(alpha)).frac();
    const std::size_t n = data.y.list().items.size();
    const ValueVec& query = data.x.list().items;
    const std::size_t d = query.size();
    std::vector<std::vector<NaiveBayesFactor>> factors;
    for (const PyValue& c : data.classes.list().items) {
        const std::vector<std::size_t> rows = rows_of_class(data, c);
        std::vector<mpq_class> counts(d);
        mpq_class total = 0;
        for (std::size_t j = 0; j < d; ++j) {
            for (double v : feature_column(data, rows, j)) counts[j] += mpq_class(v);
            total += counts[j];
        }
        TRY(kernels::take_steps(rows.size() * d + d));  // the exact sums
        const mpq_class denominator = total + a * static_cast<unsigned long>(d);
        std::vector<NaiveBayesFactor>& f = factors.emplace_back();
        f.push_back({mpq_class(mpq_class(static_cast<unsigned long>(rows.size())) / static_cast<unsigned long>(n))});
        for (std::size_t j = 0; j < d; ++j)
            if (const double power = query[j].float_value(); power != 0.0)
                f.push_back({mpq_class((counts[j] + a) / denominator), power});
    }
    // Posteriors, prediction and the tie test.
    return naive_bayes_decide_exact(data.classes, factors,
                                    kernels::blamed_input({{"X", data.X}, {"x", data.x}, {"alpha", alpha}}));
}

}  // namespace dsml

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "procedures/classical.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

PyResult ml_gaussian_naive_bayes(PyValue X, PyValue y, PyValue x) {
    // 1. Checked data and the sorted classes.
    const NaiveBayesData data = TRY(naive_bayes_checks(X, y, x));
    const PyValue n = TRY(py_len(data.y));
    const ValueVec& query = data.x.list().items;
    // 2. One score per class: log prior plus the Gaussian log density of every feature.
    ValueVec scores;
    for (const PyValue& c : data.classes.list().items) {
        const ValueVec rows = rows_of_class(data, c);
        const PyValue n_c = py_int(std::int64_t(rows.size()));
        PyValue score = TRY(log_prior(rows, n));
        for (std::size_t j = 0; j < query.size(); ++j) {
            // Mean and population variance exact, so close large values do not cancel.
            ValueVec column;
            for (const PyValue& v : feature_column(rows, j)) column.push_back(TRY(to_fraction(v)));
            const PyValue mean = TRY(py_truediv(TRY(py_sum(new_list(column))), n_c));
            ValueVec squares;
            for (const PyValue& v : column) squares.push_back(TRY(py_pow(TRY(py_sub(v, mean)), py_int(2))));
            const PyValue var = TRY(py_truediv(TRY(py_sum(new_list(std::move(squares)))), n_c));
            TRY(require(TRY(py_lt(py_int(0), var)),
                        "a feature has zero variance within a class (the Gaussian likelihood is undefined)"));
            const PyValue vf = TRY(py_float(var));
            const PyValue two_pi = TRY(py_mul(py_int(2), py_float(kPi)));
            const PyValue a = TRY(py_mul(TRY(py_neg(py_float(0.5))), TRY(math_function("log", TRY(py_mul(two_pi, vf))))));
            const PyValue gap = TRY(py_pow(TRY(py_sub(TRY(to_fraction(query[j])), mean)), py_int(2)));
            const PyValue q = TRY(py_truediv(TRY(py_float(gap)), TRY(py_mul(py_int(2), vf))));
            score = TRY(py_iadd(score, TRY(py_sub(a, q))));
        }
        scores.push_back(score);
    }
    // 3. Posteriors, prediction and the tie test.
    return naive_bayes_decide(data.classes, new_list(std::move(scores)));
}

}  // namespace dsml

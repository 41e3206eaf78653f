#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

// Sum in order from the int 0.
PyResult sum_of(ValueVec terms) { return py_sum(new_list(std::move(terms))); }

}  // namespace

PyResult ml_bias_variance_decomposition(PyValue P, PyValue f) {
    // 1-3.
    P = TRY(check_matrix("P", P, 2, 1));
    f = TRY(check_vector("f", f, 1));
    TRY(require(TRY(kernels::length(f)) == TRY(kernels::length(TRY(kernels::item(P, 0)))),
                "f needs one true value per column of P"));

    // 4-6. Predictions F[r][j] (model r, point j) and truths t[j] at their exact binary values.
    std::vector<ValueVec> F;
    for (const PyValue& row : TRY(iterate(P))) {
        ValueVec exact;
        for (const PyValue& x : TRY(iterate(row))) exact.push_back(TRY(to_fraction(x)));
        F.push_back(std::move(exact));
    }
    const PyValue m = py_int(std::int64_t(F.size()));
    ValueVec t;
    for (const PyValue& x : TRY(iterate(f))) t.push_back(TRY(to_fraction(x)));
    const PyValue k = py_int(std::int64_t(t.size()));

    // 7. The average prediction at each point.
    ValueVec mean;
    for (std::size_t j = 0; j < t.size(); ++j) {
        ValueVec column;
        for (const ValueVec& r : F) column.push_back(r[j]);
        mean.push_back(TRY(py_truediv(TRY(sum_of(std::move(column))), m)));
    }

    // Per point, the mean over the models of (F[r][j] - centre[j])^2.
    const auto spread_about = [&](const ValueVec& centre) -> Result<ValueVec> {
        ValueVec per_point;
        for (std::size_t j = 0; j < t.size(); ++j) {
            ValueVec squares;
            for (const ValueVec& r : F) squares.push_back(TRY(py_pow(TRY(py_sub(r[j], centre[j])), py_int(2))));
            per_point.push_back(TRY(py_truediv(TRY(sum_of(std::move(squares))), m)));
        }
        return per_point;
    };

    // 8-10. The expected error comes from the predictions, not as the sum of the other two.
    ValueVec bias_terms;
    for (std::size_t j = 0; j < t.size(); ++j) bias_terms.push_back(TRY(py_pow(TRY(py_sub(mean[j], t[j])), py_int(2))));
    const PyValue bias_squared = TRY(py_truediv(TRY(sum_of(std::move(bias_terms))), k));
    const PyValue variance = TRY(py_truediv(TRY(sum_of(TRY(spread_about(mean)))), k));
    const PyValue expected_mse = TRY(py_truediv(TRY(sum_of(TRY(spread_about(t)))), k));
    return tidy_result(named_results(
        {{"bias_squared", bias_squared}, {"variance", variance}, {"expected_mse", expected_mse}}));
}

}  // namespace dsml

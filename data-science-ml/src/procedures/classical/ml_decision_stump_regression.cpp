#include <optional>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/base/rational_double.h"

namespace dsml {

using namespace qn;
using kernels::item;

namespace {

// The exact mean of the targets of the given rows.
PyResult side_mean(const PyValue& targets, const PyValue& rows) {
    ValueVec v;
    for (const PyValue& i : rows.list().items) v.push_back(TRY(py_getitem(targets, i)));
    const PyValue count = py_int(std::int64_t(v.size()));
    return py_truediv(TRY(py_sum(new_list(std::move(v)), py_int(0))), count);
}

}  // namespace

PyResult ml_decision_stump_regression(PyValue X, PyValue y) {
    // Features before targets.
    const PyValue Xc = TRY(check_stump_features(X));
    const PyValue yc = TRY(check_vector("y", y, 1));
    TRY(require(value_eq(TRY(py_len(yc)), TRY(py_len(Xc))), "y needs one value per row of X"));
    // Exact targets; a node without spread has nothing to split.
    ValueVec exact;
    for (const PyValue& v : yc.list().items) exact.push_back(TRY(to_fraction(v)));
    const PyValue ys = new_list(std::move(exact));
    const PyValue n = TRY(py_len(ys));
    const PyValue sse = stump_sse(ys);
    const PyValue all_rows[] = {range_list(0, n.int_value(), 1)};
    const PyValue parent = TRY(py_call(sse, all_rows));
    TRY(require(TRY(py_lt(py_int(0), parent)), "every target is the same: there is nothing to split"));
    // Each candidate's gain from its sides' sums, as the gain function would compute it.
    const std::optional<SquaredErrorGain> sums = squared_error_gain(ys, parent, n);
    const PyValue best = TRY(best_stump_split(Xc, stump_sse_decrease(parent, sse, n), sums ? &*sums : nullptr));
    const PyValue left = TRY(item(best, 3)), right = TRY(item(best, 4));
    const PyValue decrease = TRY(item(best, 0)), left_mean = TRY(side_mean(ys, left)), right_mean = TRY(side_mean(ys, right));
    // The decrease and the means scale with y, exactly: one past the floats refuses, one below
    // the normal floats beside a normal one is shown as 0.
    // The threshold is a midpoint of whole floats, exact as a float; the other floats are the
    // marks of exact values proved below the normal floats.
    return tidy_result(TRY(kernels::shown_or_refused({{"feature", TRY(item(best, 1)), "y"},
                                                      {"threshold", TRY(item(best, 2)), "X"},
                                                      {"mse_decrease", decrease, "y"},
                                                      {"left_mean", left_mean, "y"},
                                                      {"right_mean", right_mean, "y"}})),
                       {{"threshold", proved_floats()},
                        {"mse_decrease", proved_floats()},
                        {"left_mean", proved_floats()},
                        {"right_mean", proved_floats()}});
}

}  // namespace dsml

#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/selection/exact_sum.h"
#include "kernels/selection/fit_error.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

// Past this many columns the number of folds is bounded (set from the capability benchmark).
constexpr std::int64_t kWideColumns = 3;
constexpr std::int64_t kWideMaxFolds = 50;

}  // namespace

PyResult ml_kfold_cv_linear_regression(PyValue X, PyValue y, PyValue k) {
    // Every check of X before any of y.
    X = TRY(check_matrix("X", X, 1, 1));
    y = TRY(check_vector("y", y, 1));
    const std::int64_t n = TRY(kernels::length(X));
    const std::int64_t d = TRY(kernels::length(TRY(kernels::item(X, 0))));
    TRY(require(TRY(kernels::length(y)) == n, "y needs one value per row of X"));

    // Its own wording, ahead of the fold sizes' check of the same condition.
    const bool at_least_two = kernels::is_whole_kind(k) && TRY(py_le(py_int(2), k));
    TRY(require(at_least_two && TRY(py_le(k, py_int(n))), "k must be between 2 and n"));

    // The first fold is the largest, so its training set is the smallest.
    const PyValue sizes = TRY(py_getitem(TRY(ml_kfold_sizes(py_int(n), k)), new_str("test_sizes")));
    const std::int64_t largest = TRY(to_i64(TRY(kernels::item(sizes, 0))));
    TRY(require(n - largest >= d + 2, "every training set needs at least d + 2 samples"));

    // One exact fit per fold: many folds of many columns would take seconds.
    TRY(require(d <= kWideColumns || TRY(py_le(k, py_int(kWideMaxFolds))),
                "k allows at most " + std::to_string(kWideMaxFolds) + " folds when X has more than " +
                    std::to_string(kWideColumns) + " columns"));

    ValueVec fold_mse;
    std::int64_t start = 0;
    for (const PyValue& size : TRY(iterate(sizes))) {
        const std::int64_t s = TRY(to_i64(size));
        // Fit on every sample outside [start, start + s), in index order.
        ValueVec train_rows, train_targets;
        for (std::int64_t i = 0; i < n; ++i) {
            if (i >= start && i < start + s) continue;
            train_rows.push_back(TRY(kernels::item(X, i)));
            train_targets.push_back(TRY(kernels::item(y, i)));
        }
        const LinearFit fit = TRY(least_squares_exact(new_list(std::move(train_rows)), new_list(std::move(train_targets))));
        // The fold's mean squared error, exact.
        ValueVec squares;
        for (std::int64_t i = start; i < start + s; ++i) {
            const PyValue e = TRY(kernels::fit_error(fit, TRY(kernels::item(X, i)), TRY(kernels::item(y, i))));
            squares.push_back(TRY(py_pow(e, py_int(2))));
        }
        fold_mse.push_back(TRY(py_truediv(TRY(py_sum(new_list(std::move(squares)))), size)));
        start += s;
    }

    // The plain mean over the folds, whatever their sizes.
    std::vector<mpq_class> errors;
    for (const PyValue& e : fold_mse) errors.push_back(e.frac());
    const PyValue folds = new_list(std::move(fold_mse));
    const PyValue mean_mse = TRY(py_truediv(new_fraction(TRY(kernels::exact_sum(std::move(errors)))), k));
    // Squared errors scale with y (scaling X as well leaves each fold's fit's errors).
    return tidy_result(named_results({{"fold_mse", TRY(kernels::normal_or_refused(folds, "y"))},
                                      {"mean_mse", TRY(kernels::normal_or_refused(mean_mse, "y"))}}));
}

}  // namespace dsml

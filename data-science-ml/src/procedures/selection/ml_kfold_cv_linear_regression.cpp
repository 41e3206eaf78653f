#include "dsml/checks.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/selection/exact_sum.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/base/rational_double.h"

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
    const std::string_view blamed = kernels::blamed_input({{"X", X}, {"y", y}});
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

    // The design rows and targets as whole numbers (A_i = [1, M_i] with x_i = M_i 2^shift,
    // y_i = Y_i 2^y_shift) and the normal system of all of them; each fold's is that less its
    // test rows' terms.
    const WholeDesign design = whole_design(X, y);
    const std::vector<std::vector<mpz_class>> all = whole_normal_system(design);
    const std::size_t p = std::size_t(d + 1);
    std::vector<mpq_class> errors;
    ValueVec fold_mse;
    std::size_t start = 0;
    mpz_class error, square, squares;
    for (const PyValue& size : TRY(iterate(sizes))) {
        const std::size_t s = std::size_t(TRY(to_i64(size))), trained = std::size_t(n) - s;
        // What the runtime would count: the fold's normal equations from scratch, the
        // elimination, and per test sample d products and additions, b, y, the square's sum.
        TRY(kernels::take_steps(2 * (p * p * trained + p * trained) + elimination_steps(p, 1) + s * (2 * p + 1) + 1));
        std::vector<std::vector<mpz_class>> system = all;
        remove_design_rows(system, design, start, start + s);
        const std::optional<WholeSolution> solved = solve_whole(std::move(system));
        TRY(require(solved.has_value(), kSingularSystem));
        // The fit on the design rows is beta' 2^y_shift / det, so the error at a test row is
        // (A . beta' - Y det) 2^y_shift / det.
        const std::vector<mpz_class>& beta = solved->x[0];
        squares = 0;
        for (std::size_t i = start; i < start + s; ++i) {
            error = 0;
            for (std::size_t j = 0; j < p; ++j) mpz_addmul(error.get_mpz_t(), design.A[i][j].get_mpz_t(), beta[j].get_mpz_t());
            mpz_submul(error.get_mpz_t(), design.Y[i].get_mpz_t(), solved->det.get_mpz_t());
            // A square on its own: the product of a number with itself takes a third less.
            mpz_mul(square.get_mpz_t(), error.get_mpz_t(), error.get_mpz_t());
            squares += square;
        }
        // The fold's mean squared error, exact, its denominator left unreduced.
        mpq_class& mse = errors.emplace_back();
        mse.get_num() = squares;
        mpz_mul(mse.get_den_mpz_t(), solved->det.get_mpz_t(), solved->det.get_mpz_t());
        mse.get_den() *= static_cast<unsigned long>(s);
        if (design.y_shift >= 0) mpz_mul_2exp(mse.get_num_mpz_t(), mse.get_num_mpz_t(), mp_bitcnt_t(2 * design.y_shift));
        else mpz_mul_2exp(mse.get_den_mpz_t(), mse.get_den_mpz_t(), mp_bitcnt_t(-2 * design.y_shift));
        // Squared errors scale with y, and grow with an x far off the others' scale: the input
        // off scale is named. Rounded once, a fold's error below the normal floats is so exactly.
        const double rounded = qn::rational_to_double(mse.get_num(), mse.get_den());
        fold_mse.push_back(py_float(kernels::marked_if_below(rounded, squares != 0 ? 1 : 0)));
        start += s;
    }

    // The plain mean over the folds, whatever their sizes, rounded once.
    const unsigned long k_count = static_cast<unsigned long>(TRY(to_i64(k)));
    const kernels::RoundedSum mean_mse = TRY(kernels::rounded_sum(errors, k_count));
    // Each float rounded once from its exact value, which decides a digit near a midpoint.
    const auto exact_fold = [&](std::size_t i) -> Result<mpq_class> {
        mpq_class q = errors[i];
        q.canonicalize();
        return q;
    };
    const auto exact_mean = [&](std::size_t) -> Result<mpq_class> { return kernels::exact_mean(errors, k_count); };
    return tidy_result(TRY(kernels::shown_or_refused(
                           {{"fold_mse", new_list(std::move(fold_mse)), blamed},
                            {"mean_mse", py_float(kernels::marked_if_below(mean_mse.value, mean_mse.nonzero ? 1 : 0)), blamed,
                             [&]() -> std::optional<long> {
                                 Result<mpq_class> m = kernels::exact_mean(errors, k_count);
                                 return m.ok() ? decimal_magnitude(new_fraction(m.value())) : std::nullopt;
                             }}})),
                       {{"fold_mse", rounded_once(exact_fold)}, {"mean_mse", rounded_once(exact_mean)}});
}

}  // namespace dsml

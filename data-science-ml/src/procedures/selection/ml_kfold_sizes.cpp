#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The result holds 2k + 2 whole numbers; beyond this many folds the answer is no longer one
// that a person reads, and an integer input has no other bound.
constexpr std::int64_t kMaxFolds = 10000;

}  // namespace

PyResult ml_kfold_sizes(PyValue n, PyValue k) {
    // One message for every failure; k <= n is compared only once 2 <= k holds.
    const bool whole = kernels::is_whole_kind(n) && kernels::is_whole_kind(k);
    const bool at_least_two = whole && TRY(py_le(py_int(2), k));
    TRY(require(at_least_two && TRY(py_le(k, n)), "k must be at least 2 and at most n"));
    TRY(require(TRY(py_le(k, py_int(kMaxFolds))), "k allows at most " + std::to_string(kMaxFolds) + " folds"));

    // n = k q + r: the first r folds take one sample more. The rest trains.
    ValueVec test_sizes, train_sizes;
    PyValue first_fold;
    if (n.is(Kind::Int) && k.is(Kind::Int)) {
        // In machine words, charged as the runtime steps below: a comparison per fold, an
        // addition per larger fold, a subtraction per fold and one for the first fold's end.
        const std::int64_t count = n.int_value(), folds = k.int_value();
        const std::int64_t q = count / folds, r = count % folds;
        TRY(kernels::take_steps(std::uint64_t(2 * folds + r + 1)));
        test_sizes.reserve(std::size_t(folds));
        train_sizes.reserve(std::size_t(folds));
        for (std::int64_t i = 0; i < folds; ++i) {
            const std::int64_t size = i < r ? q + 1 : q;
            test_sizes.push_back(py_int(size));
            train_sizes.push_back(py_int(count - size));
        }
        first_fold = new_list({py_int(0), py_int((r > 0 ? q + 1 : q) - 1)});
    } else {
        const PyValue q = TRY(py_floordiv(n, k));
        const PyValue r = TRY(py_mod(n, k));
        const std::int64_t folds = TRY(to_i64(k));
        for (std::int64_t i = 0; i < folds; ++i)
            test_sizes.push_back(TRY(py_lt(py_int(i), r)) ? TRY(py_add(q, py_int(1))) : q);
        for (const PyValue& s : test_sizes) train_sizes.push_back(TRY(py_sub(n, s)));
        first_fold = new_list({py_int(0), TRY(py_sub(test_sizes.front(), py_int(1)))});
    }
    return tidy_result(named_results({{"test_sizes", new_list(std::move(test_sizes))},
                                      {"train_sizes", new_list(std::move(train_sizes))},
                                      {"first_test_fold", first_fold}}));
}

}  // namespace dsml

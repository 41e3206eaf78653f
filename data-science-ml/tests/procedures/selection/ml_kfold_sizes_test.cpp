/*
 * Checks how n samples are divided into k folds: the test and training sizes of each fold and the
 * index range of the first. Cases compare printed results, including refusals and a cap on the
 * number of folds. The last test also measures the runtime's step counter and sets a step limit,
 * which is global state that has to be cleared again before other code runs.
 */
#include "procedures/selection.h"

#include "procedures/procedure_cases.h"
#include "qn/py/arith.h"
#include "qn/py/budget.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// The first fold is given as its first and last index, both inclusive: a fold of 4 is "[0, 3]" and
// a fold of one is "[0, 0]".
std::string folds(const char* test_sizes, const char* train_sizes, const char* first) {
    return dict_of(std::string("'test_sizes': ") + test_sizes + ", 'train_sizes': " + train_sizes +
                   ", 'first_test_fold': " + first);
}

// The first n mod k folds get one sample more than the rest. For 11 in 3 the quotient is 3 and the
// remainder 2, giving 4, 4, 3 and training sizes 7, 7, 8.
TEST(KFoldSizes, GivesTheFirstFoldsTheRemainder) {
    // The inner lambda captures by value because it runs after this call has returned, when
    // references to n and k would dangle.
    const auto sizes = [](std::int64_t n, std::int64_t k) { return [=] { return ml_kfold_sizes(I(n), I(k)); }; };
    expect_cases({
        {"worked example", sizes(10, 3), folds("[4, 3, 3]", "[6, 7, 7]", "[0, 3]")},
        {"even split", sizes(100, 5), folds("[20, 20, 20, 20, 20]", "[80, 80, 80, 80, 80]", "[0, 19]")},
        {"n = 11, k = 3", sizes(11, 3), folds("[4, 4, 3]", "[7, 7, 8]", "[0, 3]")},
        {"n = 10, k = 4", sizes(10, 4), folds("[3, 3, 2, 2]", "[7, 7, 8, 8]", "[0, 2]")},
        {"n = 101, k = 5", sizes(101, 5), folds("[21, 20, 20, 20, 20]", "[80, 81, 81, 81, 81]", "[0, 20]")},
        {"n = 100, k = 6", sizes(100, 6),
         folds("[17, 17, 17, 17, 16, 16]", "[83, 83, 83, 83, 84, 84]", "[0, 16]")},
        {"k = n: folds of one", sizes(4, 4), folds("[1, 1, 1, 1]", "[3, 3, 3, 3]", "[0, 0]")},
        {"n = k = 2", sizes(2, 2), folds("[1, 1]", "[1, 1]", "[0, 0]")},
    });
}

// KFold(k).split sizes from scikit-learn (reference_values.py).
TEST(KFoldSizes, MatchesReference) {
    expect_cases({
        {"7 in 2", [] { return ml_kfold_sizes(I(7), I(2)); }, folds("[4, 3]", "[3, 4]", "[0, 3]")},
        {"23 in 7", [] { return ml_kfold_sizes(I(23), I(7)); },
         folds("[4, 4, 3, 3, 3, 3, 3]", "[19, 19, 20, 20, 20, 20, 20]", "[0, 3]")},
    });
    // 500 in 499: one fold of two, then 498 of one.
    const PyValue result = ml_kfold_sizes(I(500), I(499)).value();
    const PyValue test_sizes = qn::py_getitem(result, S("test_sizes")).value();
    // Stops the test on a wrong length, so the indexing below cannot run past the end.
    ASSERT_EQ(test_sizes.list().items.size(), 499u);
    EXPECT_EQ(result_text(test_sizes.list().items[0]), "int 2");
    for (std::size_t i = 1; i < 499; ++i) EXPECT_EQ(result_text(test_sizes.list().items[i]), "int 1") << i;
}

// The limit cases use k = n, which passes the range check, so only the cap can refuse 10001. At
// 10000 the result is reduced to a short string to avoid spelling out the lists.
TEST(KFoldSizes, OneMessageForEveryRefusal) {
    const std::string refused = value_error_text("k must be at least 2 and at most n");
    expect_cases({
        {"k > n", [] { return ml_kfold_sizes(I(3), I(5)); }, refused},
        {"k = 1", [] { return ml_kfold_sizes(I(10), I(1)); }, refused},
        {"k True", [] { return ml_kfold_sizes(I(10), B(true)); }, refused},
        {"a float k", [] { return ml_kfold_sizes(I(10), F(3)); }, refused},
        {"a float n", [] { return ml_kfold_sizes(F(10), I(3)); }, refused},
        {"at the fold limit", [] { return ml_kfold_sizes(I(10000), I(10000)).ok() ? S("ok") : S("refused"); },
         "str 'ok'"},
        {"one fold above it", [] { return ml_kfold_sizes(I(10001), I(10001)); },
         value_error_text("k allows at most 10000 folds")},
    });
}

// The sizes in machine words draw the steps of the runtime's arithmetic, which sizes beyond 64
// bits still take: three checks, a comparison per fold, an addition per larger fold, a
// subtraction per fold and one more. A limit one short stops both.
TEST(KFoldSizes, StepsOfTheRuntimeArithmetic) {
    // The remainder 1 makes the first fold 2^62 + 2 samples long, so its last index is 2^62 + 1 =
    // 4611686018427387905.
    const PyValue huge = qn::py_add(qn::test::pow2(64), I(5)).value();  // 2^64 + 5 = 4 (2^62 + 1) + 1
    const struct {
        const char* what;
        PyValue n, k;
        std::uint64_t steps;
        std::string first_fold;
    } cases[] = {
        {"10 in 3", I(10), I(3), 3 + 3 + 1 + 3 + 1, "[0, 3]"},
        {"12 in 4", I(12), I(4), 3 + 4 + 0 + 4 + 1, "[0, 2]"},
        {"2^64 + 5 in 4", huge, I(4), 3 + 4 + 1 + 4 + 1, "[0, 4611686018427387905]"},
    };
    for (const auto& c : cases) {
        // The counter keeps running across calls, so only the difference around this one call is
        // compared.
        const std::uint64_t before = qn::step_count();
        const auto r = ml_kfold_sizes(c.n, c.k);
        EXPECT_EQ(qn::step_count() - before, c.steps) << c.what;
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(result_text(qn::py_getitem(r.value(), S("first_test_fold")).value()), "list " + c.first_fold) << c.what;
        // Allows one step less than the call needs, for 10 in 3 ten of its eleven. The count is
        // read afresh here because the lookup and printing above may have moved it.
        qn::set_step_limit(qn::step_count() + c.steps - 1);
        const auto cut = ml_kfold_sizes(c.n, c.k);
        // Cleared before the assertions, since a failing ASSERT leaves the test at once and would
        // carry the limit into later tests.
        qn::clear_step_limit();
        qn::clear_step_limit_hit();
        ASSERT_FALSE(cut) << c.what;
        EXPECT_EQ(qn::py_error_debug(cut.error()), qn::py_error_debug(qn::work_limit_error())) << c.what;
    }
}

}  // namespace
}  // namespace dsml

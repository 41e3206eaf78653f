/*
 * Solves small linear systems and compares the printed solution or error with a fixed text, so
 * that a difference in the last digit of a float shows. The table covers row swaps, the
 * singularity threshold, integer input and badly shaped input, and checks that A and b are left as
 * they were. Two further tests cover running out of steps and the key that ranks pivot candidates.
 */
#include "dsml/kernels/float_solver.h"

#include <gtest/gtest.h>

#include "dsml/kernels/least_squares.h"
#include "qn/py/budget.h"
#include <cmath>

#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/text.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;

const std::string kSingular = value_error_text(kSingularSystem);

// Expected solutions were computed with the same elimination in CPython floats (math.fsum for
// the back substitution).
TEST(SolvePivoting, Systems) {
    // The wanted digits hold for one order of operations; a reordered elimination may be as
    // accurate and still fail. With entries 1.0 and 1e-12 the second pivot equals the threshold
    // and counts as singular, so a pivot has to exceed it.
    struct Case {
        const char* what;
        PyValue A, b;
        std::string want;
    } cases[] = {
        {"empty", L({}), L({}), "list []"},
        {"1x1", L({Fl({2.0})}), Fl({4.0}), "list [2.0]"},
        {"zero matrix: scale falls back to 1.0", L({Fl({0.0})}), Fl({1.0}), kSingular},
        {"pivot equal to the threshold", L({Fl({1.0, 0.0}), Fl({0.0, 1e-12})}), Fl({1.0, 1.0}), kSingular},
        {"invertible but below the relative threshold", L({Fl({1.0, 0.0}), Fl({0.0, 1e-13})}), Fl({1.0, 1.0}),
         kSingular},
        {"tied magnitudes keep the diagonal row", L({Fl({1.0, 2.0}), Fl({-1.0, 3.0})}), Fl({3.0, 2.0}),
         "list [1.0, 1.0]"},
        {"tiny diagonal swaps", L({Fl({1e-3, 2.0, 1.0}), Fl({3.0, 1.0, -2.0}), Fl({-3.0, 0.5, 4.0})}),
         Fl({1.0, 2.0, 3.0}), "list [3.33555703802535, -1.20266844563042, 3.402001334222815]"},
        {"3x3", L({Fl({-2.1, 0.4, -1.0}), Fl({0.8, 1.0, -3.5}), Fl({-3.9, 2.7, -1.9})}), Fl({-2.1, 4.0, -0.2}),
         "list [1.4851391430554677, 1.884710039755158, -0.26490818451441933]"},
        {"5x5",
         L({Fl({1.0, 1.9, 2.4, 3.5, 1.9}), Fl({3.4, -3.8, -0.3, 3.5, 1.2}), Fl({3.2, -3.1, -0.2, -2.0, 0.4}),
            Fl({0.6, -3.9, -2.3, -1.8, 3.3}), Fl({2.1, -2.7, 2.4, -2.9, 0.9})}),
         Fl({-3.0, -4.0, 3.0, -2.3, -2.3}),
         "list [2.1211083411340166, 1.940679758857239, -1.699062622476115, -1.0540155970464296, "
         "-0.5482078943987319]"},
        {"ints are accepted", L({L({I(2), I(0)}), L({I(0), I(4)})}), L({I(2), I(2)}), "list [1.0, 0.5]"},
        {"NaN pivot is singular", L({Fl({std::nan("")})}), Fl({1.0}), kSingular},
        {"short right-hand side", L({Fl({1.0, 0.0}), Fl({0.0, 1.0})}), Fl({1.0}), "Index"},
        {"short row", L({Fl({1.0, 0.0}), Fl({1.0})}), Fl({1.0, 1.0}), "Index"},
    };
    for (const Case& c : cases) {
        // A const PyValue does not protect the list it refers to, as py_setitem on M below shows,
        // so the texts before and after are compared.
        const std::string before = qn::repr(c.A) + qn::repr(c.b);
        EXPECT_EQ(result_text(solve_float(c.A, c.b)), c.want) << c.what;
        EXPECT_EQ(qn::repr(c.A) + qn::repr(c.b), before) << c.what << ": inputs changed";
    }
}

TEST(SolvePivoting, WorkLimitPassesThrough) {
    const PyValue A = L({Fl({1.0, 2.0}), Fl({3.0, 4.0})});
    // The limit is an absolute step count, so the current count is added to allow five more steps,
    // too few for this 2x2 system.
    qn::set_step_limit(qn::step_count() + 5);
    qn::PyResult x = solve_pivoting(A, Fl({1.0, 1.0}));
    // Limit and hit flag outlive the call and are cleared before the check, or later work would
    // start under them.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    EXPECT_EQ(result_text(x), "Unsupported(\"work limit\")");
}

TEST(PivotKey, ReadsTheMatrixAsItStands) {
    const PyValue M = L({Fl({-3.0}), Fl({2.0})});
    const PyValue key = pivot_key(M, 0);
    EXPECT_EQ(result_text(qn::py_call(key, std::vector{I(0)})), "float 3.0");
    // Row 0 is replaced after the key was made. The key must then give 7.5, the magnitude of the
    // new entry, so it may not keep a copy of the column.
    ASSERT_TRUE(qn::py_setitem(M, I(0), Fl({-7.5})).ok());
    EXPECT_EQ(result_text(qn::py_call(key, std::vector{I(0)})), "float 7.5");
    EXPECT_EQ(result_text(qn::py_call(key, std::vector{I(1)})), "float 2.0");
}

}  // namespace
}  // namespace dsml

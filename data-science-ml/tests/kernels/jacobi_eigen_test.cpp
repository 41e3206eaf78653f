/*
 * Diagonalises small symmetric matrices by Jacobi rotations and compares eigenvalues, eigenvectors
 * and the number of steps drawn with fixed expectations. The step count matters as much as the
 * digits, since it tells how many sweeps were made. Further tests cover errors, the sign rule for
 * a component, and the keys that order eigenvalues and pick a vector's leading entry.
 */
#include "dsml/kernels/jacobi_eigen.h"

#include <gtest/gtest.h>

#include "dsml/statistics.h"
#include "qn/py/budget.h"
#include "qn/py/compare.h"
#include "qn/py/text.h"
#include "kernels/kernel_results.h"

namespace dsml {
namespace {

using namespace test;

// One matrix with the printed decomposition and the exact number of steps it must draw.
struct Case {
    const char* what;
    PyValue S;
    std::string want;
    // Three per stop test (max, product, comparison) and 11 + 18 n per rotation: the count
    // shows that the sweeps were carried out to the cap.
    std::uint64_t steps;
};

void run_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const std::string before = qn::repr(c.S);
        // The step counter keeps running across cases, so the cost of one call is a difference.
        const std::uint64_t start = qn::step_count();
        qn::Result<EigenDecomposition> got = jacobi_eigen(c.S);
        // The counter is read before the result is printed, so nothing the printing might count
        // can enter the difference.
        EXPECT_EQ(qn::step_count() - start, c.steps) << c.what;
        EXPECT_EQ(result_text(got), c.want) << c.what;
        EXPECT_EQ(qn::repr(c.S), before) << c.what << ": S changed";
    }
}

TEST(JacobiEigen, SmallMatrices) {
    // In the 2x2 cases with 53 steps, a stop test (3), one rotation (11 + 18 * 2 = 47) and a
    // second stop test (3) add up to 53. Eigenvalues stay in diagonal order, unsorted. The two
    // theta cases differ in the signs of the off-diagonal vector entries, so -0.0 must not be
    // treated as 0.0.
    run_cases({
        {"empty", L({}), "tuple ([], [])", 3},
        {"1x1", L({Fl({4.5})}), "tuple ([4.5], [[1.0]])", 3},
        {"diagonal stops before the first sweep", L({Fl({3.0, 0.0}), Fl({0.0, -1.0})}),
         "tuple ([3.0, -1.0], [[1.0, 0.0], [0.0, 1.0]])", 3},
        {"zero matrix", L({Fl({0.0, 0.0}), Fl({0.0, 0.0})}), "tuple ([0.0, 0.0], [[1.0, 0.0], [0.0, 1.0]])", 3},
        {"theta 0.0", L({Fl({2.0, 1.0}), Fl({1.0, 2.0})}),
         "tuple ([0.9999999999999998, 2.9999999999999996], [[0.7071067811865475, 0.7071067811865475], "
         "[-0.7071067811865475, 0.7071067811865475]])",
         53},
        {"theta -0.0 turns the other way", L({Fl({2.0, -1.0}), Fl({-1.0, 2.0})}),
         "tuple ([0.9999999999999998, 2.9999999999999996], [[0.7071067811865475, -0.7071067811865475], "
         "[0.7071067811865475, 0.7071067811865475]])",
         53},
    });
}

// Reference results from the same sweeps in CPython floats. Both matrices reach the cap of
// 100 sweeps: the residues below the diagonal never pass the stop test.
TEST(JacobiEigen, SweepsToTheCap) {
    // A 4x4 sweep has 6 rotations of 11 + 18 * 4 = 83 steps and a stop test of 3, so 501 steps,
    // and 100 sweeps make 50100. For 6x6 it is 15 * 119 + 3 = 1788 a sweep, so 178800. No stop
    // test is counted after the last sweep.
    run_cases({
        {"4x4",
         L({Fl({4.27, -2.09, 0.91, -2.57}), Fl({-2.09, 5.75, -0.81, -2.65}), Fl({0.91, -0.81, 5.55, -2.78}),
            Fl({-2.57, -2.65, -2.78, 5.04})}),
         "tuple ([-0.3577199140375228, 9.349931497552468, 3.954168674764581, 7.663619741720482], "
         "[[0.5194527869708554, -0.3917790828106921, -0.6333638603675433, 0.418960824851856], "
         "[0.4921299670255567, -0.16017428391930744, -0.06182749649242216, -0.8534223192557371], "
         "[0.28712792437025225, -0.5730697277246442, 0.7354001366872821, 0.21985286255302625], "
         "[0.6368158703349549, 0.7017438537020134, 0.2328394726375439, 0.21864787001672725]])",
         50100},
        {"6x6",
         L({Fl({5.17, 0.36, 2.55, -0.21, 0.05, 0.52}), Fl({0.36, 3.29, 0.07, 0.78, 1.76, -2.44}),
            Fl({2.55, 0.07, 4.12, -2.46, 1.86, 1.16}), Fl({-0.21, 0.78, -2.46, 2.29, 2.89, 2.79}),
            Fl({0.05, 1.76, 1.86, 2.89, 6.58, 0.69}), Fl({0.52, -2.44, 1.16, 2.79, 0.69, 3.1})}),
         "tuple ([7.755044870839858, 0.5021123129089506, 3.4605256256629326, -2.5029815156057427, "
         "9.188276690588696, 6.147022015605309], "
         "[[0.6208549164842196, -0.2817607525109399, -0.6853604271261784, -0.07973266667422933, "
         "0.23515953766361028, 0.06143150382431189], "
         "[-0.08406890169146328, 0.6360400839249725, -0.29905861843263254, -0.232138560660242, "
         "0.19999828608076106, -0.6364446153198406], "
         "[0.6143889982924693, 0.35530635693695134, 0.46409117080355944, 0.43348859321903627, "
         "0.3048752679148555, -0.006453467469214176], "
         "[-0.43283250340195006, 0.1476982994539321, -0.392752464212648, 0.6776210799349253, "
         "0.3397712858604561, 0.2489415263162582], "
         "[-0.20520767303381657, -0.41143485614130204, 0.2668518577282814, -0.22145678073645236, "
         "0.7979323296403021, -0.17793860651259966], "
         "[-0.02331493405067108, 0.44578902431057865, 2.7103985594741516e-05, -0.4935874758968889, "
         "0.24415408873081332, 0.7053288194264955]])",
         178800},
    });
}

TEST(JacobiEigen, Failures) {
    EXPECT_EQ(result_text(jacobi_eigen(L({Fl({1.0, 2.0}), Fl({2.0})}))), "Index");
    // The string sits off the diagonal, and the error names ** because those entries get squared.
    EXPECT_EQ(result_text(jacobi_eigen(L({L({F(1.0), S("a")}), L({S("a"), F(1.0)})}))),
              "Type(\"unsupported operand for **\")");
    const PyValue S = L({Fl({4.27, -2.09}), Fl({-2.09, 5.75})});
    // The first stop test and one rotation of a 2x2 matrix take 3 + 47 steps, so 30 run out inside
    // the first rotation.
    qn::set_step_limit(qn::step_count() + 30);
    qn::Result<EigenDecomposition> got = jacobi_eigen(S);
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    EXPECT_EQ(result_text(got), "Unsupported(\"work limit\")");
}

TEST(OrientComponent, FirstLargestEntryMadePositive) {
    struct Case {
        PyValue v;
        const char* want;
    } cases[] = {
        {Fl({0.5, -0.5}), "list [0.5, -0.5]"},
        {Fl({-0.5, 0.5}), "list [0.5, -0.5]"},
        {Fl({0.0, 0.0}), "list [0.0, 0.0]"},
        {Fl({0.2, -0.9}), "list [-0.2, 0.9]"},
        {Fl({-0.0, -3.0, 3.0}), "list [0.0, 3.0, -3.0]"},
        {L({I(-2), frac(1, 2)}), "list [2, Fraction(-1, 2)]"},
        {L({}), "Value(\"min() arg is an empty sequence\")"},
    };
    for (const Case& c : cases) EXPECT_EQ(result_text(orient_component(c.v)), c.want) << qn::repr(c.v);

    const PyValue v = Fl({1.0, 2.0});
    qn::PyResult copy = orient_component(v);
    ASSERT_TRUE(copy.ok());
    // Even a vector that needs no change must come back as a new list, so that changing the result
    // leaves v alone.
    EXPECT_FALSE(copy.value().same_payload(v));
}

TEST(EigenvalueOrderKey, OrdersIndicesFromTheLargestDown) {
    const PyValue lam = Fl({0.5, 3.0, -1.0, 3.0, 2.0});
    // Indices 1 and 3 both hold 3.0 and keep their ascending order.
    EXPECT_EQ(result_text(qn::py_sorted_key(range_list(0, 5, 1), eigenvalue_order_key(lam), false)),
              "list [1, 3, 4, 0, 2]");
    // Magnitudes are compared: -2.0 and 2.0 tie and the first index wins. Signed values would give
    // index 1.
    EXPECT_EQ(result_text(qn::py_max_key(range_list(0, 3, 1), component_entry_key(Fl({-2.0, 2.0, 1.0})))), "int 0");
}

}  // namespace
}  // namespace dsml

/*
 * Checks ml_homogeneity_completeness_v_measure, which compares two labellings through their mutual
 * information and entropies and blends both scores with a weight beta. A reference table is
 * compared through expect_outputs_near, while worked cases and refusals are matched against exact
 * text. The argument order matters: the true labels come first, then the predicted ones.
 */
#include "procedures/clustering.h"

#include <array>
#include <cmath>

#include "procedures/clustering/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(VMeasure, AgreesWithTheReference) {
    // Names and wanted values are matched by position, so this order must stay the same as in the
    // array built for each row.
    const std::array<const char*, 3> names{"homogeneity", "completeness", "v_measure"};
    for (const VMeasureRow& row : kVMeasureRows) {
        const std::array<double, 3> want{row.homogeneity, row.completeness, row.v_measure};
        expect_outputs_near(
            ml_homogeneity_completeness_v_measure(labels_of(row.labels_true), labels_of(row.labels_pred), F(row.beta)),
            names, want, row.what);
    }
}

// With homogeneity h and completeness c, the V-measure is (1 + beta) h c / (beta h + c). Here p
// merges two classes of t, so c = 1 and h = 0.57938; beta 2 gives 1.73814 / 2.15876 = 0.805157.
// Swapping the labellings swaps h and c, which leaves the V-measure alone only because beta is 1.
TEST(VMeasure, WorkedCases) {
    // Shared by several cases, whose lambdas capture them by reference, so both must outlive the
    // table below.
    const PyValue t = Fl({0, 0, 1, 1, 2, 2});
    const PyValue p = Fl({0, 0, 1, 1, 1, 1});
    expect_cases({
        {"beta 2", [&] { return ml_homogeneity_completeness_v_measure(t, p, F(2)); },
         dict_of("'homogeneity': 0.579380164286, 'completeness': 1.0, 'v_measure': 0.805156769769")},
        {"beta near 0 leans on homogeneity", [&] { return ml_homogeneity_completeness_v_measure(t, p, F(1e-9)); },
         dict_of("'homogeneity': 0.579380164286, 'completeness': 1.0, 'v_measure': 0.579380164529")},
        {"an int beta", [&] { return ml_homogeneity_completeness_v_measure(t, p, I(1)); },
         dict_of("'homogeneity': 0.579380164286, 'completeness': 1.0, 'v_measure': 0.733680436651")},
        {"swapped", [&] { return ml_homogeneity_completeness_v_measure(p, t, F(1)); },
         dict_of("'homogeneity': 1.0, 'completeness': 0.579380164286, 'v_measure': 0.733680436651")},
        // I is exactly 0: the V-measure is 0 without a division
        {"independent", [] { return ml_homogeneity_completeness_v_measure(Fl({0, 0, 1, 1}), Fl({0, 1, 0, 1}), F(1)); },
         dict_of("'homogeneity': 0.0, 'completeness': 0.0, 'v_measure': 0.0")},
        {"renamed", [] { return ml_homogeneity_completeness_v_measure(Fl({5, 5, 7, 7}), Fl({0, 0, 1, 1}), F(1)); },
         dict_of("'homogeneity': 1.0, 'completeness': 1.0, 'v_measure': 1.0")},
    });
}

// The first three cases use valid labels, so only beta can be at fault. NaN has its own message,
// separate from the one for zero and negative values. The one-cluster case also passes beta 0, so
// it has two faults and fixes which is reported.
TEST(VMeasure, Refusals) {
    const PyValue t = Fl({0, 0, 1, 1, 2, 2});
    const PyValue p = Fl({0, 0, 1, 1, 1, 1});
    expect_cases({
        {"beta 0", [&] { return ml_homogeneity_completeness_v_measure(t, p, F(0)); },
         value_error_text("beta must be positive")},
        {"negative beta", [&] { return ml_homogeneity_completeness_v_measure(t, p, F(-1)); },
         value_error_text("beta must be positive")},
        {"beta not finite", [&] { return ml_homogeneity_completeness_v_measure(t, p, F(NAN)); },
         value_error_text("beta must be a finite number")},
        // the labels are judged before beta
        {"one cluster before beta", [] { return ml_homogeneity_completeness_v_measure(Fl({0, 0}), Fl({0, 1}), F(0)); },
         value_error_text("each labelling must have at least two clusters")},
        {"lengths", [] { return ml_homogeneity_completeness_v_measure(Fl({0, 1, 1}), Fl({0, 1}), F(1)); },
         value_error_text("labels_true and labels_pred must have the same length")},
    });
}

}  // namespace
}  // namespace dsml

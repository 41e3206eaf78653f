/*
 * Checks ml_information_gain, which takes the labels y first and the feature x second and reports
 * entropies, the gain and the gain ratio. Reference rows are compared within a tolerance, and
 * worked cases by the whole dictionary. The refusals cover the undefined ratio of a single-valued
 * feature and the order in which the inputs are judged.
 */
#include "procedures/information.h"

#include <array>
#include <cmath>

#include "procedures/information/split_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(InformationGain, AgreesWithTheReference) {
    // The order here must match row.want, which is passed straight through without naming its
    // entries.
    const std::array<const char*, 5> names{"parent_entropy", "conditional_entropy", "information_gain", "split_info",
                                           "gain_ratio"};
    for (const GainRow& row : kGainRows)
        expect_outputs_near(ml_information_gain(labels_of(row.y), labels_of(row.x)), names, row.want, row.what);
}

// The example ties the outputs together: 0.8631 - 0.6325 = 0.2306 is the gain, and 0.2306 /
// 1.5774, the entropy of x's groups of 5, 4 and 5, is the ratio 0.1462. With equal labels the gain
// is 0 but split_info is still 1, so the ratio is a plain 0.
TEST(InformationGain, WorkedCases) {
    expect_cases({
        {"example",
         [] {
             return ml_information_gain(Fl({1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0}),
                                        Fl({0, 0, 1, 2, 2, 2, 1, 0, 0, 2, 0, 1, 1, 2}));
         },
         dict_of("'parent_entropy': 0.863120568567, 'conditional_entropy': 0.632482355162, "
                 "'information_gain': 0.230638213404, 'split_info': 1.57740628285, 'gain_ratio': 0.14621357599")},
        // a pure parent: zeros, never -0.0, beside the feature's own entropy
        {"labels all equal", [] { return ml_information_gain(Fl({4, 4, 4, 4}), Fl({0, 0, 1, 1})); },
         dict_of("'parent_entropy': 0.0, 'conditional_entropy': 0.0, 'information_gain': 0.0, 'split_info': 1.0, "
                 "'gain_ratio': 0.0")},
        // The gain is the mutual information by its own sum: H(y) - H(y | x) kept 9 digits
        // (mpmath reference).
        {"a nearly independent split",
         [] {
             // The helper returns x before y, while the function wants y before x. This table is
             // symmetric, with margins 200 and 201 both ways, so a swap would not show up in the
             // expected numbers.
             const auto [x, y] = labels_of_table(100, 100, 100, 101);
             return ml_information_gain(y, x);
         },
         dict_of("'parent_entropy': 0.999995514031, 'conditional_entropy': 0.999991050353, "
                 "'information_gain': 4.46367818587e-06, 'split_info': 0.999995514031, 'gain_ratio': 4.46369820988e-06")},
    });
}

// A single sample can only show one feature value, so it meets the same refusal as a constant
// feature. The labels of y are judged before those of x, so a fractional y hides an infinite x.
TEST(InformationGain, Refusals) {
    expect_cases({
        {"one feature value", [] { return ml_information_gain(Fl({0, 1, 1}), Fl({2, 2, 2})); },
         value_error_text("the gain ratio is undefined when the feature takes a single value")},
        {"one sample", [] { return ml_information_gain(Fl({0}), Fl({5})); },
         value_error_text("the gain ratio is undefined when the feature takes a single value")},
        // the lengths before any entropy
        {"lengths", [] { return ml_information_gain(Fl({0, 1, 1}), Fl({2, 2})); },
         value_error_text("y and x must have the same length")},
        {"x infinite, y fractional", [] { return ml_information_gain(Fl({0.5}), Fl({INFINITY})); },
         value_error_text("every label in y must be a whole number")},
        {"x infinite", [] { return ml_information_gain(Fl({0}), Fl({INFINITY})); },
         value_error_text("every label in x must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml

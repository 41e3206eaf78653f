/*
 * Checks one pass of the perceptron rule over the samples in row order, starting from a given w
 * and b. A sample with y * f <= 0, where f = w . x + b, adds lr * y * x to w and lr * y to b, and
 * later samples see the changed values. One test compares printed results and error texts for
 * chosen cases, the other compares exactly with a table of references. Both expect outputs as if
 * the arithmetic were exact and rounded only at the end.
 */
#include "procedures/linear.h"

#include <limits>

#include "procedures/linear/linear_cases.h"

namespace dsml {
namespace {

using namespace test;

// A sample at f = 0 counts as a mistake, which is what lets a start from all zeros move at all. In
// the second case x = 1 has f = -0.5 + 0.5 = 0, so w becomes 0 and b becomes 1; x = 3 is then
// right; x = -1 with label -1 has f = 1, so w becomes 0.5 and b 0.5; x = -2 gives f = -0.5 and is
// right.
TEST(PerceptronEpoch, ExactUpdatesInOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // "Order matters" feeds the first case's samples in reverse and ends at a different w and b,
    // so reordering rows is not harmless. The label errors differ by kind: 0.5 fails as not whole,
    // while 0 and 2 are whole but not -1 or +1. With both a NaN b and a negative lr, the message
    // about b must win.
    expect_cases({
        {"first sample at f = 0 only",
         [] { return ml_perceptron_epoch(Fm({{2, 1}, {-1, -2}, {1, -1}, {-2, 1}}), Fl({1, -1, 1, -1}), Fl({0, 0}), F(0), F(1)); },
         "dict {'w_new': [2.0, 1.0], 'b_new': 1.0, 'n_updates': 1}"},
        {"first and third samples", [] { return ml_perceptron_epoch(Fm({{1}, {3}, {-1}, {-2}}), Fl({1, 1, -1, -1}), Fl({-0.5}), F(0.5), F(0.5)); },
         "dict {'w_new': [0.5], 'b_new': 0.5, 'n_updates': 2}"},
        {"order matters",
         [] { return ml_perceptron_epoch(Fm({{-2, 1}, {1, -1}, {-1, -2}, {2, 1}}), Fl({-1, 1, -1, 1}), Fl({0, 0}), F(0), F(1)); },
         "dict {'w_new': [2.0, -1.0], 'b_new': -1.0, 'n_updates': 1}"},
        // A left-to-right float sum gives -1 and no update; exactly, f is 0.
        {"f exactly 0 with 1e16 weights",
         [] { return ml_perceptron_epoch(Fm({{1, 1, 1}, {1, 0, 0}}), Fl({-1, 1}), Fl({1e16, 1, -1e16}), F(-1), F(1)); },
         "dict {'w_new': [1e+16, 0.0, -1e+16], 'b_new': -2.0, 'n_updates': 1}"},
        // Magnitudes from 1e-300 to 1e20 in one pass: -0.1 and +0.1 on the bias cancel exactly.
        {"far apart magnitudes",
         [] { return ml_perceptron_epoch(Fm({{3e20}, {-1e20}, {2e20}}), Fl({-1, 1, 1}), Fl({1e-30}), F(1e-300), F(0.1)); },
         "dict {'w_new': [-1e+19], 'b_new': 1e-300, 'n_updates': 2}"},
        // A weight below the normal floats (1.5e-309) is marked as the least subnormal, which the
        // reply shows as 0 beside the normal one, not as a subnormal's few digits.
        {"a subnormal entry and zeros",
         [] { return ml_perceptron_epoch(Fm({{0, 5e-310}, {1, 0}}), Fl({1, -1}), Fl({0, 0}), F(0), F(3)); },
         "dict {'w_new': [-3.0, 5e-324], 'b_new': 0.0, 'n_updates': 2}"},
        {"every weight below the normal floats",
         [] { return ml_perceptron_epoch(Fm({{5e-310}, {-5e-310}}), Fl({1, -1}), Fl({0}), F(0), F(3)); },
         "dict {'w_new': [5e-324], 'b_new': 0.0, 'n_updates': 2}"},
        {"no mistakes keeps w and b", [] { return ml_perceptron_epoch(Fm({{1}, {-1}}), Fl({1, -1}), Fl({0.1}), F(0), F(1)); },
         "dict {'w_new': [0.1], 'b_new': 0.0, 'n_updates': 0}"},
        {"labels as floats", [] { return ml_perceptron_epoch(Fm({{1}, {-1}}), Fl({1.0, -1.0}), Fl({0.1}), F(0), F(1)); },
         "dict {'w_new': [0.1], 'b_new': 0.0, 'n_updates': 0}"},
        {"one class only", [] { return ml_perceptron_epoch(Fm({{1}, {2}, {3}}), Fl({1, 1, 1}), Fl({0}), F(0), F(1)); },
         value_error_text("labels must be -1 and +1, both present")},
        {"a label 0", [] { return ml_perceptron_epoch(Fm({{1}, {2}, {3}}), Fl({1, 0, -1}), Fl({0}), F(0), F(1)); },
         value_error_text("labels must be -1 and +1, both present")},
        {"a label 2", [] { return ml_perceptron_epoch(Fm({{1}, {2}}), Fl({2, -1}), Fl({0}), F(0), F(1)); },
         value_error_text("labels must be -1 and +1, both present")},
        {"a label 0.5", [] { return ml_perceptron_epoch(Fm({{1}, {2}}), Fl({0.5, -1}), Fl({0}), F(0), F(1)); },
         value_error_text("every label in y must be a whole number")},
        {"four labels for three rows", [] { return ml_perceptron_epoch(Fm({{1}, {2}, {3}}), Fl({1, -1, 1, -1}), Fl({0}), F(0), F(1)); },
         value_error_text("y needs one label per row of X")},
        {"three weights for two columns", [] { return ml_perceptron_epoch(Fm({{1, 2}, {2, 1}}), Fl({1, -1}), Fl({0, 0, 0}), F(0), F(1)); },
         value_error_text("w needs one weight per column of X")},
        {"lr 0", [] { return ml_perceptron_epoch(Fm({{1}, {2}}), Fl({1, -1}), Fl({0}), F(0), F(0)); },
         value_error_text("the learning rate must be positive")},
        {"negative lr", [] { return ml_perceptron_epoch(Fm({{1}, {2}}), Fl({1, -1}), Fl({0}), F(0), F(-0.5)); },
         value_error_text("the learning rate must be positive")},
        {"NaN b before a bad lr", [nan] { return ml_perceptron_epoch(Fm({{1}, {2}}), Fl({1, -1}), Fl({0}), F(nan), F(-1)); },
         value_error_text("b must be a finite number")},
        {"NaN lr", [nan] { return ml_perceptron_epoch(Fm({{1}, {2}}), Fl({1, -1}), Fl({0}), F(0), F(nan)); },
         value_error_text("lr must be a finite number")},
        {"no labels", [] { return ml_perceptron_epoch(Fm({{1}}), Fl({}), Fl({0}), F(0), F(1)); }, value_error_text("y needs at least 1 label")},
    });
}

// The inputs of one epoch followed by its expected outputs. The initializers in the table are
// positional, so reordering fields of the same type, such as b and lr, would still compile but
// change what the rows mean.
struct PerceptronReference {
    Rows X;
    std::vector<double> y, w;
    double b, lr;
    std::vector<double> w_new;
    double b_new;
    // A double although it is a count, because output_numbers yields doubles and the test compares
    // the two directly.
    double n_updates;
};

// One epoch in fractions (reference_values.py).
const PerceptronReference kPerceptron[] = {
    {{{-2.5, -2.2, -0.0}, {2.7, 2.6, -2.2}, {2.0, 0.2, 2.3}}, {1.0, -1.0, 1.0}, {0.06, -0.6, 0.47}, 0.32, 0.5, {0.06, -0.6, 0.47}, 0.32, 0},
    {{{2.7}, {0.6}, {-2.0}, {1.9}, {2.1}, {-2.8}}, {1.0, -1.0, 1.0, 1.0, -1.0, -1.0}, {0.41}, 0.4, 0.5, {0.41}, -0.1, 5},
    {{{2.0}, {-2.6}, {2.7}, {-2.9}, {-0.2}, {2.9}}, {1.0, -1.0, -1.0, 1.0, 1.0, 1.0}, {0.28}, 0.16, 0.1, {0.01}, 0.06, 1},
    {{{2.3, -2.9}, {-0.3, -1.4}, {-0.6, 2.0}, {0.1, -1.2}, {1.4, -1.3}}, {1.0, -1.0, -1.0, 1.0, 1.0}, {0.34, 0.02}, -0.66, 0.1, {0.35, -0.1}, -0.56, 1},
    {{{1.2, -2.5}, {1.8, 0.6}, {-0.4, -2.2}}, {1.0, -1.0, -1.0}, {0.05, 0.2}, 0.86, 0.5, {-0.65, 1.0}, -0.14, 2},
};

TEST(PerceptronEpoch, AgreesWithTheExactReference) {
    for (const PerceptronReference& r : kPerceptron) {
        const qn::PyResult got = ml_perceptron_epoch(float_rows(r.X), float_list(r.y), float_list(r.w), F(r.b), F(r.lr));
        // Equality without a tolerance is deliberate: the result must be the very double that the
        // decimal in the table denotes. In the second row five updates shift w by multiples of 0.5
        // that sum to 0, so w must come back as 0.41 itself, with no drift from rounding after
        // each step.
        EXPECT_EQ(output_numbers(got, "w_new"), r.w_new);
        EXPECT_EQ(output_numbers(got, "b_new"), std::vector<double>{r.b_new});
        EXPECT_EQ(output_numbers(got, "n_updates"), std::vector<double>{r.n_updates});
    }
}

}  // namespace
}  // namespace dsml

/*
 * Checks ml_decision_stump_regression, which splits the rows once, on one feature at one
 * threshold, and reports the mean target on each side. A table of reference cases runs through a
 * single loop; hand-written cases then pin the exact refusal messages and which refusal wins when
 * an input has two faults. The last tests hold the column limit as seen in the engine's reply, and
 * targets scaled towards both ends of the float range.
 */
#include "procedures/classical.h"

#include <string>

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;

// One input with the five outputs expected for it. In the structured example the feature jumps
// from 3 to 10, so the threshold is the midpoint 6.5. The sides have means 1 and 5 with three rows
// each, so the decrease is (3 * 3 / 36) * (5 - 1)^2 = 4.
struct Reference {
    const char* name;
    Rows X;
    std::vector<double> y;
    // Counted from 0: the template case expects 1, the second column, whose neighbouring values 5
    // and 7 give the threshold 6.
    int feature;
    // The decrease is the mean squared error around the overall mean, less what remains around the
    // two side means. The left mean covers the rows below the threshold: in the template case the
    // targets 2, 1 and 0.5, so 3.5 / 3.
    double threshold, mse_decrease, left_mean, right_mean;
};

// DecisionTreeRegressor(max_depth=1) on cases with a clear best split, from reference_values.py;
// the decrease from the tree's node impurities.
const Reference kReference[] = {
    {"structured example", {{1.0}, {2.0}, {3.0}, {10.0}, {11.0}, {12.0}}, {1.0, 1.2, 0.8, 5.0, 5.4, 4.6}, 0, 6.5, 4.0, 1.0, 5.0},
    {"template", {{1.0, 5.0}, {2.0, 3.0}, {3.0, 8.0}, {4.0, 1.0}, {5.0, 7.0}}, {2.0, 1.0, 4.0, 0.5, 3.5}, 1, 6.0, 1.6016666666666663, 1.1666666666666667, 3.75},
    {"random 0", {{6.0, 11.0, -11.0}, {1.0, -19.0, -10.0}, {-1.0, -13.0, -13.0}, {5.0, -18.0, -17.0}, {-3.0, -20.0, 6.0}, {13.0, 0.0, -12.0}, {-16.0, -17.0, -10.0}, {2.0, -18.0, -20.0}}, {-9.31, 6.04, -6.76, 1.34, 2.66, 4.49, 7.21, -4.71}, 2, -10.5, 16.12016666666667, -2.99, 5.303333333333334},
    {"random 1", {{-7.0}, {-17.0}, {-11.0}, {-1.0}, {15.0}, {-4.0}, {12.0}, {-20.0}, {-9.0}}, {4.34, 7.81, 3.19, -9.17, -9.75, 7.93, 9.85, 5.62, -4.13}, 0, 13.5, 16.512088888888897, 3.18, -9.75},
    {"random 2", {{-6.0, 1.0}, {15.0, 0.0}, {3.0, 0.0}, {15.0, -16.0}, {-9.0, -13.0}, {2.0, -6.0}, {-5.0, 11.0}, {-16.0, -12.0}, {-13.0, -14.0}, {-10.0, -5.0}, {7.0, -2.0}}, {0.1, -1.83, 9.11, -1.51, 6.63, -2.55, -2.17, -1.69, -2.66, -8.15, -2.66}, 0, -9.5, 4.582620385674934, -4.166666666666667, 0.64},
    {"random 3", {{-11.0, -17.0}, {19.0, 17.0}, {12.0, 13.0}, {18.0, 1.0}, {14.0, -14.0}, {-9.0, -15.0}, {-18.0, 16.0}, {-14.0, 2.0}}, {6.14, 0.15, -6.87, 0.48, 1.69, -1.9, -0.02, -9.42}, 1, 1.5, 7.959451562499995, 1.6024999999999996, -4.04},
    {"random 4", {{4.0}, {15.0}, {-4.0}, {18.0}, {-20.0}, {4.0}, {5.0}, {14.0}, {1.0}, {17.0}, {-4.0}}, {-5.8, 5.06, 2.42, -6.16, -0.29, 1.9, 3.52, -4.39, 2.18, 8.67, -2.76}, 0, 17.5, 4.297398429752065, 1.051, -6.16},
    {"random 5", {{13.0}, {-3.0}, {-15.0}, {3.0}, {-13.0}, {2.0}, {0.0}, {-12.0}, {5.0}, {13.0}, {-11.0}, {-1.0}, {16.0}, {19.0}, {-16.0}, {7.0}, {15.0}, {-11.0}}, {-0.9, 7.13, 6.92, -4.0, 1.47, 9.76, 6.57, 9.34, -3.49, 0.09, 1.79, -9.29, -6.23, 2.14, 8.29, -4.71, -8.85, -6.98}, 0, 2.5, 11.229176311728395, 3.5, -3.24375},
};

// The case name goes into each check, since one loop serves the whole table and a failure would
// otherwise not tell which row caused it.
TEST(DecisionStumpRegression, AgreesWithReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_decision_stump_regression(matrix_of(c.X), list_of(c.y));
        // Feature and threshold are compared as text, with no tolerance. Features are whole
        // numbers, so a midpoint is a multiple of 0.5 and has an exact float.
        EXPECT_EQ(result_text(output(r, "feature")), result_text(I(c.feature))) << c.name;
        EXPECT_EQ(result_text(output(r, "threshold")), result_text(F(c.threshold))) << c.name;
        // The decrease and the means come from sums and divisions of decimal targets, so they are
        // compared with expect_close and not as text.
        expect_close(output(r, "mse_decrease"), c.mse_decrease, c.name);
        expect_close(output(r, "left_mean"), c.left_mean, c.name);
        expect_close(output(r, "right_mean"), c.right_mean, c.name);
    }
}

// An input with two faults shows which check runs first: two rows of feature 3 with targets 5 and
// 5 have no usable split either, yet the message is about the targets. The constant-feature case
// has targets 0 and 1, so it gets past that check.
TEST(DecisionStumpRegression, RefusalsInTheirOrder) {
    // Shared by a tie between two thresholds of one feature and a tie between two features. For
    // targets 0, 1, 0 the error is 2/9 before the split and 1/6 after either one, hence 1/18 for
    // both.
    const std::string tie = value_error_text("two different splits are equally good to within one part in 10^9 (the best split is not unique)");
    expect_cases({
        {"exact sums on binary values", [] { return ml_decision_stump_regression(Fm({{0}, {1}, {2}}), Fl({0.1, 0.2, 0.7})); },
         dict_of("'feature': 0, 'threshold': 1.5, 'mse_decrease': 0.0672222222222, 'left_mean': 0.15, 'right_mean': 0.7")},
        {"splits at 1.5 and 2.5 both gain 1/18", [] { return ml_decision_stump_regression(Fm({{1}, {2}, {3}}), Fl({0, 1, 0})); }, tie},
        {"two identical columns", [] { return ml_decision_stump_regression(Fm({{1, 1}, {2, 2}, {3, 3}, {4, 4}}), Fl({0, 0, 1, 1})); }, tie},
        {"a single candidate, no tie test", [] { return ml_decision_stump_regression(Fm({{1}, {2}}), Fl({3, 5})); },
         dict_of("'feature': 0, 'threshold': 1.5, 'mse_decrease': 1.0, 'left_mean': 3.0, 'right_mean': 5.0")},
        // equal targets are refused before the features are scanned
        {"equal targets", [] { return ml_decision_stump_regression(Fm({{3}, {3}}), Fl({5, 5})); },
         value_error_text("every target is the same: there is nothing to split")},
        {"constant feature", [] { return ml_decision_stump_regression(Fm({{3}, {3}}), Fl({0, 1})); },
         value_error_text("no split is possible: every feature is constant")},
        {"three targets, two rows", [] { return ml_decision_stump_regression(Fm({{1}, {2}}), Fl({0, 1, 2})); },
         value_error_text("y needs one value per row of X")},
        // X is checked before y is looked at
        {"one row", [] { return ml_decision_stump_regression(Fm({{1}}), L({})); }, value_error_text("X needs at least 2 rows")},
        {"feature 2.5", [] { return ml_decision_stump_regression(Fm({{2.5}, {1}}), Fl({0, 1})); },
         value_error_text("features must be whole numbers up to 10000 in size")},
        {"target not finite", [] { return ml_decision_stump_regression(Fm({{1}, {2}}), Fl({0, NAN})); },
         value_error_text("every value in y must be a finite number")},
        {"empty y", [] { return ml_decision_stump_regression(Fm({{1}, {2}}), L({})); }, value_error_text("y needs at least 1 value")},
    });
}

// The limit is tested on both sides, so a change of the bound by one in either direction fails
// here.
TEST(DecisionStumpRegression, ColumnLimit) {
    // The expected text ends after the message field, without a closing brace, so only the outcome
    // and the message are compared.
    EXPECT_EQ(stump_reply("ml_decision_stump_regression", 500, 10, ""), R"({"outcome":"SOLVED","message":"")");
    EXPECT_EQ(stump_reply("ml_decision_stump_regression", 500, 11, ""),
              R"({"outcome":"INVALID_INPUT","message":"X: allows at most 10 columns, got 11.")");
}

// The worked example's targets scaled: the gains are compared exactly, so neither an
// overflowing nor a subnormal best decrease reads as a tie; the decrease, about 4e308, has no
// float and is refused naming y; about 4e-312, it is marked below the normal floats.
TEST(DecisionStumpRegression, ScaledTargets) {
    // Only the targets are scaled, so the threshold stays 6.5 in every solved case. The means grow
    // with the factor and the decrease with its square: at 1e150 the means are 1e150 and 5e150 and
    // the decrease is 4e300.
    const PyValue X = Fm({{1}, {2}, {3}, {10}, {11}, {12}});
    const std::string refused = value_error_text("y is outside the range this computation handles");
    // The true tie has gains of 1e400 / 18, also too large for a float, yet it must be reported as
    // a tie and not as a range refusal.
    expect_cases({
        {"y times 1e154", [&] { return ml_decision_stump_regression(X, Fl({1e154, 1.2e154, 0.8e154, 5e154, 5.4e154, 4.6e154})); }, refused},
        {"y times 1e-156", [&] { return ml_decision_stump_regression(X, Fl({1e-156, 1.2e-156, 0.8e-156, 5e-156, 5.4e-156, 4.6e-156})); },
         "dict {'feature': 0, 'threshold': 6.5, 'mse_decrease': 5e-324, 'left_mean': 1e-156, 'right_mean': 5e-156}"},
        {"y times 1e-150", [&] { return ml_decision_stump_regression(X, Fl({1e-150, 1.2e-150, 0.8e-150, 5e-150, 5.4e-150, 4.6e-150})); },
         "dict {'feature': 0, 'threshold': 6.5, 'mse_decrease': 4e-300, 'left_mean': 1e-150, 'right_mean': 5e-150}"},
        {"y times 1e150", [&] { return ml_decision_stump_regression(X, Fl({1e150, 1.2e150, 0.8e150, 5e150, 5.4e150, 4.6e150})); },
         "dict {'feature': 0, 'threshold': 6.5, 'mse_decrease': 4e+300, 'left_mean': 1e+150, 'right_mean': 5e+150}"},
        // Two thresholds of exactly equal gain stay a tie at any scale.
        {"a true tie", [] { return ml_decision_stump_regression(Fm({{1}, {2}, {3}}), Fl({0, 1e200, 0})); },
         value_error_text("two different splits are equally good to within one part in 10^9 (the best split is not unique)")},
    });
}

}  // namespace
}  // namespace dsml

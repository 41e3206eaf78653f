/*
 * Checks leave-one-out cross-validation of a linear fit with intercept, which reports the sum of
 * squared held-out errors as press and that sum divided by n as loocv_mse. Direct calls cover
 * hand-sized examples, extreme scales, refusals and reference rows obtained by refitting without
 * each sample. The column limit is tested with JSON requests through the engine, built by the
 * helper shared with the k-fold tests.
 */
#include "procedures/selection.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/selection/cross_validation_cases.h"

namespace dsml {
namespace {

using namespace test;

// The two numbers are tied, which helps when adding a case: loocv_mse is press over the number of
// rows, as in 0.210910888993 / 6 = 0.0351518148321.
std::string loocv(const char* press, const char* mse) {
    return dict_of(std::string("'press': ") + press + ", 'loocv_mse': " + mse);
}

// The same six points as in the k-fold tests, readable from the lambdas below without a capture.
const PyValue kLine = worked_features();
const PyValue kTargets = worked_targets();

// A held-out error equals the ordinary residual divided by 1 minus the leverage, so one fit can
// serve for all samples. For x = 1 in the worked example the residual is 1/70 and the leverage
// 11/21, giving (1/70) / (10/21) = 0.03. Refitting on the other five points gives 1.07 at x = 1
// against the target 1.1, the same 0.03, which adds 0.0009 to press.
TEST(LoocvLinearRegression, LeavesEachSampleOutThroughItsLeverage) {
    expect_cases({
        {"worked example", [] { return ml_loocv_linear_regression(kLine, kTargets); },
         loocv("0.210910888993", "0.0351518148321")},
        {"two features",
         [] {
             // Eight rows with two features, so the second number is the first divided by 8.
             return ml_loocv_linear_regression(Fm({{1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 2}, {6, 5}, {7, 4}, {8, 6}}),
                                               Fl({2, 4, 5, 9, 9, 14, 13, 17}));
         },
         loocv("1.4709567242", "0.183869590525")},
        {"targets on a line: n = d + 3 is enough",
         [] { return ml_loocv_linear_regression(Fm({{1}, {2}, {3}, {4}}), Fl({2, 4, 6, 8})); }, loocv("0.0", "0.0")},
        {"binary values of 0.1, 0.2, 0.3",
         [] { return ml_loocv_linear_regression(Fm({{0.1}, {0.2}, {0.3}, {0.5}}), Fl({1, 3, 2, 5})); },
         loocv("5.98783694938", "1.49695923734")},
        // squared errors scale with y alone: near 1e300 they are shown, near 1e400 or 1e-400
        // they have no float
        {"the worked example's targets times 1e150", [] { return ml_loocv_linear_regression(kLine, targets_times(1e150)); },
         loocv("2.10910888993e+299", "3.51518148321e+298")},
        {"targets times 1e200", [] { return ml_loocv_linear_regression(kLine, targets_times(1e200)); },
         value_error_text("y is outside the range this computation handles")},
        // nothing normal: named by its exact size (2.1e-401, mpmath)
        {"targets times 1e-200", [] { return ml_loocv_linear_regression(kLine, targets_times(1e-200)); },
         value_error_text("with these inputs, press comes out at about 1e-401, smaller than the smallest number this "
                          "program can represent (about 1e-308): it is effectively zero")},
        // One x far off the others' scale: the fit without it predicts there from the rest.
        {"an x of 1e300", [] { return ml_loocv_linear_regression(Fm({{1e300}, {2}, {3}, {4}, {5}, {6}}), Fl({1.1, 1.9, 3.2, 3.9, 5.1, 5.8})); },
         value_error_text("X is outside the range this computation handles")},
    });
}

// In the leverage case the mean of x is 0.25 and the squared deviations sum to 0.75, so the fourth
// leverage is 1/4 + 0.5625/0.75 = 1. Without that sample all x are 0 and no slope is determined,
// and the shortcut would divide by zero. The ragged X also has too few samples, but its shape is
// reported first.
TEST(LoocvLinearRegression, RefusesInTheOrderOfItsChecks) {
    // A constant feature counts as dependent because it is a multiple of the intercept's column.
    // Both cases using this message have exactly d + 3 samples, so they get past the sample count
    // and reach the solver.
    const std::string singular = value_error_text("the linear system is singular (the columns are linearly dependent)");
    expect_cases({
        {"the fourth sample has leverage exactly 1",
         [] { return ml_loocv_linear_regression(Fm({{0}, {0}, {0}, {1}}), Fl({1, 2, 3, 4})); },
         value_error_text("a sample has leverage 1: leaving it out makes the fit undetermined")},
        {"three samples of one feature", [] { return ml_loocv_linear_regression(Fm({{1}, {2}, {3}}), Fl({1, 2, 3})); },
         value_error_text("LOOCV needs at least d + 3 samples")},
        {"four targets for three rows come first",
         [] { return ml_loocv_linear_regression(Fm({{1}, {2}, {3}}), Fl({1, 2, 3, 4})); },
         value_error_text("y needs one value per row of X")},
        {"a constant feature", [] { return ml_loocv_linear_regression(Fm({{1}, {1}, {1}, {1}}), Fl({1, 2, 3, 4})); },
         singular},
        {"proportional features",
         [] { return ml_loocv_linear_regression(Fm({{1, 2}, {2, 4}, {3, 6}, {4, 8}, {5, 10}}), Fl({1, 2, 3, 5, 4})); },
         singular},
        {"a ragged X", [] { return ml_loocv_linear_regression(L({Fl({1, 2}), Fl({3})}), Fl({1, 2})); },
         value_error_text("X must be rectangular")},
        {"a NaN target", [] { return ml_loocv_linear_regression(kLine, Fl({1, 2, 3, 4, 5, std::nan("")})); },
         value_error_text("every value in y must be a finite number")},
    });
}

// Every sample refitted from scratch in fractions (no leverage shortcut), cross-checked with
// cross_val_score over LeaveOneOut (reference_values.py).
TEST(LoocvLinearRegression, MatchesExplicitRefits) {
    // Holding the whole expected text, keys included, lets each row go to dict_of directly.
    struct Row {
        const char* what;
        PyValue X, y;
        const char* want;
    };
    // These rows test the shortcut against an independent route. Deriving new expected values from
    // the leverage formula would make the comparison circular.
    const Row rows[] = {
        {"8 x 2",
         Fm({{-2.64, -3.97}, {-1.04, -3.45}, {-4.33, -0.98}, {4.18, 3.0}, {2.65, -2.78}, {0.37, -2.23}, {-3.27, -3.94},
             {-2.86, 4.27}}),
         Fl({3.29, 3.07, 3.0, -3.07, -1.9, 1.27, 2.32, 3.55}), "'press': 18.477983312, 'loocv_mse': 2.309747914"},
        {"15 x 3",
         Fm({{1.23, 2.42, 2.95}, {4.42, 2.4, 4.22}, {-4.71, -0.34, 4.43}, {1.49, 4.01, -3.87}, {-0.31, -2.53, 0.44},
             {0.74, -4.87, -2.83}, {-2.21, 4.16, 2.66}, {-3.4, 2.97, -3.61}, {1.17, -3.73, -4.98}, {3.71, -2.91, -2.85},
             {4.82, 3.72, -2.11}, {4.61, 0.39, 1.78}, {-2.95, 4.41, 1.91}, {4.67, 3.94, -2.01}, {-1.39, -3.34, -3.54}}),
         Fl({-4.35, -1.99, 1.03, -4.97, 1.78, -1.62, -1.9, 3.19, -0.19, -1.84, -0.19, 2.05, -4.43, 4.75, -4.77}),
         "'press': 249.870767916, 'loocv_mse': 16.6580511944"},
        {"5 x 1", Fm({{2.93}, {3.22}, {-0.15}, {-2.38}, {-5.0}}), Fl({1.63, -0.3, 2.6, -1.27, 2.7}),
         "'press': 32.4005693451, 'loocv_mse': 6.48011386903"},
    };
    // Agreement is required in each printed digit, not within a tolerance.
    for (const Row& r : rows) EXPECT_EQ(result_text(ml_loocv_linear_regression(r.X, r.y)), dict_of(r.want)) << r.what;
}

// Passing 0 for k makes cv_request leave that input out, as this procedure takes only X and y.
TEST(LoocvLinearRegression, LimitsTheColumnsOfX) {
    const char* key = "ml_loocv_linear_regression";
    // The largest accepted width is tried with 500 rows, so the case also exercises a large
    // request that must still be solved.
    EXPECT_EQ(cv_outcome(cv_request(key, 500, 8, 0)), R"({"outcome":"SOLVED","message":")");
    // Twenty rows are more than the d + 3 = 12 that nine columns need, so the column limit is the
    // only reason to refuse.
    EXPECT_EQ(cv_outcome(cv_request(key, 20, 9, 0)),
              R"({"outcome":"INVALID_INPUT","message":"X: allows at most 8 columns, got 9.)");
}

}  // namespace
}  // namespace dsml

/*
 * Checks k-fold cross-validation of a linear fit with intercept: the error on each held-out fold
 * and the mean of those errors. Most cases call the procedure directly and compare its printed
 * result or error, while the last test sends JSON requests through the engine, where the limits on
 * columns and folds are observed. The worked features and targets come from the shared header, so
 * the leave-one-out tests run on the same data.
 */
#include "procedures/selection.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/selection/cross_validation_cases.h"

namespace dsml {
namespace {

using namespace test;

// The fold errors are passed as one printed list, so their order, which is the order of the folds,
// is part of the comparison.
std::string cv(const char* fold_mse, const char* mean_mse) {
    return dict_of(std::string("'fold_mse': ") + fold_mse + ", 'mean_mse': " + mean_mse);
}

// At namespace scope these can be read by the lambdas in the tables without a capture.
const PyValue kLine = worked_features();
const PyValue kTargets = worked_targets();

TEST(KFoldCvLinearRegression, FitsWithoutEachFold) {
    expect_cases({
        {"worked example: folds of 2, 2, 2", [] { return ml_kfold_cv_linear_regression(kLine, kTargets, I(3)); },
         cv("[0.0925, 0.0243295847751, 0.01845]", "0.045093194925")},
        {"two features, four folds",
         [] {
             // Eight rows in four folds leave six for training, above the d + 2 = 4 that two
             // features need.
             return ml_kfold_cv_linear_regression(Fm({{1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 2}, {6, 5}, {7, 4}, {8, 6}}),
                                                  Fl({2, 4, 5, 9, 9, 14, 13, 17}), I(4));
         },
         cv("[0.0537764003673, 0.0391984182789, 0.326697530864, 0.411248852158]", "0.207730300417")},
        {"exactly linear data, folds of 4 and 3",
         [] { return ml_kfold_cv_linear_regression(Fm({{1}, {2}, {3}, {4}, {5}, {6}, {7}}), Fl({1, 2, 3, 4, 5, 6, 7}), I(2)); },
         cv("[0.0, 0.0]", "0.0")},
        {"k = n with n - 1 >= d + 2", [] { return ml_kfold_cv_linear_regression(Fm({{1}, {2}, {3}, {5}}), Fl({1, 2, 2, 4}), I(4)); },
         cv("[0.0, 0.173611111111, 0.332840236686, 0.694444444444]", "0.30022394806")},
        {"training sets of exactly d + 2 samples",
         [] { return ml_kfold_cv_linear_regression(Fm({{1}, {2}, {3}, {5}, {8}, {13}}), Fl({1, 0, 2, 1, 3, 2}), I(2)); },
         cv("[0.761418853256, 7.83333333333]", "4.29737609329")},
        // squared errors scale with y alone: near 1e300 they are shown, near 1e400 or 1e-400
        // they have no float
        {"the worked example's targets times 1e150", [] { return ml_kfold_cv_linear_regression(kLine, targets_times(1e150), I(3)); },
         cv("[9.25e+298, 2.43295847751e+298, 1.845e+298]", "4.5093194925e+298")},
        {"targets times 1e200", [] { return ml_kfold_cv_linear_regression(kLine, targets_times(1e200), I(3)); },
         value_error_text("y is outside the range this computation handles")},
        // nothing normal: named by its exact size (4.5e-402, mpmath)
        {"targets times 1e-200", [] { return ml_kfold_cv_linear_regression(kLine, targets_times(1e-200), I(3)); },
         value_error_text("with these inputs, mean_mse comes out at about 1e-402, smaller than the smallest number this "
                          "program can represent (about 1e-308): it is effectively zero")},
        {"an x of 1e300",
         [] { return ml_kfold_cv_linear_regression(Fm({{1e300}, {2}, {3}, {4}, {5}, {6}}), Fl({1.1, 1.9, 3.2, 3.9, 5.1, 5.8}), I(3)); },
         value_error_text("X is outside the range this computation handles")},
    });
}

// Several cases break more than one rule, and the expected message shows which check runs first.
// An X without rows and an empty y are each reported as empty although their lengths also
// disagree. The NaN case has NaN in both inputs, unequal lengths and too few samples to train on,
// and still names X.
TEST(KFoldCvLinearRegression, RefusesInTheOrderOfItsChecks) {
    const std::string k_message = value_error_text("k must be between 2 and n");
    // The largest fold decides, since it leaves the smallest training set: five samples in two
    // folds split 3 and 2, so one fit would have only 2 samples where d + 2 = 3 are needed.
    const std::string training = value_error_text("every training set needs at least d + 2 samples");
    expect_cases({
        {"five samples, k = 2: a training set of 2 < 3",
         [] { return ml_kfold_cv_linear_regression(Fm({{1}, {2}, {3}, {4}, {5}}), Fl({1, 2, 3, 4, 6}), I(2)); }, training},
        {"a constant feature", [] { return ml_kfold_cv_linear_regression(Fm({{1}, {1}, {1}, {1}, {1}, {1}}), kTargets, I(3)); },
         value_error_text("the linear system is singular (the columns are linearly dependent)")},
        {"k = 7 for six samples", [] { return ml_kfold_cv_linear_regression(kLine, kTargets, I(7)); }, k_message},
        {"k = 1", [] { return ml_kfold_cv_linear_regression(kLine, kTargets, I(1)); }, k_message},
        {"a float k", [] { return ml_kfold_cv_linear_regression(kLine, kTargets, F(3)); }, k_message},
        {"five targets for six rows", [] { return ml_kfold_cv_linear_regression(kLine, Fl({1, 2, 3, 4, 5}), I(3)); },
         value_error_text("y needs one value per row of X")},
        {"X checked before y",
         [] { return ml_kfold_cv_linear_regression(Fm({{1}, {std::nan("")}}), Fl({std::nan("")}), I(2)); },
         value_error_text("every entry of X must be a finite number")},
        {"no rows", [] { return ml_kfold_cv_linear_regression(L({}), kTargets, I(3)); },
         value_error_text("X needs at least 1 row")},
        {"empty y", [] { return ml_kfold_cv_linear_regression(kLine, L({}), I(3)); },
         value_error_text("y needs at least 1 value")},
    });
}

// Exact refits in fractions, cross-checked with cross_val_score over KFold (reference_values.py).
TEST(KFoldCvLinearRegression, MatchesExactReference) {
    // Here want holds the keys as well as the numbers, so it goes straight to dict_of without the
    // helper above.
    struct Row {
        const char* what;
        PyValue X, y;
        int k;
        const char* want;
    };
    // The 12 x 3 row has folds of unequal size, 3, 3, 2, 2 and 2, and so settles how mean_mse is
    // formed. It is the plain mean of the five fold errors, 32.72827 / 5 = 6.54565; weighting by
    // fold size would give about 6.46. The 7 x 1 row covers folds of a single sample.
    const Row rows[] = {
        {"9 x 2, k = 3",
         Fm({{-3.66, 3.47}, {2.64, -2.45}, {-0.05, -0.51}, {1.52, 2.89}, {-4.06, -4.72}, {3.36, -0.67}, {2.62, -4.98},
             {-0.55, 2.22}, {-2.71, 4.45}}),
         Fl({4.01, -4.69, -4.75, 0.41, 4.39, -1.19, -2.83, -0.78, -4.71}), 3,
         "'fold_mse': [17.828522695, 54.3512187782, 22.4755593543], 'mean_mse': 31.5517669425"},
        {"12 x 3, k = 5",
         Fm({{4.56, 4.48, -4.43}, {-4.15, 3.35, 2.36}, {1.7, -1.92, 1.06}, {1.07, 0.81, -3.42}, {-0.69, -1.06, 2.23},
             {4.95, 4.49, 0.44}, {-0.55, -2.32, -4.64}, {-4.73, -0.35, -1.82}, {-1.2, 3.92, 0.26}, {0.61, -2.64, -4.76},
             {-1.75, -3.63, 0.1}, {4.99, 1.74, -3.18}}),
         Fl({3.94, 2.97, 2.34, 4.07, 2.63, 2.9, -1.46, 4.81, 4.62, -3.39, 2.54, 2.15}), 5,
         "'fold_mse': [8.57458388236, 3.51093467183, 6.44646435827, 11.665654225, 2.53063586652], 'mean_mse': 6.5456546008"},
        {"7 x 1, k = 7", Fm({{-2.62}, {0.44}, {-1.3}, {1.04}, {1.26}, {-4.34}, {-4.87}}),
         Fl({3.37, -2.41, -2.66, 4.96, -0.3, 3.36, -0.24}), 7,
         "'fold_mse': [7.95703343516, 15.3003683497, 16.7050136865, 42.0626244638, 1.24544783048, 10.0236403798, "
         "8.57431862048], 'mean_mse': 14.5526352523"},
    };
    // The label is streamed into the assertion because the loop shares one source line among all
    // rows.
    for (const Row& r : rows)
        EXPECT_EQ(result_text(ml_kfold_cv_linear_regression(r.X, r.y, I(r.k))), dict_of(r.want)) << r.what;
}

// Ten columns at most; past three columns at most 50 folds, so that no call takes seconds.
TEST(KFoldCvLinearRegression, LimitsTheExactWork) {
    // The key selects the procedure inside the request text, so these cases go through the
    // engine's handling of inputs as well as the computation.
    const char* key = "ml_kfold_cv_linear_regression";
    // cv_outcome cuts the reply just before the quote that closes the message, which is why these
    // strings have no closing quote. Matching this one exactly also means that a solved reply
    // carries no message text.
    const std::string solved = R"({"outcome":"SOLVED","message":")";
    // Refusals raised for k carry the procedure's title in front; the column limit is worded by
    // input name instead, so its case spells out the whole reply.
    const std::string refused = R"({"outcome":"INVALID_INPUT","message":"k-fold cross-validated MSE of linear regression: )";
    // The cases sit in pairs on both sides of a limit: 10 and 11 columns, then 50 and 51 folds at
    // four columns. Three columns with 500 folds shows that the fold limit does not apply there.
    // The last request breaks two rules, 51 folds being above both 50 and its 6 samples, and
    // expects the message about n.
    struct Case {
        const char* what;
        std::string request, want;
    } cases[] = {
        {"ten columns", cv_request(key, 60, 10, 5), solved},
        {"eleven columns", cv_request(key, 60, 11, 5),
         R"({"outcome":"INVALID_INPUT","message":"X: allows at most 10 columns, got 11.)"},
        {"three columns, k = n = 500", cv_request(key, 500, 3, 500), solved},
        {"four columns, 50 folds", cv_request(key, 100, 4, 50), solved},
        {"four columns, 51 folds", cv_request(key, 100, 4, 51),
         refused + "k allows at most 50 folds when X has more than 3 columns."},
        {"the Part's own checks come first", cv_request(key, 6, 4, 51), refused + "k must be between 2 and n."},
    };
    for (const Case& c : cases) EXPECT_EQ(cv_outcome(c.request), c.want) << c.what;
}

}  // namespace
}  // namespace dsml

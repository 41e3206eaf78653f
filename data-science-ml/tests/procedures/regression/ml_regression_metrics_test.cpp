/*
 * Checks ml_regression_metrics, which scores predictions with seven numbers at once: three error
 * averages, R^2, explained variance, the median and the largest absolute error. Expected results
 * are whole dict texts, so a change in one number, in its rounding to 12 digits or in the key
 * order fails a case. One group also fixes the number of steps an evaluation is charged. The rest
 * covers refusals and sizes at both ends of the double range.
 */
#include "procedures/regression.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"

namespace dsml {
namespace {

using namespace test;

// The arguments follow the order of the keys in the result. All seven are plain strings, so two
// swapped ones still compile and show up only as a failed comparison.
std::string metrics(const char* mae, const char* mse, const char* rmse, const char* r2, const char* ev,
                    const char* median_ae, const char* max_error) {
    return dict_of(std::string("'mae': ") + mae + ", 'mse': " + mse + ", 'rmse': " + rmse + ", 'r2': " + r2 +
                   ", 'explained_variance': " + ev + ", 'median_ae': " + median_ae + ", 'max_error': " + max_error);
}

TEST(RegressionMetrics, ScoresPredictionsExactly) {
    // In the worked example the errors are 0.5, -0.5, 0 and -1, so the mse is 1.5 / 4 = 0.375 and
    // R^2 is 1 - 1.5 / 29.1875. Explained variance first removes the mean error, -0.25, leaving
    // 0.3125 against a variance of 7.296875. The constant offset shows the difference most
    // clearly: R^2 is 1 - 3 / 2 = -0.5, while errors that are all equal have no variance and score
    // 1.
    expect_cases({
        {"worked example (r2 443/467, explained variance 447/467)",
         [] { return ml_regression_metrics(Fl({3, -0.5, 2, 7}), Fl({2.5, 0, 2, 8})); },
         metrics("0.5", "0.375", "0.612372435696", "0.948608137045", "0.957173447537", "0.5", "1.0")},
        {"odd count: the middle absolute error",
         [] { return ml_regression_metrics(Fl({10, 20, 30, 40, 50}), Fl({12, 18, 33, 37, 52})); },
         metrics("2.4", "6.0", "2.44948974278", "0.97", "0.9708", "2.0", "3.0")},
        // rmse 2.314120351234999990...: the root of the float mse rounds to ...124.
        {"a root near a 12-digit midpoint", [] { return ml_regression_metrics(Fl({2.241, 2.385}), Fl({0, 0})); },
         metrics("2.313", "5.355153", "2.31412035123", "-1032.015625", "0.0", "2.313", "2.385")},
        {"perfect predictions", [] { return ml_regression_metrics(Fl({1, 2, 4}), Fl({1, 2, 4})); },
         metrics("0.0", "0.0", "0.0", "1.0", "1.0", "0.0", "0.0")},
        {"a constant offset lowers r2 but not the explained variance",
         [] { return ml_regression_metrics(Fl({1, 2, 3}), Fl({2, 3, 4})); },
         metrics("1.0", "1.0", "1.0", "-0.5", "1.0", "1.0", "1.0")},
        {"even count: the mean of the two middle absolute errors",
         [] { return ml_regression_metrics(Fl({0, 0, 0, 1}), Fl({1, -3, 0, 1})); },
         metrics("1.0", "2.5", "1.58113883008", "-12.3333333333", "-11.0", "0.5", "3.0")},
        {"exact on the doubles, shown as the simple values",
         [] { return ml_regression_metrics(Fl({0.1, 0.2, 0.3}), Fl({0.1, 0.2, 0.4})); },
         metrics("0.0333333333333", "0.00333333333333", "0.057735026919", "0.5", "0.666666666667", "0.0", "0.1")},
    });
}

TEST(RegressionMetrics, RefusesInputsItCannotScore) {
    // A constant truth has no spread around its mean, so R^2 would divide by zero. The whole call
    // is then refused, and no partial dict with the error averages is returned. One pair meets the
    // same problem but is stopped by the minimum count, with its own message. The bool case puts
    // true beside a valid float, so a single bad element is enough to refuse the list.
    expect_cases({
        {"constant truth, though the errors are defined",
         [] { return ml_regression_metrics(Fl({5, 5, 5}), Fl({4, 5, 6})); },
         value_error_text("R^2 is undefined: every true value is the same")},
        {"one pair", [] { return ml_regression_metrics(Fl({1}), Fl({1})); },
         value_error_text("y_true needs at least 2 values")},
        {"lengths differ", [] { return ml_regression_metrics(Fl({1, 2}), Fl({1, 2, 3})); },
         value_error_text("y_true and y_pred must have the same length")},
        {"an infinite prediction", [] { return ml_regression_metrics(Fl({1, 2}), Fl({1, INFINITY})); },
         value_error_text("every value in y_pred must be a finite number")},
        {"a bool is no number", [] { return ml_regression_metrics(L({B(true), F(2)}), Fl({1, 2})); },
         value_error_text("every value in y_true must be a finite number")},
    });
}

// Exact reference values from fractions, cross-checked with scikit-learn (reference_values.py).
TEST(RegressionMetrics, MatchesExactReference) {
    struct Row {
        int n;
        PyValue y_true, y_pred;
        // Only the inside of the dict text; dict_of is applied when the row is compared.
        const char* want;
    };
    // The first row can be checked by hand: the errors are -3.6 and 0.6, so the mse is 13.32 / 2 =
    // 6.66 and R^2 is 1 - 13.32 / 24.5 = 0.456327. Taking out the mean error of -1.5 leaves a
    // variance of 4.41 against 12.25, which gives 0.64.
    const Row rows[] = {
        {2, Fl({-4.2, 2.8}), Fl({-0.6, 2.2}), "'mae': 2.1, 'mse': 6.66, 'rmse': 2.58069758011, 'r2': 0.456326530612, 'explained_variance': 0.64, 'median_ae': 2.1, 'max_error': 3.6"},
        {7, Fl({95.6, 7.7, 0.22, -85.59, -46.31, -0.02, 35.85}), Fl({60.75, -23.81, -86.81, -42.37, 81.92, -57.32, -9.58}), "'mae': 61.0814285714, 'mse': 4777.09995714, 'rmse': 69.1165678918, 'r2': -0.676490001031, 'explained_variance': -0.625144821303, 'median_ae': 45.43, 'max_error': 128.23"},
        {30, Fl({0.931, 0.025, 0.601, 0.95, 0.23, 0.548, 0.909, 0.133, 0.523, 0.75, 0.669, 0.468, 0.205, 0.491, 0.372, 0.477, 0.366, 0.838, 0.769, 0.314, 0.573, 0.276, 0.453, 0.353, 0.657, 0.37, 0.459, 0.719, 0.413, 0.906}), Fl({0.18, 0.741, 0.422, 0.426, 0.634, 0.523, 0.415, 0.001, 0.092, 0.709, 0.524, 0.696, 0.955, 0.683, 0.053, 0.309, 0.593, 0.235, 0.965, 0.945, 0.848, 0.472, 0.841, 0.131, 0.309, 0.463, 0.742, 0.486, 0.137, 0.344}), "'mae': 0.3344, 'mse': 0.154003666667, 'rmse': 0.392433009145, 'r2': -1.62309537719, 'explained_variance': -1.60863886999, 'median_ae': 0.2755, 'max_error': 0.751"},
    };
    // Compares text exactly, with no tolerance, so each reference must already be rounded to the
    // 12 digits that are displayed.
    for (const Row& r : rows)
        EXPECT_EQ(result_text(ml_regression_metrics(r.y_true, r.y_pred)), dict_of(r.want)) << r.n << " pairs";
}

// Values far apart in size, negative zero and tied error sizes, with the steps their
// operations take.
TEST(RegressionMetrics, ExtremeMagnitudesAndTheirSteps) {
    // The step count is part of the expected text, so a change to the charged operations fails
    // here even when every number stays the same. Going from four pairs to six raises it from 59
    // to 81. Refusals have a count too: the constant truth stops after 9 steps, while the values
    // whose squares would be near 1e600 get as far as 30. In the far apart case the two middle
    // error sizes are 5e-324 and 1e-300, hence a median of 5e-301.
    expect_step_cases({
        {"worked example", [] { return ml_regression_metrics(Fl({3, -0.5, 2, 7}), Fl({2.5, 0, 2, 8})); },
         "dict {'mae': 0.5, 'mse': 0.375, 'rmse': 0.612372435696, 'r2': 0.948608137045, 'explained_variance': 0.957173447537, 'median_ae': 0.5, 'max_error': 1.0} in 59 steps"},
        {"far apart sizes",
         [] { return ml_regression_metrics(Fl({1e150, -1e-150, 5e-324, 0.0, 3, 1e-300}), Fl({-1e150, 1e-150, 0, -0.0, 3, 0})); },
         "dict {'mae': 3.33333333333e+149, 'mse': 6.66666666667e+299, 'rmse': 8.16496580928e+149, 'r2': -3.8, 'explained_variance': -3.0, 'median_ae': 5e-301, 'max_error': 2e+150} in 81 steps"},
        {"error sizes that tie as floats, not exactly",
         [] { return ml_regression_metrics(Fl({1, 0, 2, 5}), Fl({1 + 0x1p-52, 1e-17, 2 - 0x1p-52, 5 + 0x1p-50})); },
         "dict {'mae': 3.35566907388e-16, 'mse': 2.21892129593e-31, 'rmse': 4.71054274573e-16, 'r2': 1.0, 'explained_variance': 1.0, 'median_ae': 2.22044604925e-16, 'max_error': 8.881784197e-16} in 59 steps"},
        {"sizes beyond the floats' square", [] { return ml_regression_metrics(Fl({1e300, -1e300}), Fl({0, 1e300})); },
         "Value(\"y_true is outside the range this computation handles\") in 30 steps"},
        {"a constant truth", [] { return ml_regression_metrics(Fl({1e-300, 1e-300}), Fl({0, 1})); },
         "Value(\"R^2 is undefined: every true value is the same\") in 9 steps"},
    });
}

// Errors near 1e-199: the mean squared error, about 6.7e-399, has no float, and is marked below
// the normal floats (shown as 0 with a note) beside the normal sizes; the same sizes near 1e-150
// are all shown.
TEST(RegressionMetrics, SizesWithoutANormalFloatAreMarked) {
    // The text 5e-324 stands for a nonzero size below the normal doubles, while a true zero must
    // stay 0.0, as the exact predictions show. In the first case the squared errors and the spread
    // of the truth are both about 2e-398, so R^2 would be 0 in decimals. The doubles nearest
    // 1e-199, 2e-199 and 3e-199 are not exactly in the ratio 1:2:3, which leaves the -1.16e-16.
    expect_cases({
        {"errors near 1e-199", [] { return ml_regression_metrics(Fl({1e-199, 3e-199, 2e-199}), Fl({2e-199, 3e-199, 1e-199})); },
         "dict {'mae': 6.66666666667e-200, 'mse': 5e-324, 'rmse': 8.16496580928e-200, 'r2': -1.16033420794e-16, 'explained_variance': -1.16033420794e-16, 'median_ae': 1e-199, 'max_error': 1e-199}"},
        {"errors near 1e-150", [] { return ml_regression_metrics(Fl({1e-150, 3e-150, 2e-150}), Fl({2e-150, 3e-150, 1e-150})); },
         "dict {'mae': 6.66666666667e-151, 'mse': 6.66666666667e-301, 'rmse': 8.16496580928e-151, 'r2': 1.35666427581e-16, 'explained_variance': 1.35666427581e-16, 'median_ae': 1e-150, 'max_error': 1e-150}"},
        // Every size below the normal floats beside R^2 = 1.
        {"a subnormal largest error", [] { return ml_regression_metrics(Fl({0, 1}), Fl({1e-310, 1})); },
         "dict {'mae': 5e-324, 'mse': 5e-324, 'rmse': 5e-324, 'r2': 1.0, 'explained_variance': 1.0, 'median_ae': 5e-324, 'max_error': 5e-324}"},
        {"exact predictions stay 0", [] { return ml_regression_metrics(Fl({1e-300, 2e-300}), Fl({1e-300, 2e-300})); },
         "dict {'mae': 0.0, 'mse': 0.0, 'rmse': 0.0, 'r2': 1.0, 'explained_variance': 1.0, 'median_ae': 0.0, 'max_error': 0.0}"},
    });
}

}  // namespace
}  // namespace dsml

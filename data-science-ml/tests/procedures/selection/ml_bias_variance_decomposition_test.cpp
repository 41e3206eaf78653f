/*
 * Pins the split of a prediction error into squared bias, variance and their sum, where P holds
 * one row per model and one column per point, and f the true values. The first two tests hand
 * labelled calls and their expected text to expect_cases, for results and refusals alike, while
 * the last loops over reference rows itself. Comparisons are made on printed results, so digits,
 * key order and the wording of messages all count.
 */
#include "procedures/selection.h"

#include <cmath>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The numbers come in as text, so a case fixes the printed form too: "9.0" would not match a
// result shown as 9.
std::string terms(const char* bias, const char* variance, const char* mse) {
    return dict_of(std::string("'bias_squared': ") + bias + ", 'variance': " + variance + ", 'expected_mse': " + mse);
}

// In the worked example the column means are 2 and 8/3, so the squared biases are 1/4 and 1/36,
// averaging 5/36. The column variances 2/3 and 7/18 average 19/36, and the two terms add up to
// 24/36. Dividing by the number of models matters: predictions 3 and 5 give variance 1, where
// dividing by one less would give 2.
TEST(BiasVarianceDecomposition, SplitsTheExpectedError) {
    expect_cases({
        {"worked example: 5/36, 19/36, 2/3",
         [] { return ml_bias_variance_decomposition(Fm({{1, 2}, {3, 2.5}, {2, 3.5}}), Fl({1.5, 2.5})); },
         terms("0.138888888889", "0.527777777778", "0.666666666667")},
        {"binary values of the decimals",
         [] { return ml_bias_variance_decomposition(Fm({{0.9, 2.1, 2.9}, {1.2, 1.8, 3.3}}), Fl({1, 2, 3})); },
         terms("0.005", "0.0283333333333", "0.0333333333333")},
        {"two models at one point: the variance divides by 2",
         [] { return ml_bias_variance_decomposition(Fm({{3}, {5}}), Fl({1})); }, terms("9.0", "1.0", "10.0")},
        {"all models right", [] { return ml_bias_variance_decomposition(Fm({{1, 2}, {1, 2}}), Fl({1, 2})); },
         terms("0.0", "0.0", "0.0")},
        // the terms scale as squares: near 1e300 they are shown, near 1e400 or 1e-400 they
        // have no float
        {"the worked example near 1e150",
         [] { return ml_bias_variance_decomposition(Fm({{1e150, 2e150}, {3e150, 2.5e150}, {2e150, 3.5e150}}), Fl({1.5e150, 2.5e150})); },
         terms("1.38888888889e+299", "5.27777777778e+299", "6.66666666667e+299")},
        {"the worked example near 1e200",
         [] { return ml_bias_variance_decomposition(Fm({{1e200, 2e200}, {3e200, 2.5e200}, {2e200, 3.5e200}}), Fl({1.5e200, 2.5e200})); },
         value_error_text("P is outside the range this computation handles")},
        {"the worked example near 1e-200",
         [] { return ml_bias_variance_decomposition(Fm({{1e-200, 2e-200}, {3e-200, 2.5e-200}, {2e-200, 3.5e-200}}), Fl({1.5e-200, 2.5e-200})); },
         value_error_text("with these inputs, bias_squared comes out at about 1e-401, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero")},
    });
}

// Two cases carry two faults to fix the order. The empty rows also disagree with the single value
// in f, yet the column count is reported; the NaN in P comes with an empty f, and P is reported.
TEST(BiasVarianceDecomposition, RefusesInTheOrderOfItsChecks) {
    expect_cases({
        {"a single model", [] { return ml_bias_variance_decomposition(Fm({{1, 2}}), Fl({1, 2})); },
         value_error_text("P needs at least 2 rows")},
        {"three columns, two true values",
         [] { return ml_bias_variance_decomposition(Fm({{1, 2, 3}, {1, 2, 3}}), Fl({1, 2})); },
         value_error_text("f needs one true value per column of P")},
        {"an empty first row", [] { return ml_bias_variance_decomposition(L({L({}), L({})}), Fl({1})); },
         value_error_text("P needs at least 1 column")},
        {"a NaN truth", [] { return ml_bias_variance_decomposition(Fm({{1}, {2}}), Fl({std::nan("")})); },
         value_error_text("every value in f must be a finite number")},
        {"P checked before f", [] { return ml_bias_variance_decomposition(Fm({{1}, {std::nan("")}}), L({})); },
         value_error_text("every entry of P must be a finite number")},
    });
}

// Exact terms from fractions, the expected error cross-checked with NumPy (reference_values.py).
TEST(BiasVarianceDecomposition, MatchesExactReference) {
    // Expected terms are kept as text because they are compared with the printed result, not
    // within a tolerance.
    struct Row {
        const char* what;
        PyValue P, f;
        const char* bias;
        const char* variance;
        const char* mse;
    };
    // The one-point row is easy to redo by hand: the six predictions average -2/3, so the squared
    // bias is (2.4 + 2/3)^2 = 9.40444, and the variance is 19.36/6 - 4/9 = 2.78222.
    const Row rows[] = {
        {"4 models, 3 points", Fm({{-1.1, -2.1, 0.9}, {-2.6, 0.2, -0.8}, {-2.7, 0.0, -2.8}, {-0.4, -2.6, -2.5}}),
         Fl({-0.5, 2.0, -2.3}), "4.06854166667", "1.565625", "5.63416666667"},
        {"2 models, 5 points", Fm({{-1.6, 2.8, -2.2, 1.2, -2.5}, {-1.5, 3.0, -1.7, 0.9, -0.2}}),
         Fl({-0.3, -0.0, -1.8, 2.0, -2.5}), "2.444", "0.284", "2.728"},
        {"6 models, 1 point", Fm({{-0.2}, {-0.8}, {-2.2}, {2.2}, {-3.0}, {0.0}}), Fl({2.4}), "9.40444444444",
         "2.78222222222", "12.1866666667"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(result_text(ml_bias_variance_decomposition(r.P, r.f)), terms(r.bias, r.variance, r.mse)) << r.what;
}

}  // namespace
}  // namespace dsml

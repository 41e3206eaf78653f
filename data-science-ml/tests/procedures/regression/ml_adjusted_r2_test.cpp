/*
 * Checks ml_adjusted_r2, which returns plain R^2 together with the value corrected for the number
 * of predictors p. Worked cases, refusals and reference rows compare the printed result or error,
 * and a last group run through expect_step_cases also pins the number of steps. The calls pass the
 * true values first, then the predictions, then p.
 */
#include "procedures/regression.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"

namespace dsml {
namespace {

using namespace test;

// Both arguments are the printed numbers, so a whole value is written "1.0" and a negative one
// carries its sign.
std::string adjusted(const char* r2, const char* adjusted_r2) {
    return dict_of(std::string("'r2': ") + r2 + ", 'adjusted_r2': " + adjusted_r2);
}

// Adjusted R^2 is 1 - (1 - R^2)(n - 1)/(n - p - 1). For the five pairs the squared errors sum to
// 30 and the spread around the mean 30 is 1000, so R^2 = 0.97; p = 1 gives 1 - 0.03 * 4/3 = 0.96,
// and p = 3 gives 1 - 0.03 * 4/1 = 0.88.
TEST(AdjustedR2, ChargesRSquaredForItsPredictors) {
    const PyValue y = Fl({10, 20, 30, 40, 50});
    const PyValue fit = Fl({12, 18, 33, 37, 52});
    expect_cases({
        {"worked example: 97/100 and 24/25", [&] { return ml_adjusted_r2(y, fit, I(1)); }, adjusted("0.97", "0.96")},
        {"eight samples, two predictors: 677/711 and 3317/3555",
         [] {
             // The squared errors sum to 4.25 and the spread to 88.875, so 1 - R^2 = 34/711; the
             // factor 7/5 makes that 238/3555.
             return ml_adjusted_r2(Fl({3, 5, 7, 6, 9, 11, 10, 14}), Fl({3.5, 4.5, 6.5, 7, 8.5, 10.5, 11, 13}), I(2));
         },
         adjusted("0.952180028129", "0.933052039381")},
        {"p = n - 2: the factor (n - 1)/1", [&] { return ml_adjusted_r2(y, fit, I(3)); }, adjusted("0.97", "0.88")},
        {"a poor fit turns negative", [] { return ml_adjusted_r2(Fl({1, 2, 3, 4}), Fl({2, 1, 4, 3}), I(2)); },
         adjusted("0.2", "-1.4")},
        {"a perfect fit", [] { return ml_adjusted_r2(Fl({1, 2, 4}), Fl({1, 2, 4}), I(1)); }, adjusted("1.0", "1.0")},
        {"True counts as the int 1", [&] { return ml_adjusted_r2(y, fit, B(true)); }, adjusted("0.97", "0.96")},
    });
}

// The order of the checks is part of the contract. Two samples with p = 1 also have n - p - 1 = 0,
// yet the message is about the minimum of 3 values. Three equal truths with p = 2 report the
// sample count, so the constant-truth case needs four samples and p = 1 to be reached.
TEST(AdjustedR2, RefusesTooFewSamplesBeforeAConstantTruth) {
    const std::string dof = value_error_text("adjusted R^2 needs more samples than predictors plus one (n - p - 1 > 0)");
    const std::string p_message = value_error_text("p (number of predictors) must be a whole number >= 1");
    expect_cases({
        {"n - p - 1 = 0", [] { return ml_adjusted_r2(Fl({1, 2, 4}), Fl({1, 2, 3}), I(2)); }, dof},
        {"also when the truth is constant", [] { return ml_adjusted_r2(Fl({5, 5, 5}), Fl({1, 2, 3}), I(2)); }, dof},
        {"a constant truth", [] { return ml_adjusted_r2(Fl({5, 5, 5, 5}), Fl({1, 2, 3, 4}), I(1)); },
         value_error_text("R^2 is undefined: every true value is the same")},
        {"p a float", [] { return ml_adjusted_r2(Fl({1, 2, 4}), Fl({1, 2, 3}), F(1.0)); }, p_message},
        {"p 0", [] { return ml_adjusted_r2(Fl({1, 2, 4}), Fl({1, 2, 3}), I(0)); }, p_message},
        {"two samples", [] { return ml_adjusted_r2(Fl({1, 2}), Fl({1, 2}), I(1)); },
         value_error_text("y_true needs at least 3 values")},
    });
}

// Exact reference values from fractions, cross-checked with scikit-learn (reference_values.py).
TEST(AdjustedR2, MatchesExactReference) {
    // The field n only labels a failure; the procedure takes its sample count from the lists.
    struct Row {
        int n;
        PyValue y_true, y_pred;
        int p;
        const char* want;
    };
    // The second row has 30 samples and 25 predictors, so the factor is 29/4 = 7.25, and an R^2 of
    // -1.623 falls to 1 - 2.623 * 7.25 = -18.017.
    const Row rows[] = {
        {7, Fl({95.6, 7.7, 0.22, -85.59, -46.31, -0.02, 35.85}), Fl({60.75, -23.81, -86.81, -42.37, 81.92, -57.32, -9.58}), 2, "'r2': -0.676490001031, 'adjusted_r2': -1.51473500155"},
        {30, Fl({0.931, 0.025, 0.601, 0.95, 0.23, 0.548, 0.909, 0.133, 0.523, 0.75, 0.669, 0.468, 0.205, 0.491, 0.372, 0.477, 0.366, 0.838, 0.769, 0.314, 0.573, 0.276, 0.453, 0.353, 0.657, 0.37, 0.459, 0.719, 0.413, 0.906}), Fl({0.18, 0.741, 0.422, 0.426, 0.634, 0.523, 0.415, 0.001, 0.092, 0.709, 0.524, 0.696, 0.955, 0.683, 0.053, 0.309, 0.593, 0.235, 0.965, 0.945, 0.848, 0.472, 0.841, 0.131, 0.309, 0.463, 0.742, 0.486, 0.137, 0.344}), 25, "'r2': -1.62309537719, 'adjusted_r2': -18.0174414846"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(result_text(ml_adjusted_r2(r.y_true, r.y_pred, I(r.p))), dict_of(r.want)) << r.n << " pairs";
}

// Values far apart in size, with the steps their operations take.
TEST(AdjustedR2, ExtremeMagnitudesAndTheirSteps) {
    // The step count is part of the expected text, so a change in the work done fails here even
    // when the values stay the same. In the far-apart case the pair of size 1e150 decides: squared
    // error 4e300 over spread 8e299 is 5, so R^2 = -4 and the adjusted value is 1 - 5 * 4/3.
    expect_step_cases({
        {"five pairs", [] { return ml_adjusted_r2(Fl({3, -0.5, 2, 7, 4}), Fl({2.5, 0, 2, 8, 4.5}), I(2)); },
         "dict {'r2': 0.942052980132, 'adjusted_r2': 0.884105960265} in 39 steps"},
        {"far apart sizes",
         [] { return ml_adjusted_r2(Fl({1e150, -1e-150, 5e-324, 0.0, 3}), Fl({-1e150, 1e-150, 0, -0.0, 3}), I(1)); },
         "dict {'r2': -4.0, 'adjusted_r2': -5.66666666667} in 39 steps"},
        {"a constant truth", [] { return ml_adjusted_r2(Fl({0.1, 0.1, 0.1}), Fl({0, 1, 2}), I(1)); },
         "Value(\"R^2 is undefined: every true value is the same\") in 16 steps"},
    });
}

}  // namespace
}  // namespace dsml

/*
 * Checks ml_mape, the mean of the absolute errors each divided by the size of its true value,
 * returned as a fraction and as a percentage. Worked cases, refusals and reference rows compare
 * the printed result or error. The closing cases use values near the ends of the double range and
 * pin the step count along with the result.
 */
#include "procedures/regression.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"

namespace dsml {
namespace {

using namespace test;

// Takes both numbers as text, because the percentage is rounded for display on its own: 1/12
// prints as 0.0833333333333 and its percentage as 8.33333333333.
std::string mape(const char* fraction, const char* percent) {
    return dict_of(std::string("'mape': ") + fraction + ", 'mape_percent': " + percent);
}

// For the worked example the relative errors are 10/100, 10/200 and 30/300, which sum to 1/4, so
// the mean is 1/12. In the mixed-sign case they are 1/6, 1, 0 and 1/7: the truth -0.5 divides as
// 0.5, and the mean is 55/168.
TEST(Mape, AveragesRelativeErrorsExactly) {
    expect_cases({
        {"worked example: 1/12 and 25/3", [] { return ml_mape(Fl({100, 200, 300}), Fl({110, 190, 330})); },
         mape("0.0833333333333", "8.33333333333")},
        {"negative truths enter by their size; a prediction 0 is fine (55/168)",
         [] { return ml_mape(Fl({3, -0.5, 2, 7}), Fl({2.5, 0, 2, 8})); }, mape("0.327380952381", "32.7380952381")},
        {"thirds summed exactly", [] { return ml_mape(Fl({3, 3, 3}), Fl({4, 4, 4})); },
         mape("0.333333333333", "33.3333333333")},
        {"one pair", [] { return ml_mape(Fl({4}), Fl({5})); }, mape("0.25", "25.0")},
        {"exact predictions", [] { return ml_mape(Fl({4, -2}), Fl({4, -2})); }, mape("0.0", "0.0")},
    });
}

// A true value is a divisor, so zero of either sign is refused, whereas a predicted 0 is accepted
// elsewhere in these tests. The lists [0] and [1, 2] break two rules at once and pin that the
// length check comes before the check for zero.
TEST(Mape, RefusesATrueZero) {
    const std::string zero = value_error_text("MAPE is undefined when a true value is 0");
    expect_cases({
        {"a true 0", [] { return ml_mape(Fl({0, 2}), Fl({1, 2})); }, zero},
        {"-0.0 is 0", [] { return ml_mape(Fl({2, -0.0}), Fl({1, 2})); }, zero},
        {"lengths differ, checked first", [] { return ml_mape(Fl({0}), Fl({1, 2})); },
         value_error_text("y_true and y_pred must have the same length")},
        {"a NaN prediction", [] { return ml_mape(Fl({1}), Fl({NAN})); },
         value_error_text("every value in y_pred must be a finite number")},
    });
}

// Exact reference values from fractions, cross-checked with scikit-learn (reference_values.py).
TEST(Mape, MatchesExactReference) {
    // Here n names the failing row in the output and is not passed to the procedure.
    struct Row {
        int n;
        PyValue y_true, y_pred;
        const char* want;
    };
    // In the first row the relative errors are 3.6/4.2 and 0.6/2.8, with mean 0.535714285714. In
    // the second, the truths 0.22 and -0.02 dominate: an error of 57.3 against 0.02 alone adds
    // 2865 to the sum, which is why the mean exceeds 467.
    const Row rows[] = {
        {2, Fl({-4.2, 2.8}), Fl({-0.6, 2.2}), "'mape': 0.535714285714, 'mape_percent': 53.5714285714"},
        {7, Fl({95.6, 7.7, 0.22, -85.59, -46.31, -0.02, 35.85}), Fl({60.75, -23.81, -86.81, -42.37, 81.92, -57.32, -9.58}), "'mape': 467.084113586, 'mape_percent': 46708.4113586"},
        {30, Fl({0.931, 0.025, 0.601, 0.95, 0.23, 0.548, 0.909, 0.133, 0.523, 0.75, 0.669, 0.468, 0.205, 0.491, 0.372, 0.477, 0.366, 0.838, 0.769, 0.314, 0.573, 0.276, 0.453, 0.353, 0.657, 0.37, 0.459, 0.719, 0.413, 0.906}), Fl({0.18, 0.741, 0.422, 0.426, 0.634, 0.523, 0.415, 0.001, 0.092, 0.709, 0.524, 0.696, 0.955, 0.683, 0.053, 0.309, 0.593, 0.235, 0.965, 0.945, 0.848, 0.472, 0.841, 0.131, 0.309, 0.463, 0.742, 0.486, 0.137, 0.344}), "'mape': 1.65886928261, 'mape_percent': 165.886928261"},
    };
    for (const Row& r : rows) EXPECT_EQ(result_text(ml_mape(r.y_true, r.y_pred)), dict_of(r.want)) << r.n << " pairs";
}

// True values and errors far apart in size, with the steps their operations take.
TEST(Mape, ExtremeMagnitudesAndTheirSteps) {
    // In the far-apart case the relative errors are 1, 1/6, 1, 2 and 2, so the mean is 1.2333
    // although the truths run from 5e-324 to 7e200. An error of 1e300 against a truth of 5e-324
    // gives a ratio past the largest double, and the call must end in a value error rather than an
    // infinity.
    expect_step_cases({
        {"worked example", [] { return ml_mape(Fl({100, 200, 300}), Fl({110, 190, 330})); },
         "dict {'mape': 0.0833333333333, 'mape_percent': 8.33333333333} in 15 steps"},
        {"far apart sizes",
         [] { return ml_mape(Fl({1e-300, 3, -7e200, 5e-324, 0.1}), Fl({2e-300, 3.5, 0, -5e-324, 0.30000000000000004})); },
         "dict {'mape': 1.23333333333, 'mape_percent': 123.333333333} in 21 steps"},
        {"a relative error beyond the floats", [] { return ml_mape(Fl({5e-324, 1}), Fl({1e300, 1})); },
         "Value(\"y_true is outside the range this computation handles\") in 10 steps"},
        {"a subnormal mean", [] { return ml_mape(Fl({1e300, 1e300}), Fl({1e300, 1e300 + 1e-20})); },
         "dict {'mape': 0.0, 'mape_percent': 0.0} in 10 steps"},
    });
}

}  // namespace
}  // namespace dsml

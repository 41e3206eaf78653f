/*
 * Checks that logistic prediction turns a weight list, an intercept and rows of X into logits,
 * their sigmoid probabilities and 0/1 classes. One test compares the printed result, or the text
 * of the value error, for hand-picked edge cases. The other compares numbers with precomputed
 * references, within a tolerance where rounding can enter. The cases are independent: no state
 * passes from one call to the next.
 */
#include "procedures/linear.h"

#include <limits>

#include "procedures/linear/linear_cases.h"

namespace dsml {
namespace {

using namespace test;

// The class follows the sign of the logit: it is 1 only above 0, so probability 0.5 gives class 0.
// In the worked example row {3, 1} gives 0.8 * 3 - 0.4 * 1 - 0.2 = 1.8, hence 0.858 and class 1.
TEST(LogisticRegressionPredict, ProbabilitiesClassesLogits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Cases with two faults pin the order of the checks: with a NaN b and a ragged X, the message
    // must be the one about b. The overflow case needs a logit of 2e309, above the largest double,
    // and must be refused rather than returned as infinity.
    expect_cases({
        {"worked example", [] { return ml_logistic_regression_predict(Fl({0.8, -0.4}), F(-0.2), Fm({{1, 2}, {3, 1}, {0, 0}})); },
         "dict {'probabilities': [0.450166002688, 0.8581489351, 0.450166002688], 'classes': [0, 1, 0], "
         "'logits': [-0.2, 1.8, -0.2]}"},
        {"a logit of exactly 0 is class 0", [] { return ml_logistic_regression_predict(Fl({2}), F(-3), Fm({{1}, {1.5}, {2}})); },
         "dict {'probabilities': [0.26894142137, 0.5, 0.73105857863], 'classes': [0, 0, 1], 'logits': [-1.0, 0.0, 1.0]}"},
        {"large logits do not overflow", [] { return ml_logistic_regression_predict(Fl({1000}), F(0), Fm({{1}, {-1}})); },
         "dict {'probabilities': [1.0, 0.0], 'classes': [1, 0], 'logits': [1000.0, -1000.0]}"},
        // w . x is 2^-52 1e17 exactly; the float products lose all but 16 of it (mpmath reference).
        {"products that nearly cancel", [] { return ml_logistic_regression_predict(Fl({1e17, -1e17}), F(0), Fm({{1.0000000000000002, 1}})); },
         "dict {'probabilities': [0.999999999773], 'classes': [1], 'logits': [22.2044604925]}"},
        {"a logit beyond the floats", [] { return ml_logistic_regression_predict(Fl({1e308, 1e308}), F(0), Fm({{10, 10}})); },
         value_error_text("w is outside the range this computation handles")},
        {"one weight too few", [] { return ml_logistic_regression_predict(Fl({0.8, -0.4}), F(0), Fm({{1, 2, 3}})); },
         value_error_text("w needs one weight per column of X")},
        {"no weights", [] { return ml_logistic_regression_predict(Fl({}), F(0), Fm({{1}})); }, value_error_text("w needs at least 1 value")},
        {"NaN b before a ragged X", [nan] { return ml_logistic_regression_predict(Fl({1}), F(nan), L({Fl({1}), Fl({1, 2})})); },
         value_error_text("b must be a finite number")},
        {"ragged X", [] { return ml_logistic_regression_predict(Fl({1}), F(0), L({Fl({1}), Fl({1, 2})})); },
         value_error_text("X must be rectangular")},
    });
}

struct PredictReference {
    std::vector<double> w;
    double b;
    Rows X;
    // The three lists run parallel to the rows of X. Classes are held as doubles so that they
    // compare directly with what output_numbers returns.
    std::vector<double> probabilities, classes, logits;
};

// scipy.special.expit of the NumPy logits (reference_values.py).
const PredictReference kPredict[] = {
    {{-2.16, -1.9, -0.09}, 1.0, {{1.6, 1.4, -2.6}, {3.6, 1.0, 2.7}, {2.9, -1.2, 0.0}, {1.5, 1.6, -0.9}}, {0.00752478351502, 0.000133804093971, 0.0481539563868, 0.00549175779792}, {0, 0, 0, 0}, {-4.882, -8.919, -2.984, -5.199}},
    {{-1.4}, -1.44, {{-1.0}, {1.8}, {3.7}, {0.6}}, {0.49000133312, 0.0187065099544, 0.00133165527526, 0.0927929531172}, {0, 0, 0, 0}, {-0.04, -3.96, -6.62, -2.28}},
    {{1.85, -2.02, 2.22}, 1.15, {{3.7, 3.4, 0.0}, {-3.2, -1.9, -0.3}, {0.3, -0.4, -2.0}}, {0.755284834884, 0.168261328097, 0.127083006719}, {1, 0, 0}, {1.127, -1.598, -1.927}},
    {{-1.56}, 1.15, {{3.1}, {-0.3}}, {0.0244588554653, 0.834519120646}, {0, 1}, {-3.686, 1.618}},
};

TEST(LogisticRegressionPredict, AgreesWithTheReference) {
    for (const PredictReference& r : kPredict) {
        const qn::PyResult got = ml_logistic_regression_predict(float_list(r.w), F(r.b), float_rows(r.X));
        // The stored probabilities carry 12 significant digits, so exact equality would fail on
        // the table's own rounding; 1e-10 leaves room for it.
        expect_near_all(output_numbers(got, "probabilities"), r.probabilities, 1e-10, "probabilities");
        EXPECT_EQ(output_numbers(got, "classes"), r.classes);
        expect_near_all(output_numbers(got, "logits"), r.logits, 1e-10, "logits");
    }
}

}  // namespace
}  // namespace dsml

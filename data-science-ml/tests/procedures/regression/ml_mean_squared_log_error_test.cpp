/*
 * Checks ml_mean_squared_log_error, which averages the squared gaps between log(1 + y) of the true
 * and the predicted values and also returns the root of that mean. The small hand-made cases run
 * as closures and compare displayed text, so both the numbers and the wording of a refusal are
 * fixed. The larger table compares numbers within a tolerance instead, because its references
 * carry more digits than the text shows.
 */
#include "procedures/regression.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/reference_close.h"

namespace dsml {
namespace {

using namespace test;

// The root is written out separately and not derived from the mean, so a case can catch a root
// that was taken from an already rounded mean.
std::string msle(const char* m, const char* root) {
    return dict_of(std::string("'msle': ") + m + ", 'rmsle': " + root);
}

TEST(MeanSquaredLogError, ComparesLogsOfOnePlusTheValues) {
    // The one pair (0, 1) can be followed by hand: log 1 - log 2 = -0.693147, its square is
    // 0.480453, and the root gives 0.693147 back. For 1 against 1.0000001 the gap is about 5e-8
    // and the square about 2.5e-15.
    expect_cases({
        {"worked example", [] { return ml_mean_squared_log_error(Fl({3, 5, 2.5, 7}), Fl({2.5, 5, 4, 8})); },
         msle("0.0397301229846", "0.199324165581")},
        {"prices", [] { return ml_mean_squared_log_error(Fl({100, 200}), Fl({110, 150})); },
         msle("0.0453617649511", "0.21298301564")},
        {"equal vectors with zeros", [] { return ml_mean_squared_log_error(Fl({0, 3}), Fl({0, 3})); },
         msle("0.0", "0.0")},
        {"one pair", [] { return ml_mean_squared_log_error(Fl({0}), Fl({1})); },
         msle("0.480453013918", "0.69314718056")},
        // two logarithms rounded near each other keep few digits of their difference (mpmath)
        {"nearly equal values", [] { return ml_mean_squared_log_error(Fl({1}), Fl({1.0000001})); },
         msle("2.49999987792e-15", "4.99999987792e-08")},
        {"nearly equal prices", [] { return ml_mean_squared_log_error(Fl({100, 200}), Fl({100.00001, 200.00002})); },
         msle("9.85185179095e-15", "9.9256494956e-08")},
    });
}

TEST(MeanSquaredLogError, RefusesNegativeValues) {
    const std::string negative = value_error_text("the squared log error needs non-negative values");
    // Two empty lists have equal lengths, so they pass the length rule and are refused for having
    // no values.
    expect_cases({
        {"a negative truth", [] { return ml_mean_squared_log_error(Fl({-3, 5}), Fl({2.5, 5})); }, negative},
        {"a negative prediction", [] { return ml_mean_squared_log_error(Fl({3, 5}), Fl({2.5, -5})); }, negative},
        {"between -1 and 0 too, though log1p is defined there",
         [] { return ml_mean_squared_log_error(Fl({-0.5}), Fl({1})); }, negative},
        {"lengths differ", [] { return ml_mean_squared_log_error(Fl({1}), Fl({1, 2})); },
         value_error_text("y_true and y_pred must have the same length")},
        {"no values", [] { return ml_mean_squared_log_error(Fl({}), Fl({})); },
         value_error_text("y_true needs at least 1 value")},
    });
}

// scikit-learn's mean_squared_log_error and its root (reference_values.py), within 1e-10.
TEST(MeanSquaredLogError, MatchesReference) {
    struct Row {
        // Used only in the failure label; it must be kept in step with the length of the lists by
        // hand.
        int n;
        PyValue y_true, y_pred;
        double msle, rmsle;
    };
    const Row rows[] = {
        {1, Fl({696.7}), Fl({427.1}), 0.2385662072150799, 0.4884323977942904},
        {9, Fl({134.6, 331.4, 590.3, 940.7, 992.6, 241.6, 10.6, 830.6, 926.6}), Fl({458.6, 771.4, 866.2, 609.6, 872.6, 23.9, 271.6, 277.2, 120.6}), 2.558739269910392, 1.5996059733291796},
        {30, Fl({910.7, 30.4, 672.6, 71.3, 360.8, 418.1, 181.4, 521.0, 535.0, 317.0, 737.1, 160.2, 192.5, 354.5, 378.4, 206.3, 918.7, 828.1, 106.9, 369.5, 232.7, 451.1, 276.3, 501.8, 922.6, 382.5, 650.1, 595.6, 752.0, 61.7}), Fl({744.8, 946.3, 603.6, 287.6, 672.4, 712.0, 656.5, 146.9, 973.5, 955.4, 424.6, 593.6, 39.6, 988.6, 818.7, 636.5, 761.1, 188.0, 307.7, 246.4, 596.0, 91.9, 895.6, 462.3, 444.8, 104.7, 684.9, 816.9, 629.6, 242.0}), 1.293770999880246, 1.1374405478442582},
    };
    for (const Row& r : rows)
        expect_close(ml_mean_squared_log_error(r.y_true, r.y_pred), {{"msle", r.msle}, {"rmsle", r.rmsle}},
                     std::to_string(r.n) + " pairs");
}

// Values near 1e-199: the squared log gaps, near 1e-398, have no float; nor has a subnormal
// mean the digits it would show. The mean of squares
// near 1e-150 keeps its digits though each square is near 1e-300.
TEST(MeanSquaredLogError, TinyGaps) {
    // Near 0, log(1 + x) is about x, so the first gap is 1e-199 and the mean is 1e-398 / 2. The
    // expected 5e-324, the smallest positive double, stands for a mean that is not zero but too
    // small to show. The root must not be taken from it: sqrt(5e-324) is about 2.2e-162, while the
    // right root is 7.07e-200.
    expect_cases({
        {"gaps near 1e-199", [] { return ml_mean_squared_log_error(Fl({1e-199, 3e-199}), Fl({2e-199, 3e-199})); },
         "dict {'msle': 5e-324, 'rmsle': 7.07106781187e-200}"},
        {"a subnormal mean near 2e-310", [] { return ml_mean_squared_log_error(Fl({1e-155, 3e-155}), Fl({3e-155, 3e-155})); },
         "dict {'msle': 5e-324, 'rmsle': 1.41421356237e-155}"},
        // Only the predictions are off scale: they are named, not the true values.
        {"a prediction near 1e-160 beside a true 0", [] { return ml_mean_squared_log_error(Fl({0}), Fl({1e-160})); },
         "dict {'msle': 5e-324, 'rmsle': 1e-160}"},
        {"gaps near 1e-150", [] { return ml_mean_squared_log_error(Fl({1e-150, 3e-150}), Fl({3e-150, 3e-150})); },
         msle("2e-300", "1.41421356237e-150")},
    });
}

}  // namespace
}  // namespace dsml

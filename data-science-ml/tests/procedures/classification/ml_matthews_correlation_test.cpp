/*
 * Checks the Matthews correlation from counts passed in the order TP, FP, FN, TN. The cases run
 * from ordinary counts through both extremes and zero to counts so large that rounding matters,
 * then to the refusals.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The first case is (40*45 - 10*5) / sqrt(50*45*55*50) = 1750 / 2487.47 = 0.7035. A numerator of 0
// is a valid result as long as no margin is 0.
TEST(MatthewsCorrelation, FromTheFourCounts) {
    // The coefficient divides by the root of the four margins' product, so one zero margin makes
    // it undefined. The two cases have TP + FP = 0 and FP + TN = 0.
    const std::string empty = value_error_text("the MCC is undefined when a row or column of the confusion matrix is empty");
    expect_cases({
        {"worked example", [] { return ml_matthews_correlation(I(40), I(10), I(5), I(45)); }, "dict {'mcc': 0.703526470681}"},
        {"small counts", [] { return ml_matthews_correlation(I(6), I(1), I(2), I(3)); }, "dict {'mcc': 0.478091443734}"},
        {"always wrong", [] { return ml_matthews_correlation(I(0), I(5), I(5), I(0)); }, "dict {'mcc': -1.0}"},
        {"always right", [] { return ml_matthews_correlation(I(5), I(0), I(0), I(5)); }, "dict {'mcc': 1.0}"},
        {"zero numerator", [] { return ml_matthews_correlation(I(1), I(1), I(1), I(1)); }, "dict {'mcc': 0.0}"},
        // The margins' product exceeds 64 bits and stays exact under the root.
        {"large counts", [] { return ml_matthews_correlation(pow2(40), I(3), I(5), pow2(41)); }, "dict {'mcc': 0.999999999995}"},
        // 2.499999999875000000006e-11: its float, 2.499999999875e-11, would round to ...987.
        {"a root near a 12-digit midpoint", [] { return ml_matthews_correlation(I(10000000000), I(10000000000), I(10000000000), I(10000000001)); },
         "dict {'mcc': 2.49999999988e-11}"},
        {"no predicted positive", [] { return ml_matthews_correlation(I(0), I(0), I(5), I(45)); }, empty},
        {"no actual negative", [] { return ml_matthews_correlation(I(3), I(0), I(2), I(0)); }, empty},
        {"a negative count", [] { return ml_matthews_correlation(I(3), I(0), I(2), I(-1)); },
         value_error_text("TN must be a whole number >= 0")},
    });
}

}  // namespace
}  // namespace dsml

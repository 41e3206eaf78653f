/*
 * Checks the multiclass log loss and its perplexity, the exponential of that loss, for labels that
 * index the columns of a probability matrix. One test covers values, including rounding and
 * overflow at the extremes; the other covers refusals and which of two faults is reported.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The first case picks 0.7, 0.6 and 0.5, so the loss is -ln(0.21) / 3 = 0.5202 and the perplexity
// 0.21^(-1/3) = 1.6824. A 0 is allowed in a column that is not the true class, since its logarithm
// is not needed. In the last case the loss is finite, about 713.8, but the perplexity 1e310
// exceeds the range of a double, so the whole call reports an overflow.
TEST(LogLossMulticlass, MeanNegativeLogOfTheTrueClass) {
    expect_cases({
        {"three classes",
         [] { return ml_log_loss_multiclass(Fl({0, 2, 1}), Fm({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}, {0.25, 0.5, 0.25}})); },
         "dict {'log_loss': 0.520215916088, 'perplexity': 1.68239086574}"},
        // The perplexity 4.0265130975150001...e210 lies 2.7e-17 of itself above a midpoint: the
        // float loss's exponential rounded it down.
        {"a perplexity near a 12-digit midpoint",
         [] { return ml_log_loss_multiclass(Fl({0, 0, 0}), Fm({{8.502453803033555e-100, 1.0}, {1.9544175313862635e-265, 1.0}, {9.218303892663982e-269, 1.0}})); },
         "dict {'log_loss': 484.935770294, 'perplexity': 4.02651309752e+210}"},
        {"two classes", [] { return ml_log_loss_multiclass(Fl({1, 1}), Fm({{0.2, 0.8}, {0.6, 0.4}})); },
         "dict {'log_loss': 0.569717141594, 'perplexity': 1.76776695297}"},
        {"a row sum off by 5e-10 passes",
         [] { return ml_log_loss_multiclass(Fl({0, 1}), Fm({{0.5, 0.5000000005}, {0, 1}})); },
         "dict {'log_loss': 0.34657359028, 'perplexity': 1.41421356237}"},
        {"zeros away from the true class", [] { return ml_log_loss_multiclass(Fl({1}), Fm({{0, 1}})); },
         "dict {'log_loss': 0.0, 'perplexity': 1.0}"},
        {"the perplexity overflows", [] { return ml_log_loss_multiclass(Fl({0}), Fm({{1e-310, 1.0}})); }, "Overflow"},
    });
}

// Samples are checked one after another, not rule by rule over the whole matrix. In the row where
// the earlier sample decides, row 0 sums to 1.1 and label 5 follows in sample 1, and the sum is
// reported.
TEST(LogLossMulticlass, TestsEachSampleInTurn) {
    // A negative label is refused; it does not count back from the last column as a Python index
    // would.
    const std::string label = value_error_text("every label must be a column index of P (0 to K-1)");
    const std::string range = value_error_text("probabilities must lie between 0 and 1");
    // The sum has a tolerance: an error of 5e-10 passes in the test above, and 2e-9 fails here.
    const std::string sum = value_error_text("every row of P must sum to 1");
    const PyValue P = Fm({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}});
    expect_cases({
        {"label K", [&] { return ml_log_loss_multiclass(Fl({0, 3}), P); }, label},
        {"negative label", [&] { return ml_log_loss_multiclass(Fl({-1, 0}), P); }, label},
        {"range before sum",
         [] { return ml_log_loss_multiclass(Fl({0, 2, 1}), Fm({{1.06, 0.2, 0.1}, {0.1, 0.3, 0.6}, {0.25, 0.5, 0.25}})); },
         range},
        {"the earlier sample decides",
         [] { return ml_log_loss_multiclass(Fl({0, 5}), Fm({{0.7, 0.2, 0.2}, {0.1, 0.3, 0.6}})); }, sum},
        {"a row sum off by 2e-9", [] { return ml_log_loss_multiclass(Fl({0}), Fm({{0.5, 0.500000002}})); }, sum},
        {"true class at 0", [] { return ml_log_loss_multiclass(Fl({0}), Fm({{0, 1}})); },
         value_error_text("the probability of the true class must be positive")},
        {"one column", [] { return ml_log_loss_multiclass(Fl({0}), Fm({{1}})); },
         value_error_text("P needs at least 2 columns")},
        {"more labels than rows", [&] { return ml_log_loss_multiclass(Fl({0, 1, 2}), P); },
         value_error_text("y_true and the rows of P must have the same length")},
    });
}

}  // namespace
}  // namespace dsml

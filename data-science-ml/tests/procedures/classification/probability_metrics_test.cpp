/*
 * Pins the exact outcome of multi-class log loss, binary log loss and the expected calibration
 * error on small hand-checkable inputs. Each case pairs a name with a lambda that makes one call
 * and the text its result must give, a rendered dict on success or an error text on refusal.
 * Several inputs break two rules at once, so the expected message also fixes the order in which
 * the checks run.
 */
#include "procedures/classification/probability_metrics.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The loss is the mean of -ln of the probability in each label's column, and the perplexity is its
// exponential. Labels 0, 2, 1 pick 0.7, 0.6 and 0.5, whose product is 0.21: -ln(0.21)/3 = 0.5202,
// and exp of that is 1.6824. In the last case the loss is finite, about 713.8, but its exponential
// exceeds the largest double, so the whole call ends in Overflow.
TEST(LogLossMulticlass, MeanNegativeLogOfTheTrueClass) {
    expect_cases({
        {"three classes",
         [] { return ml_log_loss_multiclass(Fl({0, 2, 1}), Fm({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}, {0.25, 0.5, 0.25}})); },
         "dict {'log_loss': 0.520215916088, 'perplexity': 1.68239086574}"},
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

// A sample must pass its label, range and sum checks before the next one is looked at. In "the
// earlier sample decides" row 0 sums to 1.1 and the second label is 5, and the sum error wins;
// checking all labels up front would change the message. The row 1.06, 0.2, 0.1 breaks both range
// and sum, and range is reported.
TEST(LogLossMulticlass, TestsEachSampleInTurn) {
    const std::string label = value_error_text("every label must be a column index of P (0 to K-1)");
    const std::string range = value_error_text("probabilities must lie between 0 and 1");
    const std::string sum = value_error_text("every row of P must sum to 1");
    // Three columns make 3 the smallest label that is too large, and two rows make three valid
    // labels fail on length alone.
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

// The bits figure is the loss in nats divided by ln 2: 0.2990 / 0.6931 = 0.4314.
TEST(LogLossBinary, CrossEntropyInNatsAndBits) {
    // The bounds are refused even where the loss would be finite: p = 0.0 with label 0 and p = 1.0
    // with label 1 would both cost nothing.
    const std::string open = value_error_text("every probability must lie strictly between 0 and 1");
    expect_cases({
        {"four samples", [] { return ml_log_loss_binary(Fl({1, 0, 1, 1}), Fl({0.9, 0.2, 0.7, 0.6})); },
         "dict {'log_loss': 0.299001158669, 'log_loss_bits': 0.431367488832}"},
        {"three samples", [] { return ml_log_loss_binary(Fl({0, 0, 1}), Fl({0.1, 0.4, 0.8})); },
         "dict {'log_loss': 0.279776563579, 'log_loss_bits': 0.403632260833}"},
        // log(1 - p) would round to 0 here; log1p keeps the loss.
        {"a negative with a tiny p", [] { return ml_log_loss_binary(Fl({0}), Fl({1e-300})); },
         "dict {'log_loss': 1e-300, 'log_loss_bits': 1.44269504089e-300}"},
        {"p 0.0", [] { return ml_log_loss_binary(Fl({1, 0}), Fl({0.5, 0.0})); }, open},
        {"p 1.0", [] { return ml_log_loss_binary(Fl({1}), Fl({1.0})); }, open},
        {"p 1.33", [] { return ml_log_loss_binary(Fl({1}), Fl({1.33})); }, open},
        {"labels first", [] { return ml_log_loss_binary(Fl({2}), Fl({1.33})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"lengths differ", [] { return ml_log_loss_binary(Fl({1, 0}), Fl({0.5})); },
         value_error_text("y_true and p must have the same length")},
    });
}

// A probability x goes to bin floor(x * n_bins), capped at the last bin, so 1.0 with 4 bins joins
// 0.95 in bin 3. Empty bins are not counted.
TEST(ExpectedCalibrationError, BinsTheExactProbabilities) {
    // With five bins 0.36 sits alone in bin 1 with label 0, which gives the largest gap, 0.36.
    const PyValue y8 = Fl({1, 0, 1, 1, 0, 0, 1, 0});
    const PyValue p8 = Fl({0.92, 0.13, 0.67, 0.81, 0.36, 0.08, 0.44, 0.58});
    // Two bins give gaps 0.3 (weight 2/5) and 0.18333 (weight 3/5), so ece = 0.12 + 0.11 = 0.23.
    // In one bin the opposite errors cancel: accuracy 0.6 against mean probability 0.61 leaves
    // 0.01.
    const PyValue y5 = Fl({0, 1, 1, 0, 1});
    const PyValue p5 = Fl({0.15, 0.85, 0.65, 0.45, 0.95});
    expect_cases({
        {"five bins", [&] { return ml_expected_calibration_error(y8, p8, I(5)); },
         "dict {'ece': 0.14875, 'mce': 0.36, 'n_nonempty_bins': 5}"},
        {"two bins", [&] { return ml_expected_calibration_error(y5, p5, I(2)); },
         "dict {'ece': 0.23, 'mce': 0.3, 'n_nonempty_bins': 2}"},
        {"one bin", [&] { return ml_expected_calibration_error(y5, p5, I(1)); },
         "dict {'ece': 0.01, 'mce': 0.01, 'n_nonempty_bins': 1}"},
        {"perfectly calibrated", [] { return ml_expected_calibration_error(Fl({1}), Fl({1.0}), I(10)); },
         "dict {'ece': 0.0, 'mce': 0.0, 'n_nonempty_bins': 1}"},
        // The float 0.6 lies below 0.6, so it shares bin 2 with 0.5; a float product would give 3.
        {"0.6 below its edge", [] { return ml_expected_calibration_error(Fl({1, 0}), Fl({0.6, 0.5}), I(5)); },
         "dict {'ece': 0.05, 'mce': 0.05, 'n_nonempty_bins': 1}"},
        {"0.3 below its edge", [] { return ml_expected_calibration_error(Fl({1, 0}), Fl({0.3, 0.25}), I(10)); },
         "dict {'ece': 0.225, 'mce': 0.225, 'n_nonempty_bins': 1}"},
        {"0.5 on its edge goes up", [] { return ml_expected_calibration_error(Fl({1, 0}), Fl({0.5, 0.4}), I(2)); },
         "dict {'ece': 0.45, 'mce': 0.5, 'n_nonempty_bins': 2}"},
        {"1.0 in the last bin", [] { return ml_expected_calibration_error(Fl({1, 0, 1}), Fl({1.0, 0.0, 0.95}), I(4)); },
         "dict {'ece': 0.0166666666667, 'mce': 0.025, 'n_nonempty_bins': 2}"},
    });
}

// With p = -0.1 and n_bins = 0 both arguments are bad, and the probability message must win.
TEST(ExpectedCalibrationError, RefusesOutOfRangeInput) {
    // Both limits are inclusive, so 0 and 101 are the nearest refused values.
    const std::string bins = value_error_text("n_bins must be between 1 and 100");
    expect_cases({
        {"p above 1", [] { return ml_expected_calibration_error(Fl({1}), Fl({1.2}), I(5)); },
         value_error_text("probabilities must lie between 0 and 1")},
        {"probabilities before n_bins", [] { return ml_expected_calibration_error(Fl({1}), Fl({-0.1}), I(0)); },
         value_error_text("probabilities must lie between 0 and 1")},
        {"n_bins 0", [] { return ml_expected_calibration_error(Fl({1}), Fl({0.5}), I(0)); }, bins},
        {"n_bins 101", [] { return ml_expected_calibration_error(Fl({1}), Fl({0.5}), I(101)); }, bins},
        {"label 2", [] { return ml_expected_calibration_error(Fl({2}), Fl({0.5}), I(5)); },
         value_error_text("every label in y_true must be 0 or 1")},
    });
}

}  // namespace
}  // namespace dsml

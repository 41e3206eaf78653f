/*
 * Checks the calibration error against bins worked out by hand, then its refusals. Each table row
 * gives expect_cases a name, a lambda that makes the call and the text expected of it, either a
 * dict or an error. A bin's gap is the distance between its mean probability and its share of
 * positive labels; ece averages the gaps weighted by bin size, and mce is the largest gap.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// A probability on an inner edge belongs to the upper bin, but 1.0 has no bin above it and stays
// in the last one. With 2 bins, 0.5 and 0.4 part and give gaps 0.5 and 0.4; sharing a bin they
// would give only 0.05.
TEST(ExpectedCalibrationError, BinsTheExactProbabilities) {
    // With five bins the summed differences per bin are 0.21, 0.36, 0.02, 0.33 and 0.27; their
    // total 1.19 over 8 samples is 0.14875. The bin holding only 0.36 sets the mce.
    const PyValue y8 = Fl({1, 0, 1, 1, 0, 0, 1, 0});
    const PyValue p8 = Fl({0.92, 0.13, 0.67, 0.81, 0.36, 0.08, 0.44, 0.58});
    // With two bins, 0.15 and 0.45 give a gap of 0.3 and the other three differ by 0.55 in sum, so
    // ece is (0.6 + 0.55) / 5 = 0.23. In a single bin the differences partly cancel: |3 - 3.05| /
    // 5 = 0.01.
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

// The row with both a negative probability and n_bins 0 fixes the order of the checks: the
// probability is reported first.
TEST(ExpectedCalibrationError, RefusesOutOfRangeInput) {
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

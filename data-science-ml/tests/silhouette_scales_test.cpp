// Silhouettes of points that mix 1e-300 to 1e300 with ordinary numbers, against mpmath at 1500
// digits (the rows come from silhouette_scales_reference.py beside this file). There samples of
// +-1 miss it by about 1e-150: where their floats cancel to a sum of 0, the mean must still show
// its exact value's digits, not 0.0; samples that cancel exactly still give 0.0 with no note.
#include <gtest/gtest.h>

#include "digit_rows.h"

namespace dsml {
namespace {

using namespace test;

#include "silhouette_scales_rows.h"

TEST(SilhouetteScales, MeanOfSamplesThatCancelInFloats) { expect_digit_rows(kSilhouetteCancellingRows); }

TEST(SilhouetteScales, MixedScalesEveryDigit) { expect_digit_rows(kSilhouetteScaledRows); }

}  // namespace
}  // namespace dsml

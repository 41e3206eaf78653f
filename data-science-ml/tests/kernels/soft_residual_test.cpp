// Softmax minus exact targets over many classes where a few entries sit near their targets at
// relative gaps from 10^-2 to 10^-13: the float form proves most entries and the others are
// refined, each to 12 digits. Values from mpmath at 60 digits (the
// logits ((37 i) mod 23) 0.173 - 1.9 to three decimals, each near target p (1 - 10^-g) to 40
// digits).
#include "kernels/soft_residual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qn/py/fraction.h"

namespace dsml::kernels {
namespace {

const double kZ[] = {
    -1.9, 0.522, -1.035, 1.387, -0.17, -1.727, 0.695, -0.862, 1.56, 0.003, -1.554, 0.868, -0.689, 1.733, 0.176,
    -1.381, 1.041, -0.516, 1.906, 0.349, -1.208, 1.214, -0.343, -1.9, 0.522, -1.035, 1.387, -0.17, -1.727, 0.695,
    -0.862, 1.56, 0.003, -1.554, 0.868, -0.689, 1.733, 0.176, -1.381, 1.041};
const char* const kT[] = {
    "1/400", "1/400", "1/400", "0.0566285090184691363797948601587871013515", "1/400", "1/400", "1/400",
    "0.006034861393080874374430616009287863225694", "1/400", "1/400", "1/400",
    "0.0340409048787130368677692860303518698072", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400",
    "0.02025826558195442696167635891713090467779", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400",
    "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400", "1/400",
    "1/400"};
const double kWant[] = {
    -0.00036265824325147955, 0.021584365298178474, 0.002576199680090748, 0.00057200514160069835,
    0.009556005133850594, 4.1013169579076027e-5, 0.026133085565466466, 6.0349217422982974e-8, 0.065503752478286258,
    0.011832975866354052, 0.00052092442988470763, 3.4040904912753942e-11, 0.0046747139062531185,
    0.078347356339958788, 0.014539989192495773, 0.001091474660710233, 0.037970078037161673, 0.0060297741768193865,
    0.093616681638227624, 2.0258265581956453e-15, 0.0017697824913865709, 0.045613504048487234, 0.0076407594028416208,
    -0.00036265824325147955, 0.021584365298178474, 0.002576199680090748, 0.054700514160069835, 0.009556005133850594,
    4.1013169579076027e-5, 0.026133085565466466, 0.0035349217422982974, 0.065503752478286258, 0.011832975866354052,
    0.00052092442988470763, 0.031540904912753942, 0.0046747139062531185, 0.078347356339958788, 0.014539989192495773,
    0.001091474660710233, 0.037970078037161673};

TEST(SoftResidual, EntriesNearTheirTargetsAmongMany) {
    std::vector<mpq_class> targets;
    for (const char* t : kT) targets.push_back(qn::parse_fraction_text(t).value());
    for (unsigned long n : {1ul, 3ul}) {
        const std::vector<double> got = softmax_minus_targets(kZ, targets, n);
        ASSERT_EQ(got.size(), std::size(kWant));
        for (std::size_t k = 0; k < got.size(); ++k) {
            const double want = kWant[k] / double(n);
            EXPECT_LE(std::fabs(got[k] - want), 0x1p-44 * std::fabs(want)) << "entry " << k << ", n = " << n;
        }
    }
}

// Logits far apart leave differences wholly below the normal floats: each is its nearest float
// (in units of 2^-1074, from mpmath at 4,000 bits), 0.0 where it lies below half the least one.
TEST(SoftResidual, DifferencesBelowTheNormalFloatsAreTheirNearestFloats) {
    const double z[] = {0.0, -731.298, -744.5, -2000.0};
    const std::vector<mpq_class> targets = {1, 0, 0, 0};
    const double want[] = {std::ldexp(-509953.0, -1074), std::ldexp(509952.0, -1074), std::ldexp(1.0, -1074), 0.0};
    const std::vector<double> got = softmax_minus_targets(z, targets);
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k], want[k]) << "entry " << k;
        EXPECT_EQ(std::signbit(got[k]), std::signbit(want[k])) << "entry " << k;
    }
}

}  // namespace
}  // namespace dsml::kernels

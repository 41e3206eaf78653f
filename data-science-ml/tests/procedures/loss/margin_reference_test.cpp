// The margin and robust losses against a generated reference table; the rows come from
// margin_reference_values.py beside this file. The exact losses match the fractions' 12-digit
// rounding (scikit-learn agrees to 1e-12); the float ones NumPy and SciPy within 1e-10.
#include "procedures/loss.h"

#include "procedures/procedure_cases.h"
#include "procedures/reference_cases.h"

namespace dsml {
namespace {

using namespace test;

// The row on binary fractions can be followed by hand: the products of label and score are 1, 1,
// 0.75, -0.5 and -0.25, so the shortfalls from 1 are 0, 0, 0.25, 1.5 and 1.25. Their mean is 3 / 5
// = 0.6, the mean of their squares is 3.875 / 5 = 0.775, and only the three non-zero ones count as
// violations. In the last row of "four classes" the scores all tie at 0.3, so each rival costs a
// full 1.
TEST(MarginLossReference, ExactLossesMatchFractions) {
    // The whole printed dict is compared, so a renamed, missing or extra result fails as surely as
    // a wrong digit. For the pinball loss, a prediction that is too low costs alpha per unit and
    // one too high costs 1 - alpha: at 0.9 the misses of -2, 5 and -3 give (0.2 + 4.5 + 0.3) / 3 =
    // 5/3.
    expect_cases({
    {"structured example", [] { return ml_hinge_loss(Fl({1.0, -1.0, 1.0, -1.0}), Fl({2.0, -0.5, 0.3, 0.8})); }, "dict {'hinge': 0.75, 'squared_hinge': 0.995, 'n_violations': 3}"},
    {"mostly separated", [] { return ml_hinge_loss(Fl({1.0, 1.0, -1.0}), Fl({0.9, 1.5, -2.0})); }, "dict {'hinge': 0.0333333333333, 'squared_hinge': 0.00333333333333, 'n_violations': 1}"},
    {"binary fractions exactly on the margin", [] { return ml_hinge_loss(Fl({1.0, -1.0, 1.0, -1.0, 1.0}), Fl({1.0, -1.0, 0.75, 0.5, -0.25})); }, "dict {'hinge': 0.6, 'squared_hinge': 0.775, 'n_violations': 3}"},
    {"tenths", [] { return ml_hinge_loss(Fl({-1.0, 1.0, -1.0, 1.0, 1.0, -1.0}), Fl({0.1, 0.7, -0.3, 1.1, -2.2, 3.3})); }, "dict {'hinge': 1.6, 'squared_hinge': 5.08666666667, 'n_violations': 5}"},
    {"structured example", [] { return ml_multiclass_hinge_loss(Fl({0.0, 1.0, 2.0}), Fm({{1.2, 0.3, -0.5}, {0.4, 0.9, 1.1}, {-0.2, 0.1, 2.0}})); }, "dict {'crammer_singer': 0.433333333333, 'weston_watkins': 0.2}"},
    {"labels out of order", [] { return ml_multiclass_hinge_loss(Fl({2.0, 0.0}), Fm({{0.5, 0.2, 0.4}, {1.0, 1.5, -1.0}})); }, "dict {'crammer_singer': 1.3, 'weston_watkins': 0.566666666667}"},
    {"four classes", [] { return ml_multiclass_hinge_loss(Fl({3.0, 1.0, 0.0, 2.0, 1.0}), Fm({{0.1, 0.2, 0.3, 0.4}, {1.5, -0.5, 0.25, 0.0}, {2.0, 1.0, 1.0, 1.0}, {-1.0, -1.0, -0.9, 3.0}, {0.3, 0.3, 0.3, 0.3}})); }, "dict {'crammer_singer': 1.96, 'weston_watkins': 0.9175}"},
    {"structured example", [] { return ml_quantile_loss(Fl({1.0, 2.0, 3.0}), Fl({0.0, 2.0, 3.0}), F(0.1)); }, "dict {'pinball': 0.0333333333333}"},
    {"exact five thirds", [] { return ml_quantile_loss(Fl({10.0, 20.0, 30.0}), Fl({12.0, 15.0, 33.0}), F(0.9)); }, "dict {'pinball': 1.66666666667}"},
    {"median level", [] { return ml_quantile_loss(Fl({0.5, -1.25, 3.0, 7.5}), Fl({1.0, -1.0, 2.0, 7.5}), F(0.5)); }, "dict {'pinball': 0.21875}"},
    {"low level, tenths", [] { return ml_quantile_loss(Fl({0.1, 0.2, 0.3, 0.4, 0.5}), Fl({0.3, 0.1, 0.3, 0.9, -0.2}), F(0.05)); }, "dict {'pinball': 0.141}"},
    });
}

// smooth_l1 is huber divided by delta, so the two agree only in the row with delta 1 and differ in
// the others. With delta 1.5 and residuals of size 3, 0 and 0.5, the first lies beyond delta and
// costs 1.5 * (3 - 0.75) = 3.375, the last costs 0.5 * 0.25 = 0.125, and the mean is 3.5 / 3 =
// 1.1667; dividing by 1.5 gives 0.7778.
TEST(MarginLossReference, FloatLossesMatchNumpy) {
    // Each expected result is a key with a list of numbers, even for a single value. The distant
    // negative shows the triplet loss cut off at zero: 0 - 5 + 1 is below 0, so the loss is 0.0.
    expect_reference({
    {"structured example", [] { return ml_huber_loss(Fl({3.0, -0.5, 2.0, 7.0}), Fl({2.5, 0.0, 2.0, 8.0}), F(1.0)); }, {{"huber", {0.1875}}, {"smooth_l1", {0.1875}}, {"pseudo_huber", {0.16257038496822118}}}},
    {"one residual beyond delta", [] { return ml_huber_loss(Fl({1.0, 2.0, 3.0}), Fl({4.0, 2.0, 2.5}), F(1.5)); }, {{"huber", {1.1666666666666667}}, {"smooth_l1", {0.7777777777777778}}, {"pseudo_huber", {0.9676203981669372}}}},
    {"small delta", [] { return ml_huber_loss(Fl({0.3, -2.7, 10.0, 4.4}), Fl({0.1, -2.0, 0.0, 4.5}), F(0.2)); }, {{"huber", {0.53125}}, {"smooth_l1", {2.65625}}, {"pseudo_huber", {0.5218230149596322}}}},
    {"large delta", [] { return ml_huber_loss(Fl({100.0, -50.5, 3.25}), Fl({90.0, -48.0, 3.0}), F(25.0)); }, {{"huber", {17.71875}}, {"smooth_l1", {0.70875}}, {"pseudo_huber", {17.098025476885905}}}},
    {"structured example", [] { return ml_triplet_loss(Fl({0.0, 0.0}), Fl({1.0, 1.0}), Fl({2.0, 0.0}), F(1.0)); }, {{"loss", {0.41421356237309515}}, {"d_ap", {1.4142135623730951}}, {"d_an", {2.0}}}},
    {"three coordinates", [] { return ml_triplet_loss(Fl({1.0, 2.0, 3.0}), Fl({1.5, 2.0, 2.0}), Fl({0.0, 3.0, 3.5}), F(0.5)); }, {{"loss", {0.1180339887498949}}, {"d_ap", {1.118033988749895}}, {"d_an", {1.5}}}},
    {"negative far away", [] { return ml_triplet_loss(Fl({0.0}), Fl({0.0}), Fl({5.0}), F(1.0)); }, {{"loss", {0.0}}, {"d_ap", {0.0}}, {"d_an", {5.0}}}},
    {"five coordinates", [] { return ml_triplet_loss(Fl({0.1, -0.2, 0.3, 0.4, -0.5}), Fl({0.2, -0.1, 0.1, 0.5, -0.4}), Fl({0.3, 0.2, -0.3, 0.1, 0.0}), F(0.8)); }, {{"loss", {0.13415941442410517}}, {"d_ap", {0.282842712474619}}, {"d_an", {0.9486832980505139}}}},
    });
}

}  // namespace
}  // namespace dsml

#include <cmath>
#include <string>

#include "dsml/model.h"
#include "procedures/loss.h"
#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

TEST(HuberLoss, TidiedResultsAndRefusals) {
    const std::string positive = value_error_text("delta must be positive");
    expect_cases({
        {"structured example", [] { return ml_huber_loss(Fl({3, -0.5, 2, 7}), Fl({2.5, 0, 2, 8}), F(1)); },
         dict_of("'huber': 0.1875, 'smooth_l1': 0.1875, 'pseudo_huber': 0.162570384968")},
        {"one residual beyond delta", [] { return ml_huber_loss(Fl({1, 2, 3}), Fl({4, 2, 2.5}), F(1.5)); },
         dict_of("'huber': 1.16666666667, 'smooth_l1': 0.777777777778, 'pseudo_huber': 0.967620398167")},
        // |r| = delta is quadratic: delta^2 / 2 either way, exactly.
        {"a residual equal to delta", [] { return ml_huber_loss(Fl({0.75}), Fl({0}), F(0.75)); },
         dict_of("'huber': 0.28125, 'smooth_l1': 0.375, 'pseudo_huber': 0.232995128835")},
        {"exact predictions", [] { return ml_huber_loss(Fl({1, -2}), Fl({1, -2}), F(0.5)); },
         dict_of("'huber': 0.0, 'smooth_l1': 0.0, 'pseudo_huber': 0.0")},
        // Where 1 + x^2 - 1 would lose every digit, the form without the subtraction keeps them.
        {"a tiny residual", [] { return ml_huber_loss(Fl({1e-9}), Fl({0}), F(1)); },
         dict_of("'huber': 5e-19, 'smooth_l1': 5e-19, 'pseudo_huber': 5e-19")},
        // delta^2 overflows: the pseudo-Huber term is r^2 / 2 all the same.
        {"delta 1e307", [] { return ml_huber_loss(Fl({1}), Fl({0}), F(1e307)); },
         dict_of("'huber': 0.5, 'smooth_l1': 5e-308, 'pseudo_huber': 0.5")},
        // smooth_l1 = huber / delta near 5e-309 has no normal float: marked below them, beside
        // the normal Huber losses.
        {"delta 1e308", [] { return ml_huber_loss(Fl({1}), Fl({0}), F(1e308)); },
         dict_of("'huber': 0.5, 'smooth_l1': 5e-324, 'pseudo_huber': 0.5")},
        {"residuals near 1e-160", [] { return ml_huber_loss(Fl({1e-160}), Fl({0}), F(1)); },
         value_error_text("with these inputs, huber comes out at about 1e-321, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero")},
        {"delta 0", [] { return ml_huber_loss(Fl({1}), Fl({0}), F(0)); }, positive},
        {"delta -1", [] { return ml_huber_loss(Fl({1}), Fl({0}), F(-1)); }, positive},
        {"delta infinite", [] { return ml_huber_loss(Fl({1}), Fl({0}), F(INFINITY)); },
         value_error_text("delta must be a finite number")},
        // Both vectors pass their own checks before the lengths, and before delta.
        {"NaN in y_pred, lengths differ", [] { return ml_huber_loss(Fl({1, 2}), Fl({NAN}), F(-1)); },
         value_error_text("every value in y_pred must be a finite number")},
        {"lengths before delta", [] { return ml_huber_loss(Fl({1, 2}), Fl({1}), F(-1)); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

// A tiny delta with a large residual: the exact x^2 = (r / delta)^2 has no float, and the
// pseudo-Huber term is delta (|r| - delta), 1e-290 like the Huber loss.
TEST(HuberLoss, ResidualBeyondFloatsOverDeltaIsRefused) {
    const std::string reply = qn::compute_request_text(
        model_accessor(), R"({"key":"ml_huber_loss","inputs":{"y_true":[1e10],"y_pred":[0],"delta":1e-300}})");
    const std::string want = R"({"outcome":"SOLVED","message":"","value":1e-290,)";
    EXPECT_EQ(reply.substr(0, want.size()), want);
}

// Magnitudes far apart, negative zero, a whole-number delta and one beyond the floats, each
// with the steps its operations take.
TEST(HuberLoss, ExtremeMagnitudesAndTheirSteps) {
    expect_step_cases({
        {"quadratic and linear terms", [] { return ml_huber_loss(Fl({3, -0.5, 2, 7}), Fl({2.5, 0, 2, 8}), F(0.75)); },
         "dict {'huber': 0.1796875, 'smooth_l1': 0.239583333333, 'pseudo_huber': 0.150520432075} in 53 steps"},
        {"a whole delta", [] { return ml_huber_loss(Fl({0.1, -4, 2.5}), Fl({0.3, 1, -0.5}), I(3)); },
         "dict {'huber': 5.00666666667, 'smooth_l1': 1.66888888889, 'pseudo_huber': 4.08025185764} in 43 steps"},
        {"far apart sizes and negative zero",
         [] { return ml_huber_loss(Fl({1e150, 1e-300, -0.0, 5e-324, 2}), Fl({-1e150, 0, 0.0, 0, 2 + 0x1p-51}), F(1e-10)); },
         "dict {'huber': 4e+139, 'smooth_l1': 4e+149, 'pseudo_huber': 4e+139} in 63 steps"},
        // Huber and pseudo-Huber near 2.5e-624 marked below the normal floats; smooth L1 is
        // (|r| - delta / 2) averaged, normal.
        {"a tiny delta", [] { return ml_huber_loss(Fl({1e-300, -3e-310}), Fl({0, 1e-309}), F(5e-324)); },
         "dict {'huber': 5e-324, 'smooth_l1': 5.0000000065e-301, 'pseudo_huber': 5e-324} in 34 steps"},
        // delta^2 has no float: the first term's product refuses.
        {"a whole delta beyond the floats' square", [] { return ml_huber_loss(Fl({1, 2}), Fl({0, 5}), Big(("1" + std::string(200, '0')).c_str())); },
         "Overflow in 14 steps"},
    });
}

}  // namespace
}  // namespace dsml

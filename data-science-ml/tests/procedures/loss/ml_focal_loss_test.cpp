/*
 * Checks the focal loss at extreme logits, at the ends of the range of alpha and on refused input,
 * then against the binary cross-entropy. The second test ties two procedures together, so a change
 * to the loss of either one can make it fail.
 */
#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

TEST(FocalLoss, TidiedResultsAndRefusals) {
    const std::string alpha_range = value_error_text("alpha must lie between 0 and 1");
    // Alpha weights label 1 and 1 - alpha weights label 0, and both outputs are divided by the
    // number of labels. With alpha 0 and two logits of 0, only the second label counts: the loss
    // is ln 2 / 2 = 0.3466 and its gradient 0.5 / 2 = 0.25.
    expect_cases({
        {"a wrong logit of 1000", [] { return ml_focal_loss(Fl({1}), Fl({-1000}), F(2), F(0.25)); },
         dict_of("'loss': 250.0, 'gradient': [-0.25]")},
        // q rounds to 0: no infinity from q^(gamma - 1).
        {"a right logit of 1000, gamma 0.5", [] { return ml_focal_loss(Fl({1}), Fl({1000}), F(0.5), F(0.25)); },
         dict_of("'loss': 0.0, 'gradient': [0.0]")},
        {"z 40 keeps its tiny loss", [] { return ml_focal_loss(Fl({1}), Fl({40}), F(0), F(1)); },
         dict_of("'loss': 4.24835425529e-18, 'gradient': [-4.24835425529e-18]")},
        {"alpha 0 and 1 pass", [] { return ml_focal_loss(Fl({1, 0}), Fl({0, 0}), F(0), F(0)); },
         dict_of("'loss': 0.34657359028, 'gradient': [0.0, 0.25]")},
        {"a label of 2", [] { return ml_focal_loss(Fl({2}), Fl({1}), F(2), F(0.25)); },
         value_error_text("every label in y must be 0 or 1")},
        {"a label of 0.5", [] { return ml_focal_loss(Fl({0.5}), Fl({1}), F(2), F(0.25)); },
         value_error_text("every label in y must be a whole number")},
        {"lengths", [] { return ml_focal_loss(Fl({1, 0}), Fl({1}), F(2), F(0.25)); },
         value_error_text("y and z must have the same length")},
        {"gamma before alpha", [] { return ml_focal_loss(Fl({1}), Fl({1}), F(-1), F(1.5)); },
         value_error_text("gamma must be >= 0")},
        {"alpha 1.5", [] { return ml_focal_loss(Fl({1}), Fl({1}), F(2), F(1.5)); }, alpha_range},
        {"gamma NaN", [] { return ml_focal_loss(Fl({1}), Fl({1}), F(NAN), F(0.5)); },
         value_error_text("gamma must be a finite number")},
    });
}

// gamma 0 and alpha 0.5 give half the binary cross-entropy.
TEST(FocalLoss, GammaZeroIsWeightedCrossEntropy) {
    const double focal =
        qn::to_f64(qn::dict_get(ml_focal_loss(Fl({0, 1}), Fl({1.5, 0.3}), F(0), F(0.5)).value(), S("loss")).value())
            .value();
    const double bce =
        qn::to_f64(qn::dict_get(ml_bce_with_logits(Fl({0, 1}), Fl({1.5, 0.3})).value(), S("loss")).value()).value();
    // Both losses arrive rounded to 12 significant digits, so half of one need not equal the other
    // exactly. Near 1.128 the rounding is at most 5e-12, well within the tolerance once halved.
    EXPECT_NEAR(focal, bce / 2, 1e-11);
}

}  // namespace
}  // namespace dsml

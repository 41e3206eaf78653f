#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

TEST(LabelSmoothingCrossEntropy, TidiedResultsAndRefusals) {
    const std::string range = value_error_text("epsilon must lie in [0, 1)");
    expect_cases({
        // The true-class entry is epsilon (K - 1) / K less the other probability, not p_y - q_y,
        // which rounds to 0.
        {"a saturated true class", [] { return ml_label_smoothing_cross_entropy(Fl({40, 0}), I(0), F(0)); },
         dict_of("'loss': 4.24835425529e-18, 'gradient': [-4.24835425529e-18, 4.24835425529e-18]")},
        // The smoothed target 1 - epsilon + epsilon / K exact: rounded to a float it drops an
        // epsilon of 1e-17 and the gradient changes sign (mpmath, saturation_reference.py).
        {"epsilon 1e-9, a margin of 100", [] { return ml_label_smoothing_cross_entropy(Fl({0, -100}), I(0), F(1e-9)); },
         dict_of("'loss': 5e-08, 'gradient': [5e-10, -5e-10]")},
        {"epsilon 1e-17, a margin of 100", [] { return ml_label_smoothing_cross_entropy(Fl({0, -100}), I(0), F(1e-17)); },
         dict_of("'loss': 5e-16, 'gradient': [5e-18, -5e-18]")},
        // -2e308 has no float, its share 0.05 (-2e308) = -1e307 has.
        {"logits 2e308 apart", [] { return ml_label_smoothing_cross_entropy(Fl({1e308, -1e308}), I(0), F(0.1)); },
         dict_of("'loss': 1e+307, 'gradient': [0.05, -0.05]")},
        {"logits 2e308 apart, no smoothing", [] { return ml_label_smoothing_cross_entropy(Fl({1e308, -1e308}), I(0), F(0)); },
         dict_of("'loss': 0.0, 'gradient': [0.0, 0.0]")},
        {"the true class 2e308 below", [] { return ml_label_smoothing_cross_entropy(Fl({1e308, -1e308}), I(1), F(0)); },
         value_error_text("z is outside the range this computation handles")},
        {"epsilon 1", [] { return ml_label_smoothing_cross_entropy(Fl({1, 2}), I(0), F(1)); }, range},
        {"epsilon negative", [] { return ml_label_smoothing_cross_entropy(Fl({1, 2}), I(0), F(-0.1)); }, range},
        {"epsilon NaN", [] { return ml_label_smoothing_cross_entropy(Fl({1, 2}), I(0), F(NAN)); },
         value_error_text("epsilon must be a finite number")},
        {"y before epsilon", [] { return ml_label_smoothing_cross_entropy(Fl({1, 2}), I(2), F(1)); },
         value_error_text("y must be the index of the true class (0 to K-1)")},
    });
}

// With no smoothing the loss is the plain cross-entropy.
TEST(LabelSmoothingCrossEntropy, EpsilonZeroIsTheCrossEntropy) {
    const PyValue z = Fl({0.5, -1, 3, 0});
    const auto smoothed = ml_label_smoothing_cross_entropy(z, I(2), F(0)).value();
    const auto plain = ml_cross_entropy_logits(z, I(2)).value();
    EXPECT_EQ(result_text(qn::dict_get(smoothed, S("loss")).value()),
              result_text(qn::dict_get(plain, S("loss")).value()));
}

}  // namespace
}  // namespace dsml

#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(CrossEntropyLogits, TidiedResultsAndRefusals) {
    const std::string index = value_error_text("y must be the index of the true class (0 to K-1)");
    expect_cases({
        // The true-class entry is minus the other probability, not p_y - 1 = 0; the loss is
        // log1p(e^-40), not -log of a probability rounded to 1.
        {"a saturated true class", [] { return ml_cross_entropy_logits(Fl({40, 0}), I(0)); },
         dict_of("'loss': 4.24835425529e-18, 'probability': 1.0, 'gradient': [-4.24835425529e-18, 4.24835425529e-18]")},
        {"the true class 2e308 below", [] { return ml_cross_entropy_logits(Fl({1e308, -1e308}), I(1)); },
         value_error_text("z is outside the range this computation handles")},
        // A loss near the largest float is one: its error bound once added the loss to the gap
        // between the logits, twice the loss, past the floats, and refused the request.
        {"the true class 9e307 below", [] { return ml_cross_entropy_logits(Fl({0, 9e307}), I(0)); },
         dict_of("'loss': 9e+307, 'probability': 0.0, 'gradient': [-1.0, 1.0]")},
        {"a logit near 9.1e307 among ordinary ones",
         [] { return ml_cross_entropy_logits(Fl({-2.377633, -2.0147, 9.086026e307, -7.3, -3.505}), I(4)); },
         dict_of("'loss': 9.086026e+307, 'probability': 0.0, 'gradient': [0.0, 0.0, 1.0, 0.0, -1.0]")},
        {"y K", [] { return ml_cross_entropy_logits(Fl({1, 2, 3}), I(3)); }, index},
        {"y -1", [] { return ml_cross_entropy_logits(Fl({1, 2, 3}), I(-1)); }, index},
        {"a whole float is no index", [] { return ml_cross_entropy_logits(Fl({1, 2, 3}), F(1.0)); }, index},
        {"a bool is an index", [] { return ml_cross_entropy_logits(Fl({0, 0}), B(true)); },
         dict_of("'loss': 0.69314718056, 'probability': 0.5, 'gradient': [0.5, -0.5]")},
        {"one logit before y", [] { return ml_cross_entropy_logits(Fl({1}), I(5)); },
         value_error_text("z needs at least 2 values")},
    });
}

}  // namespace
}  // namespace dsml

#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(BceWithLogits, TidiedResultsAndRefusals) {
    expect_cases({
        {"a wrong logit of 1000", [] { return ml_bce_with_logits(Fl({1}), Fl({-1000})); },
         dict_of("'loss': 1000.0, 'gradient': [-1.0]")},
        {"right logits of 1000", [] { return ml_bce_with_logits(Fl({1, 0}), Fl({1000, -1000})); },
         dict_of("'loss': 0.0, 'gradient': [0.0, 0.0]")},
        // Two terms of 1e308 whose sum overflows: the mean from the terms halved first.
        {"wrong logits of 1e308", [] { return ml_bce_with_logits(Fl({1, 0}), Fl({-1e308, 1e308})); },
         dict_of("'loss': 1e+308, 'gradient': [-0.5, 0.5]")},
        {"a target of 2", [] { return ml_bce_with_logits(Fl({2, 0}), Fl({1, 1})); },
         value_error_text("targets y must lie between 0 and 1")},
        {"a negative target", [] { return ml_bce_with_logits(Fl({0.5, -0.5}), Fl({1, 1})); },
         value_error_text("targets y must lie between 0 and 1")},
        {"lengths after both lists", [] { return ml_bce_with_logits(Fl({2, 0}), Fl({1})); },
         value_error_text("y and z must have the same length")},
        {"z not finite", [] { return ml_bce_with_logits(Fl({2}), Fl({NAN})); },
         value_error_text("every value in z must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml

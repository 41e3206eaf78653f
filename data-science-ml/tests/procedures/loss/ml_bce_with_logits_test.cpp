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
        // Soft targets beside their own sigmoid: z (1 - y) and sigma(z) - y from the unrounded
        // sigmoid; z - z y of a rounded z y, or a rounded sigmoid, lost these digits (mpmath,
        // saturation_reference.py).
        {"a target of 0.999999", [] { return ml_bce_with_logits(Fl({0.999999}), Fl({13.815509557963773})); },
         dict_of("'loss': 1.48155100584e-05, 'gradient': [2.87550067188e-17]")},
        {"a target of 0.99999999", [] { return ml_bce_with_logits(Fl({0.99999999}), Fl({18.420680733952366})); },
         dict_of("'loss': 1.94206808315e-07, 'gradient': [5.02476023453e-17]")},
        {"a target of 0.9 at its logit", [] { return ml_bce_with_logits(Fl({0.9}), Fl({2.1972245773362196})); },
         dict_of("'loss': 0.325082973391, 'gradient': [-5.8761254695e-18]")},
        {"targets of 1/2 at logits near 0", [] { return ml_bce_with_logits(Fl({0.5, 0.5}), Fl({1e-20, 1e-8})); },
         dict_of("'loss': 0.69314718056, 'gradient': [1.25e-21, 1.25e-09]")},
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

/*
 * Checks softmax probabilities together with log_sum_exp for logits whose direct exponentials
 * would overflow, and the refusals for vectors that are too short or hold something other than
 * finite numbers.
 */
#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(Softmax, TidiedResultsAndRefusals) {
    // Shifting by the largest logit keeps the exponentials at or below 1. For 1000 and 1001 the
    // shifted values are -1 and 0, so the first probability is e^-1 / (1 + e^-1) = 0.2689 and
    // log_sum_exp is 1001 + ln(1 + e^-1) = 1001.3133. Two equal logits of 5 give 5 + ln 2.
    expect_cases({
        {"huge logits", [] { return ml_softmax(Fl({1000, 1001})); },
         dict_of("'probabilities': [0.26894142137, 0.73105857863], 'log_sum_exp': 1001.31326169")},
        {"equal logits", [] { return ml_softmax(Fl({5, 5})); },
         dict_of("'probabilities': [0.5, 0.5], 'log_sum_exp': 5.69314718056")},
        // -1e308 - 1e308 overflows to -inf, whose exponential is 0.
        {"logits beyond the float range apart", [] { return ml_softmax(Fl({1e308, -1e308})); },
         dict_of("'probabilities': [1.0, 0.0], 'log_sum_exp': 1e+308")},
        {"one logit", [] { return ml_softmax(Fl({1})); }, value_error_text("z needs at least 2 values")},
        {"not finite", [] { return ml_softmax(Fl({1, INFINITY})); },
         value_error_text("every value in z must be a finite number")},
        {"a bool", [] { return ml_softmax(L({B(true), F(1)})); },
         value_error_text("every value in z must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml

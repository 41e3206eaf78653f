/*
 * Checks the count of trainable numbers in a convolution layer, split into weights, biases and
 * their total. Counts are whole numbers of unlimited size, so the tests reach past 64 bits and up
 * to the point where the total no longer fits a float.
 */
#include "procedures/neural_layers.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Builds an integer from decimal text, for values no built-in literal can hold. The digits must
// not start with 0, as mpz_class would then read them as octal, and it throws on text that is not
// a number.
PyValue big(const char* digits) { return qn::int_value(mpz_class(digits)); }

// Weights are out_channels * (in_channels / groups) * kernel_h * kernel_w, and there is one bias
// per output channel when bias is true. Reference 1 gives 44 * (18 / 2) * 1 * 2 = 792 weights and
// 44 biases. In the depthwise case groups equals the channel count, so each output sees one input
// channel: 32 * 1 * 9 = 288.
TEST(ConvParameterCount, CountsWeightsAndBiases) {
    expect_cases({
        {"3 to 64 channels, 3 by 3", [] { return ml_conv_parameter_count(I(3), I(64), I(3), I(3), I(1), B(true)); },
         "dict {'weights': 1728, 'biases': 64, 'total': 1792}"},
        {"depthwise", [] { return ml_conv_parameter_count(I(32), I(32), I(3), I(3), I(32), B(false)); },
         "dict {'weights': 288, 'biases': 0, 'total': 288}"},
        {"10^24 weights, beyond 64 bits",
         [] { return ml_conv_parameter_count(I(1000000), I(1000000), I(1000000), I(1000000), I(1), B(false)); },
         "dict {'weights': 1000000000000000000000000, 'biases': 0, 'total': 1000000000000000000000000}"},
        {"reference 0", [] { return ml_conv_parameter_count(I(15), I(5), I(5), I(4), I(1), B(false)); },
         "dict {'weights': 1500, 'biases': 0, 'total': 1500}"},
        {"reference 1", [] { return ml_conv_parameter_count(I(18), I(44), I(1), I(2), I(2), B(true)); },
         "dict {'weights': 792, 'biases': 44, 'total': 836}"},
        {"reference 2", [] { return ml_conv_parameter_count(I(8), I(28), I(6), I(2), I(1), B(false)); },
         "dict {'weights': 2688, 'biases': 0, 'total': 2688}"},
        {"reference 3", [] { return ml_conv_parameter_count(I(41), I(58), I(6), I(5), I(1), B(true)); },
         "dict {'weights': 71340, 'biases': 58, 'total': 71398}"},
    });
}

TEST(ConvParameterCount, RefusesSizesAndGroupsThatDoNotFit) {
    // The two divisibility cases each break one side only: 3 is not a multiple of 2 while 64 is,
    // and 4 is a multiple of 4 while 6 is not.
    const std::string divisible = value_error_text("in_channels and out_channels must both be divisible by groups");
    // Each size is checked before divisibility, so groups 0 is refused before anything is divided
    // by it. With both kernel_h and groups at 0, kernel_h is the one named.
    expect_cases({
        {"in_channels not divisible", [] { return ml_conv_parameter_count(I(3), I(64), I(3), I(3), I(2), B(true)); },
         divisible},
        {"out_channels not divisible", [] { return ml_conv_parameter_count(I(4), I(6), I(3), I(3), I(4), B(true)); },
         divisible},
        {"the earlier bad size", [] { return ml_conv_parameter_count(I(3), I(64), I(0), I(3), I(0), B(true)); },
         value_error_text("kernel_h must be a whole number >= 1")},
        {"a whole float", [] { return ml_conv_parameter_count(I(3), I(64), I(3), F(3.0), I(1), B(true)); },
         value_error_text("kernel_w must be a whole number >= 1")},
        {"groups 0 never divides", [] { return ml_conv_parameter_count(I(3), I(64), I(3), I(3), I(0), B(true)); },
         value_error_text("groups must be a whole number >= 1")},
        // a count whose float would be infinite could be neither shown nor re-checked
        {"a total beyond the float range",
         [] {
             const PyValue c = big("1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000");
             // Each factor fits a float by itself; it is the weight count c * c * c * c, with
             // groups 1, that does not.
             return ml_conv_parameter_count(c, c, c, c, I(1), B(true));
         },
         value_error_text("the parameter count is too large to show")},
    });
}

}  // namespace
}  // namespace dsml

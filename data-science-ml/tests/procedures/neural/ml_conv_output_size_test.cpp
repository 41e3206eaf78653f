/*
 * Checks the arithmetic for the length of a convolution's output along one axis, without
 * convolving anything. The first two tests call the procedure directly, for results and for
 * refusals; the last goes through the engine, also with a parameter count, to see that large whole
 * numbers keep their digits in the reply.
 */
#include "procedures/neural_layers.h"

#include "procedures/procedure_cases.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"

namespace dsml {
namespace {

using namespace test;

// The effective kernel is dilation * (kernel - 1) + 1 and the output size is floor((n + 2 *
// padding - effective) / stride) + 1. For 224, 7, stride 2, padding 3 that is floor(223 / 2) + 1 =
// 112. In reference 2 the kernel 6 at dilation 2 spans 11, and (265 + 6 - 11) / 2 + 1 = 131.
TEST(ConvOutputSize, FloorsThePaddedSpan) {
    expect_cases({
        {"same padding", [] { return ml_conv_output_size(I(32), I(3), I(1), I(1), I(1)); },
         "dict {'output_size': 32, 'effective_kernel': 3}"},
        {"224, 7, stride 2, padding 3", [] { return ml_conv_output_size(I(224), I(7), I(2), I(3), I(1)); },
         "dict {'output_size': 112, 'effective_kernel': 7}"},
        {"dilation 2", [] { return ml_conv_output_size(I(64), I(3), I(1), I(0), I(2)); },
         "dict {'output_size': 60, 'effective_kernel': 5}"},
        {"31 // 2 + 1", [] { return ml_conv_output_size(I(32), I(3), I(2), I(1), I(1)); },
         "dict {'output_size': 16, 'effective_kernel': 3}"},
        {"a kernel exactly as long as the input", [] { return ml_conv_output_size(I(3), I(3), I(1), I(0), I(1)); },
         "dict {'output_size': 1, 'effective_kernel': 3}"},
        {"reference 0", [] { return ml_conv_output_size(I(25), I(6), I(1), I(1), I(1)); },
         "dict {'output_size': 22, 'effective_kernel': 6}"},
        {"reference 1", [] { return ml_conv_output_size(I(189), I(6), I(1), I(3), I(1)); },
         "dict {'output_size': 190, 'effective_kernel': 6}"},
        {"reference 2", [] { return ml_conv_output_size(I(265), I(6), I(2), I(3), I(2)); },
         "dict {'output_size': 131, 'effective_kernel': 11}"},
        {"reference 3", [] { return ml_conv_output_size(I(57), I(3), I(2), I(3), I(3)); },
         "dict {'output_size': 29, 'effective_kernel': 7}"},
    });
}

// Inputs are checked before the sizes are compared, and n comes first: with all five bad, only n
// is named. A kernel of 5 on an input of 2 leaves a span of -3, which is refused, not floored into
// a size.
TEST(ConvOutputSize, RefusesTheFirstBadInput) {
    expect_cases({
        {"a kernel longer than the input", [] { return ml_conv_output_size(I(2), I(5), I(1), I(0), I(1)); },
         value_error_text("the (dilated) kernel is larger than the padded input")},
        {"stride 0", [] { return ml_conv_output_size(I(32), I(3), I(0), I(1), I(1)); },
         value_error_text("stride must be a whole number >= 1")},
        {"n before the rest", [] { return ml_conv_output_size(I(0), I(0), I(0), I(-1), I(0)); },
         value_error_text("n must be a whole number >= 1")},
        {"padding -1", [] { return ml_conv_output_size(I(32), I(3), I(1), I(-1), I(1)); },
         value_error_text("padding must be a whole number >= 0")},
        {"a whole float dilation", [] { return ml_conv_output_size(I(32), I(3), I(1), I(1), F(1.0)); },
         value_error_text("dilation must be a whole number >= 1")},
    });
}

// The reply's value is the primary output as the values write it: past 2^53 a whole number's
// double would lose its last digits.
TEST(ConvOutputSize, TheReplysValueKeepsEveryDigit) {
    // The expected value is held as text because a double could not tell 9007199254740993, which
    // is 2^53 + 1, from its even neighbour.
    struct Case {
        const char* request;
        // With kernel 3, stride 1 and padding 1 the output size equals n, so the first request
        // returns its own input. The second is 123456789 * 987654321 * 49 weights plus 987654321
        // biases.
        const char* value;
    } cases[] = {
        {R"({"key":"ml_conv_output_size","inputs":{"n":9007199254740993,"kernel":3,"stride":1,"padding":1,"dilation":1}})",
         "9007199254740993"},
        {R"({"key":"ml_conv_parameter_count","inputs":{"in_channels":123456789,"out_channels":987654321,"kernel_h":7,"kernel_w":7,"groups":1,"bias":true}})",
         "5974698925506782502"},
        {R"({"key":"ml_conv_output_size","inputs":{"n":32,"kernel":3,"stride":1,"padding":1,"dilation":1}})", "32"},
    };
    for (const Case& c : cases) {
        const qn::Json reply = qn::parse_json(qn::compute_request_text(model_accessor(), c.request)).value();
        // The request is printed on a mismatch, since the loop gives the cases no names.
        EXPECT_EQ(reply["value"].to_string(), c.value) << c.request;
    }
}

}  // namespace
}  // namespace dsml

/*
 * Pins the parameter counts of a transformer stack and the refusals for bad sizes. The arguments
 * run d_model, n_heads, d_ff, n_layers, and each case pairs a label and a call with the whole
 * expected text. One test works through accepted sizes up to the limits, the other fixes which
 * message wins when a check fails.
 */
#include "procedures/neural_layers.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// With d for d_model and f for d_ff, the expected counts follow 4 * d * d + 4 * d for attention, 2
// * d * f + d + f for feed_forward and 4 * d for layer_norms. For 120 and 1691 that gives 58080,
// 407651 and 480.
TEST(TransformerParameterCount, CountsOneLayerAndTheStack) {
    // Serves both 8 heads and 1 head, since the head count is in none of the formulas; the total
    // is 6 * 3152384.
    const std::string base =
        "dict {'attention': 1050624, 'feed_forward': 2099712, 'layer_norms': 2048, 'per_layer': 3152384, 'total': "
        "18914304}";
    // The largest total, 200 * 805412864, needs more than 32 bits.
    expect_cases({
        {"512, 8, 2048, 6", [] { return ml_transformer_parameter_count(I(512), I(8), I(2048), I(6)); }, base},
        {"heads do not count", [] { return ml_transformer_parameter_count(I(512), I(1), I(2048), I(6)); }, base},
        {"768, 12, 3072, 12", [] { return ml_transformer_parameter_count(I(768), I(12), I(3072), I(12)); },
         "dict {'attention': 2362368, 'feed_forward': 4722432, 'layer_norms': 3072, 'per_layer': 7087872, 'total': "
         "85054464}"},
        {"the largest admitted", [] { return ml_transformer_parameter_count(I(8192), I(1), I(32768), I(200)); },
         "dict {'attention': 268468224, 'feed_forward': 536911872, 'layer_norms': 32768, 'per_layer': 805412864, "
         "'total': 161082572800}"},
        {"reference 0", [] { return ml_transformer_parameter_count(I(135), I(1), I(1154), I(24)); },
         "dict {'attention': 73440, 'feed_forward': 312869, 'layer_norms': 540, 'per_layer': 386849, 'total': 9284376}"},
        {"reference 1", [] { return ml_transformer_parameter_count(I(120), I(4), I(1691), I(47)); },
         "dict {'attention': 58080, 'feed_forward': 407651, 'layer_norms': 480, 'per_layer': 466211, 'total': 21911917}"},
        {"reference 2", [] { return ml_transformer_parameter_count(I(360), I(4), I(2970), I(42)); },
         "dict {'attention': 519840, 'feed_forward': 2141730, 'layer_norms': 1440, 'per_layer': 2663010, 'total': 111846420}"},
        {"reference 3", [] { return ml_transformer_parameter_count(I(94), I(1), I(62), I(33)); },
         "dict {'attention': 35720, 'feed_forward': 11812, 'layer_norms': 376, 'per_layer': 47908, 'total': 1580964}"},
    });
}

TEST(TransformerParameterCount, RefusesSizesHeadsAndLimits) {
    const std::string too_large = value_error_text("d_model must be at most 8192, d_ff at most 32768 and n_layers at most 200");
    const std::string heads = value_error_text("d_model must be divisible by n_heads");
    // 10000 over 3 heads breaks two rules and must report the heads, so divisibility is tested
    // before the limits. The limit cases use head counts that divide d_model, and 0 heads must be
    // caught before the remainder is taken.
    expect_cases({
        {"100 over 8 heads", [] { return ml_transformer_parameter_count(I(100), I(8), I(400), I(2)); }, heads},
        {"heads before limits", [] { return ml_transformer_parameter_count(I(10000), I(3), I(400), I(2)); }, heads},
        {"d_model 9000", [] { return ml_transformer_parameter_count(I(9000), I(8), I(400), I(2)); }, too_large},
        {"d_model 8193", [] { return ml_transformer_parameter_count(I(8193), I(1), I(400), I(2)); }, too_large},
        {"d_ff 32769", [] { return ml_transformer_parameter_count(I(512), I(1), I(32769), I(2)); }, too_large},
        {"201 layers", [] { return ml_transformer_parameter_count(I(512), I(1), I(2048), I(201)); }, too_large},
        {"no heads is no division by zero", [] { return ml_transformer_parameter_count(I(512), I(0), I(2048), I(6)); },
         value_error_text("all sizes must be whole numbers >= 1")},
    });
}

}  // namespace
}  // namespace dsml

/*
 * Checks how the receptive field and the jump of a stack of convolution layers grow from its
 * kernels, strides and dilations. The first test walks through accepted stacks up to the largest
 * field, layer count and jump it can show, the second through the refusals and the order in which
 * they are reported. Both are tables of calls with the text expected of each.
 */
#include "procedures/neural_layers.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// n copies of v.
PyValue repeated(std::size_t n, double v) { return qn::new_list(qn::ValueVec(n, F(v))); }

// The field starts at 1 and each layer adds (kernel - 1) * dilation * jump, where the jump is the
// product of the strides before it. For kernels 7, 3, 3, 3 and strides 2, 2, 1, 1 the field goes
// 7, 11, 19, 27 and the jump ends at 4. A kernel of 1 adds nothing, so the 20-layer cases keep a
// field of 1 while the jump alone grows.
TEST(ReceptiveField, GrowsLayerByLayer) {
    expect_cases({
        {"three 3s", [] { return ml_receptive_field(Fl({3, 3, 3}), Fl({1, 1, 1}), Fl({1, 1, 1})); },
         "dict {'receptive_field': 7, 'jump': 1}"},
        {"a stem of 7 stride 2", [] { return ml_receptive_field(Fl({7, 3, 3, 3}), Fl({2, 2, 1, 1}), Fl({1, 1, 1, 1})); },
         "dict {'receptive_field': 27, 'jump': 4}"},
        {"the last stride still multiplies the jump", [] { return ml_receptive_field(Fl({3, 3}), Fl({2, 2}), Fl({2, 1})); },
         "dict {'receptive_field': 9, 'jump': 4}"},
        {"a field of 20000", [] { return ml_receptive_field(Fl({20000}), Fl({1}), Fl({1})); },
         "dict {'receptive_field': 20000, 'jump': 1}"},
        {"20 layers", [] { return ml_receptive_field(repeated(20, 1), repeated(20, 2), repeated(20, 1)); },
         "dict {'receptive_field': 1, 'jump': 1048576}"},
        {"a jump of 10^300 is still shown", [] { return ml_receptive_field(repeated(20, 1), repeated(20, 1e15), repeated(20, 1)); },
         "dict {'receptive_field': 1, 'jump': 1" + std::string(300, '0') + "}"},
        {"reference 0", [] { return ml_receptive_field(Fl({3, 1, 3, 4, 3, 3}), Fl({1, 1, 1, 2, 1, 1}), Fl({2, 2, 1, 2, 1, 2})); },
         "dict {'receptive_field': 25, 'jump': 2}"},
        {"reference 1", [] { return ml_receptive_field(Fl({5, 1, 2}), Fl({3, 1, 2}), Fl({1, 2, 2})); },
         "dict {'receptive_field': 11, 'jump': 6}"},
        {"reference 2", [] { return ml_receptive_field(Fl({4, 5}), Fl({2, 2}), Fl({1, 1})); },
         "dict {'receptive_field': 12, 'jump': 4}"},
        {"reference 3", [] { return ml_receptive_field(Fl({2, 5}), Fl({1, 3}), Fl({2, 1})); },
         "dict {'receptive_field': 7, 'jump': 3}"},
    });
}

// Several cases break more than one rule to fix which is reported first: a fractional kernel comes
// before unequal lengths, and a stride of 0 before the 21 layers. The bounds are inclusive, as 20
// layers and a field of 20000 pass in the test above.
TEST(ReceptiveField, RefusesStacksItCannotShow) {
    expect_cases({
        {"a field of 20002", [] { return ml_receptive_field(Fl({20002}), Fl({1}), Fl({1})); },
         value_error_text("the receptive field is too large (more than 20000)")},
        {"21 layers", [] { return ml_receptive_field(repeated(21, 1), repeated(21, 1), repeated(21, 1)); },
         value_error_text("at most 20 layers")},
        {"a stride of 0 before the layer count",
         [] { return ml_receptive_field(repeated(21, 1), L({F(0), F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1),
                                                              F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1), F(1)}),
                                        repeated(21, 1)); },
         value_error_text("kernel sizes, strides and dilations must be >= 1")},
        {"lengths 3, 3 and 2", [] { return ml_receptive_field(Fl({3, 3, 3}), Fl({1, 1, 1}), Fl({1, 1})); },
         value_error_text("kernels, strides and dilations need one entry per layer")},
        {"a fractional kernel before any length", [] { return ml_receptive_field(Fl({2.5}), Fl({1, 1}), Fl({1})); },
         value_error_text("every kernel in kernels must be a whole number")},
        // 2^52 per layer: 2^1040 has no finite float
        {"a jump beyond the float range",
         [] { return ml_receptive_field(repeated(20, 1), repeated(20, 4503599627370496.0), repeated(20, 1)); },
         value_error_text("the jump is too large to show")},
    });
}

}  // namespace
}  // namespace dsml

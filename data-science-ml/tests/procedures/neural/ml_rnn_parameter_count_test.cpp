/*
 * Checks the parameter counts of recurrent networks for the three cell kinds, with stacked layers
 * and with one or two directions. Small cases and reference values pin the formula, one case takes
 * the sizes to their upper limits, and the last test covers what lies past them and which error
 * wins when several apply.
 */
#include "procedures/neural_layers.h"

#include "procedures/procedure_cases.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// One direction of a layer holds gates * hidden * (input + hidden + 2) parameters, with 4 gates
// for lstm, 3 for gru and 1 for rnn; the 2 stands for two bias vectors. The lstm case gives 4 *
// 128 * 230 = 117760. Two directions double the count and also the next layer's input: the second
// gru layer has 2 * 3 * 64 * (128 + 64 + 2) = 74496.
TEST(RnnParameterCount, CountsGatesDirectionsAndLayers) {
    expect_cases({
        {"lstm, one layer", [] { return ml_rnn_parameter_count(S("lstm"), I(100), I(128), I(1), B(false)); },
         "dict {'per_layer': [117760], 'total': 117760}"},
        {"bidirectional gru: the second layer reads 128",
         [] { return ml_rnn_parameter_count(S("gru"), I(32), I(64), I(2), B(true)); },
         "dict {'per_layer': [37632, 74496], 'total': 112128}"},
        {"plain rnn", [] { return ml_rnn_parameter_count(S("rnn"), I(10), I(20), I(1), B(false)); },
         "dict {'per_layer': [640], 'total': 640}"},
        {"reference 0", [] { return ml_rnn_parameter_count(S("lstm"), I(111), I(96), I(3), B(false)); },
         "dict {'per_layer': [80256, 74496, 74496], 'total': 229248}"},
        {"reference 1", [] { return ml_rnn_parameter_count(S("gru"), I(28), I(156), I(4), B(true)); },
         "dict {'per_layer': [174096, 439920, 439920, 439920], 'total': 1493856}"},
        {"reference 2", [] { return ml_rnn_parameter_count(S("rnn"), I(107), I(173), I(2), B(false)); },
         "dict {'per_layer': [48786, 60204], 'total': 108990}"},
        {"reference 3", [] { return ml_rnn_parameter_count(S("lstm"), I(89), I(103), I(4), B(true)); },
         "dict {'per_layer': [159856, 256264, 256264, 256264], 'total': 928648}"},
    });
}

// All three sizes sit at their limits. The first layer reads 1000000 inputs, the other 199 read 2
// * 65536 = 131072, so the total is 558648786944 + 199 * 103080263680. These counts are far past
// 32 bits.
TEST(RnnParameterCount, TheLargestAdmittedCountIsExact) {
    const PyValue result = ml_rnn_parameter_count(S("lstm"), I(1000000), I(65536), I(200), B(true)).value();
    const qn::ValueVec& per_layer = qn::py_getitem(result, S("per_layer")).value().list().items;
    // An ASSERT, since a shorter list would make the read of item 199 below run past its end.
    ASSERT_EQ(per_layer.size(), 200u);
    EXPECT_EQ(result_text(per_layer[0]), "int 558648786944");
    EXPECT_EQ(result_text(per_layer[199]), "int 103080263680");
    EXPECT_EQ(result_text(qn::py_getitem(result, S("total")).value()), "int 21071621259264");
}

// Each limit is exceeded by one while the other sizes stay small. Sizes below 1 or not integers
// are reported before the limits and before the cell's name is looked up.
TEST(RnnParameterCount, RefusesSizesPastTheLimits) {
    const std::string limits =
        value_error_text("num_layers must be at most 200, input_size at most 1000000 and hidden_size at most 65536");
    const std::string sizes = value_error_text("sizes must be whole numbers >= 1");
    expect_cases({
        {"201 layers", [] { return ml_rnn_parameter_count(S("lstm"), I(10), I(10), I(201), B(false)); }, limits},
        {"input_size 1000001", [] { return ml_rnn_parameter_count(S("lstm"), I(1000001), I(10), I(1), B(false)); },
         limits},
        {"hidden_size 65537", [] { return ml_rnn_parameter_count(S("lstm"), I(10), I(65537), I(1), B(false)); }, limits},
        {"sizes before limits", [] { return ml_rnn_parameter_count(S("lstm"), I(10), I(0), I(500), B(false)); }, sizes},
        {"a whole float", [] { return ml_rnn_parameter_count(S("gru"), F(10.0), I(10), I(1), B(false)); }, sizes},
        // the cell's choices are declared, so only a direct call meets another text
        {"an unknown cell", [] { return ml_rnn_parameter_count(S("LSTM"), I(10), I(10), I(1), B(false)); },
         qn::py_error_debug(qn::key_error("'LSTM'"))},
        {"bad sizes before a bad cell", [] { return ml_rnn_parameter_count(S("LSTM"), I(0), I(10), I(1), B(false)); },
         sizes},
    });
}

}  // namespace
}  // namespace dsml

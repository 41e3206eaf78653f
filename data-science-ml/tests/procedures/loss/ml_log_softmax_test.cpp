#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(LogSoftmax, TidiedResultsAndRefusals) {
    expect_cases({
        {"underflowing exponentials", [] { return ml_log_softmax(Fl({1000, 0, -1000})); },
         dict_of("'log_probabilities': [0.0, -1000.0, -2000.0], 'log_sum_exp': 1000.0")},
        // -2e308 has no float: refused, never shown as -inf or null.
        {"a log-probability past the floats", [] { return ml_log_softmax(Fl({1e308, -1e308})); },
         value_error_text("z is outside the range this computation handles")},
        {"one just inside", [] { return ml_log_softmax(Fl({1e308, -7e307})); },
         dict_of("'log_probabilities': [0.0, -1.7e+308], 'log_sum_exp': 1e+308")},
        {"one logit", [] { return ml_log_softmax(Fl({1})); }, value_error_text("z needs at least 2 values")},
    });
}

// Through the dispatcher the refusal names z instead of answering a null.
TEST(LogSoftmax, LogProbabilityPastTheFloatsThroughTheDispatcher) {
    EXPECT_EQ(dispatch_refusal("ml_log_softmax", {{"z", qn::TypedInput::vector({1e308, -1e308})}}),
              "z is outside the range this computation handles");
}

}  // namespace
}  // namespace dsml

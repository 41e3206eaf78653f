#include <cmath>

#include <variant>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(LogSoftmax, TidiedResultsAndRefusals) {
    expect_cases({
        {"underflowing exponentials", [] { return ml_log_softmax(Fl({1000, 0, -1000})); },
         dict_of("'log_probabilities': [0.0, -1000.0, -2000.0], 'log_sum_exp': 1000.0")},
        {"an infinite log-probability", [] { return ml_log_softmax(Fl({1e308, -1e308})); },
         dict_of("'log_probabilities': [0.0, -inf], 'log_sum_exp': 1e+308")},
        {"one logit", [] { return ml_log_softmax(Fl({1})); }, value_error_text("z needs at least 2 values")},
    });
}

// Negative infinity is the right log-probability here, so the engine answers it.
TEST(LogSoftmax, InfiniteAnswerThroughTheDispatcher) {
    using qn::NativeOutcome;
    const NativeOutcome outcome = dispatch_quietly("ml_log_softmax", {{"z", qn::TypedInput::vector({1e308, -1e308})}});
    const auto* results = std::get_if<NativeOutcome::Results>(&outcome.v);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->items.at(0).second.to_string(), "[0.0,null]");
    EXPECT_EQ(results->residual, 0.0);
}

}  // namespace
}  // namespace dsml

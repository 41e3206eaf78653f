#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(SoftmaxTemperature, TidiedResultsAndRefusals) {
    const std::string positive = value_error_text("the temperature T must be positive");
    expect_cases({
        // Two probabilities underflow to 0 and add nothing to the entropy.
        {"T 0.001", [] { return ml_softmax_temperature(Fl({1, 2, 3}), F(0.001)); },
         dict_of("'probabilities': [0.0, 0.0, 1.0], 'entropy': 0.0")},
        {"T 1e300", [] { return ml_softmax_temperature(Fl({1, 2, 3}), F(1e300)); },
         dict_of("'probabilities': [0.333333333333, 0.333333333333, 0.333333333333], 'entropy': 1.09861228867")},
        // z / T has no float, (z - max) / T is -inf, whose exponential is 0.
        {"a quotient beyond the floats", [] { return ml_softmax_temperature(Fl({1, 1e10}), F(1e-300)); },
         dict_of("'probabilities': [0.0, 1.0], 'entropy': 0.0")},
        {"T 0", [] { return ml_softmax_temperature(Fl({1, 2}), F(0)); }, positive},
        {"T -1", [] { return ml_softmax_temperature(Fl({1, 2}), F(-1)); }, positive},
        {"T NaN", [] { return ml_softmax_temperature(Fl({1, 2}), F(NAN)); },
         value_error_text("T must be a finite number")},
        {"z before T", [] { return ml_softmax_temperature(Fl({1}), F(-1)); },
         value_error_text("z needs at least 2 values")},
    });
}

}  // namespace
}  // namespace dsml

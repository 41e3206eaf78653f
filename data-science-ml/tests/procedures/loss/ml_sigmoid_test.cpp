/*
 * Checks the sigmoid, its derivative and its logarithm, which come back together in one dict for a
 * single number z. The cases reach the saturated ends, where one output has already rounded to 0
 * or 1 while another still carries information, and the neighbourhood of 0, where the twelfth
 * digit decides the text.
 */
#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(Sigmoid, TidiedResultsAndRefusals) {
    // At z = 40 the sigmoid is 1 - 4.2e-18, which rounds to 1.0, so the derivative and the
    // logarithm cannot be taken from that rounded value. At z = -1000 the sigmoid underflows to
    // 0.0, yet its logarithm is still -1000.0 and not -inf. A bool is refused as a non-number even
    // though it could be read as 1.
    expect_cases({
        {"z 0", [] { return ml_sigmoid(F(0)); },
         dict_of("'sigmoid': 0.5, 'derivative': 0.25, 'log_sigmoid': -0.69314718056")},
        // sigma (1 - sigma) would be 0 here.
        {"z 40", [] { return ml_sigmoid(F(40)); },
         dict_of("'sigmoid': 1.0, 'derivative': 4.24835425529e-18, 'log_sigmoid': -4.24835425529e-18")},
        {"z 1000", [] { return ml_sigmoid(F(1000)); },
         dict_of("'sigmoid': 1.0, 'derivative': 0.0, 'log_sigmoid': 0.0")},
        {"z -1000", [] { return ml_sigmoid(F(-1000)); },
         dict_of("'sigmoid': 0.0, 'derivative': 0.0, 'log_sigmoid': -1000.0")},
        // 0.50000000000249999...: its float lies above the midpoint.
        {"z 1e-11", [] { return ml_sigmoid(F(1e-11)); },
         dict_of("'sigmoid': 0.500000000002, 'derivative': 0.25, 'log_sigmoid': -0.693147180555")},
        {"z -1e-11", [] { return ml_sigmoid(F(-1e-11)); },
         dict_of("'sigmoid': 0.499999999998, 'derivative': 0.25, 'log_sigmoid': -0.693147180565")},
        {"z inf", [] { return ml_sigmoid(F(INFINITY)); }, value_error_text("z must be a finite number")},
        {"z a bool", [] { return ml_sigmoid(B(true)); }, value_error_text("z must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml

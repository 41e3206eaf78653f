/*
 * Checks the mean binary cross-entropy, given in nats and, divided by ln 2, in bits. Ordinary
 * samples come first, then a probability too small for a plain 1 - p, then the refusals.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The four samples give their true labels 0.9, 0.8, 0.7 and 0.6, so the loss is -ln(0.3024) / 4 =
// 0.2990.
TEST(LogLossBinary, CrossEntropyInNatsAndBits) {
    // The interval is open for both labels: p 0.0 with label 0 and p 1.0 with label 1 are refused
    // although their own loss would be 0. A bad label is reported before a bad probability.
    const std::string open = value_error_text("every probability must lie strictly between 0 and 1");
    expect_cases({
        {"four samples", [] { return ml_log_loss_binary(Fl({1, 0, 1, 1}), Fl({0.9, 0.2, 0.7, 0.6})); },
         "dict {'log_loss': 0.299001158669, 'log_loss_bits': 0.431367488832}"},
        {"three samples", [] { return ml_log_loss_binary(Fl({0, 0, 1}), Fl({0.1, 0.4, 0.8})); },
         "dict {'log_loss': 0.279776563579, 'log_loss_bits': 0.403632260833}"},
        // log(1 - p) would round to 0 here; log1p keeps the loss.
        {"a negative with a tiny p", [] { return ml_log_loss_binary(Fl({0}), Fl({1e-300})); },
         "dict {'log_loss': 1e-300, 'log_loss_bits': 1.44269504089e-300}"},
        {"p 0.0", [] { return ml_log_loss_binary(Fl({1, 0}), Fl({0.5, 0.0})); }, open},
        {"p 1.0", [] { return ml_log_loss_binary(Fl({1}), Fl({1.0})); }, open},
        {"p 1.33", [] { return ml_log_loss_binary(Fl({1}), Fl({1.33})); }, open},
        {"labels first", [] { return ml_log_loss_binary(Fl({2}), Fl({1.33})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"lengths differ", [] { return ml_log_loss_binary(Fl({1, 0}), Fl({0.5})); },
         value_error_text("y_true and p must have the same length")},
    });
}

}  // namespace
}  // namespace dsml

/*
 * Pins the binary confusion counts with accuracy and error rate, first by direct calls and then
 * through the dispatcher by procedure name. The direct cases compare printed dicts; the dispatched
 * one inspects the typed outcome, its items and its residual.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// The class 1 is the positive one, and the true labels are the first argument. In the second case
// two of three true 1s are found, and two 0s are called 1, so TP 2, FN 1, FP 2, TN 5 and accuracy
// 7/10. Labels that are all 0 are accepted, as neither rate divides by a class count.
TEST(BinaryConfusionMatrix, CountsAndRates) {
    expect_cases({
        {"first template", [] { return ml_binary_confusion_matrix(Fl({1, 0, 1, 1, 0, 0, 1, 0}), Fl({1, 0, 0, 1, 0, 1, 1, 0})); },
         dict_of("'TP': 3, 'FP': 1, 'FN': 1, 'TN': 3, 'accuracy': 0.75, 'error_rate': 0.25")},
        {"second template",
         [] { return ml_binary_confusion_matrix(Fl({1, 1, 1, 0, 0, 0, 0, 0, 0, 0}), Fl({1, 1, 0, 0, 0, 0, 0, 0, 1, 1})); },
         dict_of("'TP': 2, 'FP': 2, 'FN': 1, 'TN': 5, 'accuracy': 0.7, 'error_rate': 0.3")},
        {"all correct", [] { return ml_binary_confusion_matrix(Fl({0, 0, 0}), Fl({0, 0, 0})); },
         dict_of("'TP': 0, 'FP': 0, 'FN': 0, 'TN': 3, 'accuracy': 1.0, 'error_rate': 0.0")},
        {"a third class", [] { return ml_binary_confusion_matrix(Fl({1, 0, 2}), Fl({1, 0, 1})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"y_pred before lengths", [] { return ml_binary_confusion_matrix(Fl({1, 0, 1}), Fl({-1})); },
         value_error_text("every label in y_pred must be 0 or 1")},
        {"lengths", [] { return ml_binary_confusion_matrix(Fl({1, 0, 1}), Fl({1, 0})); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

// Through the dispatcher: both runs agree, and the items keep their declared order.
TEST(BinaryConfusionMatrix, CheckedThroughTheDispatcher) {
    using qn::NativeOutcome;
    using qn::TypedInput;
    const NativeOutcome matrix = dispatch_quietly("ml_binary_confusion_matrix",
                                                  {{"y_true", TypedInput::vector({1, 0, 1, 1, 0, 0, 1, 0})},
                                                   {"y_pred", TypedInput::vector({1, 0, 0, 1, 0, 1, 1, 0})}});
    const auto* r = std::get_if<NativeOutcome::Results>(&matrix.v);
    // get_if yields null when the outcome holds another alternative, so the test must stop here
    // before r is dereferenced.
    ASSERT_NE(r, nullptr);
    std::string items;
    // Joining the items in sequence makes their order part of the comparison; each one leaves a
    // trailing space, which the expected text includes.
    for (const auto& [name, value] : r->items) items += name + "=" + value.to_string() + " ";
    EXPECT_EQ(items, "TP=3 FP=1 FN=1 TN=3 accuracy=0.75 error_rate=0.25 ");
    EXPECT_EQ(r->residual, 0.0);
}

}  // namespace
}  // namespace dsml

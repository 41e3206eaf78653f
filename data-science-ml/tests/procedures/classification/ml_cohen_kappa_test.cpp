/*
 * Pins Cohen's kappa between two label lists under its three weightings, then its refusals, then
 * one refusal seen through the dispatcher. Case names such as 13/21 carry the exact fraction
 * behind the printed decimal. The direct cases compare result text; the dispatched one reads the
 * message from the error outcome.
 */
#include "procedures/classification.h"

#include <cmath>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Kappa is 1 - observed / expected disagreement, where a pair costs 1, its distance or the squared
// distance. For a and b both misses are one step apart: linear expects 54/64 from the margins and
// observes 2/8, so 1 - 16/54 = 19/27. Quadratic expects 78/64, giving 31/39.
TEST(CohenKappa, WeightsAndClassPositions) {
    const PyValue a = Fl({0, 1, 2, 2, 1, 0, 2, 1});
    const PyValue b = Fl({0, 2, 2, 2, 1, 0, 1, 1});
    // With d, three of ten pairs differ by one step. Unweighted agreement is 0.7 against 0.33 by
    // chance, and (0.7 - 0.33) / 0.67 = 37/67.
    const PyValue c = Fl({1, 2, 3, 3, 2, 1, 3, 2, 1, 1});
    const PyValue d = Fl({1, 2, 3, 2, 2, 1, 3, 3, 2, 1});
    expect_cases({
        {"none: 13/21", [&] { return ml_cohen_kappa(a, b, S("none")); }, dict_of("'kappa': 0.619047619048")},
        {"linear: 19/27", [&] { return ml_cohen_kappa(a, b, S("linear")); }, dict_of("'kappa': 0.703703703704")},
        {"quadratic: 31/39", [&] { return ml_cohen_kappa(a, b, S("quadratic")); }, dict_of("'kappa': 0.794871794872")},
        {"quadratic: 10/13", [&] { return ml_cohen_kappa(c, d, S("quadratic")); }, dict_of("'kappa': 0.769230769231")},
        {"none: 37/67", [&] { return ml_cohen_kappa(c, d, S("none")); }, dict_of("'kappa': 0.55223880597")},
        {"any other option is quadratic", [&] { return ml_cohen_kappa(c, d, S("Quadratic")); },
         dict_of("'kappa': 0.769230769231")},
        {"identical lists", [&] { return ml_cohen_kappa(a, a, S("linear")); }, dict_of("'kappa': 1.0")},
        {"complete disagreement", [] { return ml_cohen_kappa(Fl({0, 0, 1, 1}), Fl({1, 1, 0, 0}), S("none")); },
         dict_of("'kappa': -1.0")},
        {"one class each", [] { return ml_cohen_kappa(Fl({0, 0, 0, 0}), Fl({1, 1, 1, 1}), S("none")); },
         dict_of("'kappa': 0.0")},
        {"chance agreement", [] { return ml_cohen_kappa(Fl({5, 5, 5}), Fl({5, 5, 7}), S("none")); },
         dict_of("'kappa': 0.0")},
        // distances are positions in the sorted classes: 0, 10 and 20 are one step apart
        {"positions", [] { return ml_cohen_kappa(Fl({0, 10, 20}), Fl({20, 10, 0}), S("linear")); },
         dict_of("'kappa': -0.5")},
        {"negative labels first", [] { return ml_cohen_kappa(Fl({-3, 0, 4}), Fl({-3, 4, 4}), S("linear")); },
         dict_of("'kappa': 0.666666666667")},
    });
}

// When both lists hold the same single class, expected disagreement is 0 and kappa would be 0/0.
// One constant class per list is different: labels 0 and 1 make two classes, so that input is
// accepted above with kappa 0.
TEST(CohenKappa, Refusals) {
    expect_cases({
        {"one class", [] { return ml_cohen_kappa(Fl({3, 3}), Fl({3, 3}), S("none")); },
         value_error_text("kappa needs at least two classes")},
        {"empty y1", [] { return ml_cohen_kappa(L({}), Fl({1}), S("none")); },
         value_error_text("y1 needs at least 1 label")},
        {"y1 not finite", [] { return ml_cohen_kappa(Fl({1, NAN}), Fl({1}), S("none")); },
         value_error_text("every label in y1 must be a finite number")},
        // the label checks of both lists come before the lengths
        {"y2 not whole, lengths differ", [] { return ml_cohen_kappa(Fl({0, 1, 2}), Fl({2.5}), S("none")); },
         value_error_text("every label in y2 must be a whole number")},
        {"labels at 2^53", [] { return ml_cohen_kappa(Fl({0, 1}), Fl({0, -9007199254740992.0}), S("none")); },
         value_error_text("every label in y2 must be below 2^53 in magnitude")},
        {"lengths", [] { return ml_cohen_kappa(Fl({0, 1, 2}), Fl({1, 0}), S("none")); },
         value_error_text("y1 and y2 must have the same length")},
    });
}

// Through the dispatcher: a refusal comes back as the procedure's message.
TEST(CohenKappa, RefusalThroughTheDispatcher) {
    using qn::NativeOutcome;
    using qn::TypedInput;
    const NativeOutcome kappa = dispatch_quietly("ml_cohen_kappa", {{"y1", TypedInput::vector({3, 3})},
                                                                     {"y2", TypedInput::vector({3, 3})},
                                                                     {"weights", TypedInput::text("none")}});
    // Selects the error alternative of the outcome; the pointer is null if the call produced
    // results, so the assertion has to come before the message is read.
    const auto* refused = std::get_if<NativeOutcome::Error>(&kappa.v);
    ASSERT_NE(refused, nullptr);
    // The outcome carries the bare message, without the error wrapping that the direct cases build
    // with value_error_text.
    EXPECT_EQ(refused->message, "kappa needs at least two classes");
}

}  // namespace
}  // namespace dsml

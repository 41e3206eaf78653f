/*
 * Checks the triplet margin loss, max(0, d_ap - d_an + margin), where d_ap and d_an are the
 * Euclidean distances from the anchor to the positive and to the negative. The first test calls
 * the procedure directly, and the other two send JSON requests through the engine, so they also
 * cover number parsing and the form of the reply. Much of the table concerns scale: coordinates
 * whose squares overflow or vanish, and distances that differ by less than their own rounding.
 */
#include <cmath>
#include <string>

#include "dsml/model.h"
#include "procedures/loss.h"
#include "procedures/procedure_cases.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

TEST(TripletLoss, TidiedResultsAndRefusals) {
    // In the structured example sqrt(2) - 2 + 1 = 0.4142. The boundary counts as zero loss:
    // distances 5 and 10 with margin 5 give exactly 0.0. For the nearly equal distances the gap of
    // 1.57e-16 is taken from the margin 1e-15, which leaves 8.43e-16. A margin of 1e-320 is a
    // valid input, and its loss is marked as 5e-324 beside the two normal distances instead of the
    // whole result being refused.
    expect_cases({
        {"structured example", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1, 1}), Fl({2, 0}), F(1)); },
         dict_of("'loss': 0.414213562373, 'd_ap': 1.41421356237, 'd_an': 2.0")},
        {"three coordinates", [] { return ml_triplet_loss(Fl({1, 2, 3}), Fl({1.5, 2, 2}), Fl({0, 3, 3.5}), F(0.5)); },
         dict_of("'loss': 0.11803398875, 'd_ap': 1.11803398875, 'd_an': 1.5")},
        // Beyond the margin the loss is the float zero, never an int or -0.0.
        {"negative far away", [] { return ml_triplet_loss(Fl({0}), Fl({0}), Fl({5}), F(1)); },
         dict_of("'loss': 0.0, 'd_ap': 0.0, 'd_an': 5.0")},
        {"margin 0", [] { return ml_triplet_loss(Fl({0}), Fl({1}), Fl({1}), F(0)); },
         dict_of("'loss': 0.0, 'd_ap': 1.0, 'd_an': 1.0")},
        {"distances 5 and 10, margin 5", [] { return ml_triplet_loss(Fl({0, 0}), Fl({3, 4}), Fl({6, 8}), F(5)); },
         dict_of("'loss': 0.0, 'd_ap': 5.0, 'd_an': 10.0")},
        // d_an is sqrt(2) (1 + 2^-53) nearly: the two rounded distances keep none of the gap's
        // 1.57e-16 (mpmath reference).
        {"distances of nearly equal length", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1, 1}), Fl({1, 1.0000000000000002}), F(1e-15)); },
         dict_of("'loss': 8.42990754132e-16, 'd_ap': 1.41421356237, 'd_an': 1.41421356237")},
        {"a loss near 1e-320", [] { return ml_triplet_loss(Fl({0}), Fl({1}), Fl({1}), F(1e-320)); },
         "dict {'loss': 5e-324, 'd_ap': 1.0, 'd_an': 1.0}"},
        {"margin -0.1", [] { return ml_triplet_loss(Fl({0}), Fl({1}), Fl({1}), F(-0.1)); },
         value_error_text("the margin must be >= 0")},
        {"margin NaN", [] { return ml_triplet_loss(Fl({0}), Fl({1}), Fl({1}), F(NAN)); },
         value_error_text("margin must be a finite number")},
        {"empty anchor", [] { return ml_triplet_loss(L({}), Fl({1}), Fl({1}), F(1)); },
         value_error_text("anchor needs at least 1 value")},
        {"lengths 2, 2, 3", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1, 1}), Fl({2, 0, 1}), F(1)); },
         value_error_text("anchor, positive and negative must have the same length")},
        // Every vector is checked before the lengths are compared.
        {"NaN in negative, lengths differ", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1, 1}), Fl({NAN}), F(1)); },
         value_error_text("every value in negative must be a finite number")},
        {"lengths before the margin", [] { return ml_triplet_loss(Fl({0, 0}), Fl({1}), Fl({1}), F(-1)); },
         value_error_text("anchor, positive and negative must have the same length")},
    });
}

// Coordinates whose squares leave the floats: the distances come from the exact values, so a
// difference of 2e154 is answered; only a distance beyond the floats is refused, naming the inputs.
TEST(TripletLoss, HugeCoordinatesAreRefused) {
    // The first two rows lie on either side of the point where a squared difference overflows:
    // (2e154)^2 = 4e308 is past the largest double, about 1.8e308, while (1.2e154)^2 = 1.44e308
    // still fits. In the third the difference itself is 3.4e308, so no distance can be shown.
    struct Case {
        const char* what;
        // Only the members of the inputs object, without its braces, which are added when the
        // request is built.
        const char* inputs;
        // A prefix of the reply. In the solved rows it runs through the comma after the value, so
        // a value with further digits cannot match.
        const char* reply_start;
    } cases[] = {
        {"a difference of 2e154 squares past the float range", R"("anchor":[1e154],"positive":[-1e154],"negative":[0],"margin":0)",
         R"({"outcome":"SOLVED","message":"","value":1e+154,)"},
        {"a difference of 1.2e154 still squares", R"("anchor":[6e153],"positive":[-6e153],"negative":[0],"margin":0)",
         R"({"outcome":"SOLVED","message":"","value":6e+153,)"},
        {"a difference that is itself infinite", R"("anchor":[1.7e308],"positive":[-1.7e308],"negative":[1.7e308],"margin":0)",
         R"({"outcome":"INVALID_INPUT","message":"Triplet margin loss: anchor and positive are outside the range this computation handles.")"},
    };
    for (const Case& c : cases) {
        const std::string request = std::string(R"({"key":"ml_triplet_loss","inputs":{)") + c.inputs + "}}";
        const std::string reply = qn::compute_request_text(model_accessor(), request);
        // Cutting the reply to the length of the expected start leaves the rest of the JSON
        // unchecked. A reply shorter than that start makes the comparison fail and does not throw.
        EXPECT_EQ(reply.substr(0, std::string(c.reply_start).size()), c.reply_start) << c.what;
    }
}

// The structured example scaled by 1e300 and 1e-300 (margin with it): the same loss, scaled,
// not an overflow or distances of 0.0.
TEST(TripletLoss, ScaledEmbeddingsThroughTheEngine) {
    // The scale is exponent text glued to the digits 1 and 2, not a factor: "e300" turns them into
    // 1e300 and 2e300, and an empty scale leaves them as they are. The zeros need no scaling. The
    // margin is a separate argument so that a row can leave it unscaled.
    auto request = [](const std::string& scale, const std::string& margin) {
        return R"({"key":"ml_triplet_loss","inputs":{"anchor":[0, 0],"positive":[1)" + scale + ", 1" + scale + R"(],"negative":[2)" +
               scale + R"(, 0],"margin":)" + margin + "}}";
    };
    // Multiplying the coordinates and the margin by s multiplies the loss and both distances by s,
    // so 0.4142 becomes 4.142e299 at 1e300. With the margin left at 1 the sum is about -5.9e299 +
    // 1, which is negative, and the loss is clipped to 0.0.
    expect_replies({
        {"structured example", request("", "1"), R"(SOLVED [["loss",0.414213562373,""],["d_ap",1.41421356237,""],["d_an",2.0,""]])"},
        {"times 1e300", request("e300", "1e300"),
         R"(SOLVED [["loss",4.14213562373e+299,""],["d_ap",1.41421356237e+300,""],["d_an",2e+300,""]])"},
        {"times 1e300, margin 1", request("e300", "1"), R"(SOLVED [["loss",0.0,""],["d_ap",1.41421356237e+300,""],["d_an",2e+300,""]])"},
        {"times 1e-300", request("e-300", "1e-300"),
         R"(SOLVED [["loss",4.14213562373e-301,""],["d_ap",1.41421356237e-300,""],["d_an",2e-300,""]])"},
    });
}

}  // namespace
}  // namespace dsml

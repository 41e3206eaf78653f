/*
 * Checks how JSON becomes an engine input and how an engine result and a request become JSON text.
 * Parsed numbers go through json_to_input and come back as integer, float or text depending on
 * what holds them; results and requests are compared as serialized strings, so member order and
 * null handling are part of what is pinned. The tests share no state.
 */
#include "qn/engine/compute_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

namespace qn {
namespace {

TEST(ComputeTypes, JsonToInput) {
    // The alternative held by want selects the accessor that must answer. The rows sit on the
    // int64 limits: 9223372036854775807 still fits, one more does not and stays as its digits,
    // while a fraction or exponent makes the number a float even when it is whole.
    struct Case {
        const char* text;
        std::variant<std::int64_t, double, std::string> want;  // a string: kept as typed
    } cases[] = {
        {"5", std::int64_t(5)},
        {"-0", std::int64_t(0)},
        {"5.0", 5.0},
        {"1e3", 1000.0},
        {"9223372036854775807", std::int64_t(9223372036854775807)},
        {"-9223372036854775808", std::int64_t(INT64_MIN)},
        {"9223372036854775808", std::string("9223372036854775808")},
        {"-99999999999999999999999", std::string("-99999999999999999999999")},
        {"1e30", 1e30},
    };
    for (const auto& c : cases) {
        InputValue in = json_to_input(*Json::number_from_text(c.text));
        if (auto* i = std::get_if<std::int64_t>(&c.want)) {
            ASSERT_TRUE(in.as_int()) << c.text;
            EXPECT_EQ(*in.as_int(), *i);
        } else if (auto* t = std::get_if<std::string>(&c.want)) {
            ASSERT_TRUE(in.as_text()) << c.text;
            EXPECT_EQ(*in.as_text(), *t);
        } else {
            ASSERT_TRUE(in.as_float()) << c.text;
            EXPECT_EQ(*in.as_float(), std::get<double>(c.want));
        }
    }
    // 1e400 is beyond the largest double and must arrive as NaN, not infinity. NaN is unequal to
    // itself, so isnan is needed here.
    EXPECT_TRUE(std::isnan(*json_to_input(*Json::number_from_text("1e400")).as_float()));
    // A JSON string of digits stays text and is not turned into the integer 5.
    EXPECT_EQ(*json_to_input(Json("5")).as_text(), "5");
    EXPECT_EQ(*json_to_input(Json(true)).as_json(), Json(true));
    EXPECT_EQ(*json_to_input(Json::array({1, 2})).as_json(), Json::array({1, 2}));
}

TEST(ComputeTypes, ResultJsonMembersAndOrder) {
    EXPECT_EQ(result_to_json(failure_result(kNeedsInput, "m")).to_string(),
              R"({"outcome":"NEEDS_INPUT","message":"m","value":null,"unit":null})");
    EXPECT_EQ(result_to_json(internal_error_result()).to_string(),
              R"({"outcome":"INTERNAL_ERROR","message":"Internal error: this is a defect in the engine, not a property of your question. Please report it with the question.","value":null,"unit":null})");
    EngineResult r;
    r.outcome = "SOLVED";
    // JSON has no infinity, so this value, and the one in si below, must be written as null.
    r.value = INFINITY;
    r.unit = "";
    r.solved_for = "acc";
    r.si = {{"k", 2.0}, {"inf", INFINITY}};
    r.values = {{"acc", Json(0.5), ""}, {"hits", Json::array({1, 0}), ""}};
    r.target = "acc";
    r.phrase = "accuracy";
    r.assumptions = {"a1"};
    r.name = "Top-k";
    r.equation = "method";
    EXPECT_EQ(result_to_json(r).to_string(),
              R"({"outcome":"SOLVED","message":"","value":null,"unit":"","solved_for":"acc","si":[["k",2.0],["inf",null]],"values":[["acc",0.5,""],["hits",[1,0],""]],"target":"acc","phrase":"accuracy","assumptions":["a1"],"name":"Top-k","equation":"method"})");
}

// "value" is the primary result as "values" writes it: a whole number past 2^53 keeps its digits.
TEST(ComputeTypes, ValueIsThePrimaryAsWritten) {
    struct Case {
        Json primary;
        const char* value;
    } cases[] = {
        {parse_json("9007199254740993").value(), "9007199254740993"},
        {parse_json("5974698925506782502").value(), "5974698925506782502"},
        {Json(0.5), "0.5"},
        {Json(std::int64_t(20)), "20"},
    };
    for (const Case& c : cases) {
        EngineResult r;
        r.outcome = "SOLVED";
        // The double cannot hold the first case: 9007199254740993 rounds to 9007199254740992, so
        // writing this field would show the wrong last digit.
        r.value = *c.primary.as_double();
        r.solved_for = "n";
        // The primary item is placed second, so taking the first item instead of matching
        // solved_for would give 1.5.
        r.values = {{"other", Json(1.5), ""}, {"n", c.primary, ""}};
        EXPECT_EQ(result_to_json(r)["value"].to_string(), c.value);
    }
    // Without an item of that name the double is written.
    EngineResult r;
    r.value = 2.5;
    r.solved_for = "n";
    EXPECT_EQ(result_to_json(r)["value"].to_string(), "2.5");
}

TEST(ComputeTypes, RequestIdentity) {
    auto req = [](const char* t) { return parse_json(t).value(); };
    EXPECT_EQ(request_identity_text(req(R"({"key":"k","inputs":{"a":1}})")), R"(["k",{"a":1},null])");
    // The order of the top-level members does not count, but the next check shows that the order
    // inside inputs does.
    EXPECT_EQ(request_identity_text(req(R"({"inputs":{"a":1},"target":"t","key":"k"})")),
              request_identity_text(req(R"({"key":"k","inputs":{"a":1},"target":"t"})")));
    EXPECT_NE(request_identity_text(req(R"({"key":"k","inputs":{"a":1,"b":2}})")),
              request_identity_text(req(R"({"key":"k","inputs":{"b":2,"a":1}})")));
    EXPECT_EQ(request_identity_text(req("[1]")), "[null,null,null]");
}

}  // namespace
}  // namespace qn

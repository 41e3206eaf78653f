/*
 * Puts each question of a table to qn::ask and checks how it was read before what it answered:
 * outcome and capability first, then, for SOLVED rows, the output asked and the inputs. The listed
 * inputs then go straight to qn::compute, so the answer is held to a direct run of the same
 * capability as well as to the hand value.
 */
#include "phrasing_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/form_values.h"
#include "qn/engine/compute.h"

namespace dsml {

namespace {
std::string text_of(const qn::Json& v) { return std::string(v.as_string().value_or("")); }
}  // namespace

void expect_phrasings(std::span<const PhrasingCase> cases) {
    using qn::Json;
    const qn::ModelPack& pack = model_accessor();
    for (const PhrasingCase& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        EXPECT_EQ(text_of(reply["outcome"]), c.outcome) << text_of(reply["message"]);
        EXPECT_EQ(text_of(reply["capability"]), c.capability);
        if (std::string_view(c.outcome) != "SOLVED") continue;
        const Json& answer = reply["answer"];
        EXPECT_EQ(text_of(answer["solved_for"]), c.output);
        const Json inputs = qn::parse_json(c.inputs).value();
        // Equal sizes plus a lookup of each listed symbol rule out an input that was read but is
        // not in the row.
        EXPECT_EQ(reply["inputs"].size(), inputs.size());
        for (const auto& [symbol, value] : inputs.members()) {
            const Json* read = reply["inputs"].find(symbol);
            // A failed ASSERT leaves the whole function, so the later cases of the table are not
            // run.
            ASSERT_NE(read, nullptr) << symbol;
            EXPECT_TRUE(qn::input_values_equal(*read, value, false)) << symbol << ": " << read->to_string();
        }
        qn::InputPairs pairs;
        for (const auto& [name, value] : inputs.members()) pairs.emplace_back(name, qn::json_to_input(value));
        const qn::EngineResult expected = qn::compute(pack, c.capability, pairs);
        ASSERT_EQ(expected.outcome, "SOLVED");
        const auto item = std::find_if(expected.values.begin(), expected.values.end(),
                                       [&](const qn::ResultItem& v) { return v.name == c.output; });
        ASSERT_NE(item, expected.values.end());
        // NaN equals nothing, itself included, so kList is recognised by isnan; the answer must
        // then be null.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(answer["value"].is_null());
            continue;
        }
        ASSERT_TRUE(answer["value"].as_double().has_value());
        EXPECT_EQ(*answer["value"].as_double(), *item->value.as_double());
        EXPECT_NEAR(*answer["value"].as_double(), c.value, 1e-11);
    }
}

}  // namespace dsml

// The dispatch table against the embedded distribution: the same capabilities with the
// same inputs, and every worked example computes to its recorded outcome.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "capability.h"
#include "dsml/model.h"
#include "qn/engine/compute.h"

namespace dsml {
namespace {

TEST(ModelRecord, BuiltOnceWithTheDispatcher) {
    std::vector<const qn::ModelPack*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &model_accessor(); });
    for (auto& t : threads) t.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen.front());
    const qn::ModelPack& record = model_accessor();
    EXPECT_FALSE(record.procedures.empty());
    ASSERT_TRUE(bool(record.native));
    EXPECT_TRUE(std::holds_alternative<qn::NativeOutcome::NoAnswer>(record.native("no_such_capability", {}).v));
}

TEST(ModelData, EveryDispatchedCapabilityIsDeclaredAlike) {
    const qn::ModelPack& record = model_accessor();
    for (const CapabilityRow& row : capability_table()) {
        const qn::Procedure* p = qn::find_procedure(record.procedures, row.id);
        ASSERT_NE(p, nullptr) << row.id << " has no data";
        EXPECT_TRUE(p->native) << row.id;
        std::vector<std::string_view> declared;
        for (const auto& in : p->inputs) declared.push_back(in.symbol);
        EXPECT_EQ(declared, std::vector<std::string_view>(row.inputs.begin(), row.inputs.end())) << row.id;
    }
}

TEST(ModelData, WorkedExamplesComputeToTheirOutcome) {
    const qn::ModelPack& record = model_accessor();
    for (const qn::Json& form : record.forms) {
        const qn::Json* key = form.find("key");
        const qn::Json* outcome = form.find("outcome");
        const qn::Json* inputs = form.find("inputs");
        if (!key || !outcome || !inputs || !find_capability(capability_table(), *key->as_string())) continue;
        qn::InputPairs pairs;
        for (const auto& [name, value] : inputs->members()) pairs.emplace_back(name, qn::json_to_input(value));
        const qn::EngineResult r = qn::compute(record, *key->as_string(), pairs);
        EXPECT_EQ(r.outcome, *outcome->as_string()) << *key->as_string() << ": " << r.message;
    }
}

}  // namespace
}  // namespace dsml

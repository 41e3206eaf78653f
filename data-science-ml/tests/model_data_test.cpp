// The dispatch table against the embedded distribution: the same capabilities with the
// same inputs, and every worked example computes to its recorded outcome.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "capability.h"
#include "capability_tables.h"
#include "dsml/model.h"
#include "qn/embedded/catalog.h"
#include "qn/embedded/model_manifest.h"
#include "qn/engine/compute.h"

namespace dsml {
namespace {

// Eight threads ask for the record at once and must get the same address, which covers a first use
// that races when this test runs alone.
TEST(ModelRecord, BuiltOnceWithTheDispatcher) {
    std::vector<const qn::ModelPack*> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of a vector sized beforehand, so no lock is needed; i
    // is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &model_accessor(); });
    for (auto& t : threads) t.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen.front());
    const qn::ModelPack& record = model_accessor();
    EXPECT_FALSE(record.procedures.empty());
    ASSERT_TRUE(bool(record.native));
    // An unknown key is reported as NoAnswer, a distinct alternative from a computed result.
    EXPECT_TRUE(std::holds_alternative<qn::NativeOutcome::NoAnswer>(record.native("no_such_capability", {}).v));
}

// Goes from table to data; EveryNativeProcedureIsDispatched goes the other way, and together they
// hold the two sets of ids equal.
TEST(ModelData, EveryDispatchedCapabilityIsDeclaredAlike) {
    const qn::ModelPack& record = model_accessor();
    for (const CapabilityRow& row : capability_table()) {
        const qn::Procedure* p = qn::find_procedure(record.procedures, row.id);
        // Fatal, since p is dereferenced below: the first row without data ends the test and later
        // rows are not looked at.
        ASSERT_NE(p, nullptr) << row.id << " has no data";
        EXPECT_TRUE(p->native) << row.id;
        std::vector<std::string_view> declared;
        for (const auto& in : p->inputs) declared.push_back(in.symbol);
        // Vector equality compares order as well as names, so the same inputs listed in another
        // order fail.
        EXPECT_EQ(declared, std::vector<std::string_view>(row.inputs.begin(), row.inputs.end())) << row.id;
    }
}

// The README's opening counts are written by hand: a capability or topic added without them
// changes nothing else.
TEST(ModelData, TheReadmeCountsTheModel) {
    std::ifstream file(DSML_README);
    ASSERT_TRUE(file) << DSML_README;
    std::stringstream text;
    text << file.rdbuf();
    std::smatch m;
    // The matches in m are iterators into this string, so it has to be a named object that lives
    // until the last use of m.
    const std::string readme = text.str();
    ASSERT_TRUE(std::regex_search(readme, m, std::regex(R"((\d+) capabilities in (\d+) topics)")))
        << "the README no longer says \"N capabilities in M topics\" on one line (so that a search finds it)";
    const qn::Json catalog = qn::parse_json(qn::embedded_catalog()).value();
    std::size_t capabilities = 0, topics = 0;
    for (const qn::Json& model : catalog.items()) {
        // The catalog may list other models; only this one's topics and capabilities are counted.
        if (model["id"].as_string() != "data_science_ml") continue;
        for (const qn::Json& topic : model["topics"].items()) {
            ++topics;
            // Capabilities are summed over topics: two topics holding 3 and 5 would need the
            // README to say "8 capabilities in 2 topics".
            capabilities += topic["caps"].size();
        }
    }
    EXPECT_EQ(m[1].str(), std::to_string(capabilities)) << "the capability count in " << DSML_README
                                                        << ": write the model's (the checklist's step 1)";
    EXPECT_EQ(m[2].str(), std::to_string(topics)) << "the topic count in " << DSML_README << ": write the model's";
}

// The README names the capabilities that have no explanation: one added without `explain`
// would make that sentence wrong while every other test passes.
TEST(ModelData, TheReadmeNamesTheCapabilitiesWithoutAnExplanation) {
    std::ifstream file(DSML_README);
    ASSERT_TRUE(file) << DSML_README;
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    std::smatch m;
    // The \s+ parts let the sentence wrap there, and the lazy group leaves out the comma before
    // "which": "but `ml_a` and `ml_b`, which have none" captures "`ml_a` and `ml_b`".
    ASSERT_TRUE(std::regex_search(readme, m, std::regex(R"(every capability but\s+([^)]*?),?\s+which ha(s|ve) none)")))
        << "the README no longer says \"every capability but `a`, `b` and `c`, which have none\"";
    std::set<std::string> named;
    const std::string list = m[1].str();
    // Only backquoted ids that start with ml_ are taken, so commas and "and" between them drop
    // out. The iterator refers to both list and id, which must outlive the loop.
    const std::regex id("`(ml_[a-z0-9_]+)`");
    for (std::sregex_iterator i(list.begin(), list.end(), id), end; i != end; ++i) named.insert((*i)[1].str());
    const qn::Json manifest = qn::parse_json(qn::embedded_model_manifest()).value();
    std::set<std::string> without;
    for (const auto& [key, cap] : manifest["caps"].members())
        if (!manifest["explain"].contains(key)) without.insert(key);
    // Sets make the README's order and repeats irrelevant, and equality catches both a missing
    // name and one left behind after its explanation was added.
    EXPECT_EQ(named, without) << "the capabilities without an explanation (right), as " << DSML_README
                              << " names them in \"every capability but ..., which have none\" (left): name them there, "
                              << "or give the capability its `explain` in resources/model/capabilities/<id>.json";
}

TEST(ModelData, EveryNativeProcedureIsDispatched) {
    for (const qn::Procedure& p : model_accessor().procedures)
        EXPECT_TRUE(find_capability(capability_table(), p.key))
            << missing_from_table(p.key, "data-science-ml/src/capability_list.h",
                                  "it has data but no procedure: add its row",
                                  "build/bin/qn-cli examples | grep '\"" + p.key + "\"' | build/bin/qn-cli compute");
}

// The catalog's triple and the manifest's record name the capability as its procedure does,
// with the same outputs, and the manifest's worked example (texts, as a form sends them) solves.
TEST(ModelData, CatalogManifestAndProcedureAgree) {
    const qn::ModelPack& record = model_accessor();
    const qn::Json catalog = qn::parse_json(qn::embedded_catalog()).value();
    const qn::Json manifest = qn::parse_json(qn::embedded_model_manifest()).value();
    // Id to (name, kind), taken from the three positions of each catalog entry.
    std::map<std::string, std::pair<std::string, std::string>> triples;
    for (const qn::Json& model : catalog.items()) {
        if (model["id"].as_string() != "data_science_ml") continue;
        for (const qn::Json& topic : model["topics"].items())
            for (const qn::Json& cap : topic["caps"].items())
                triples[std::string(*cap[0].as_string())] = {std::string(*cap[1].as_string()),
                                                             std::string(*cap[2].as_string())};
    }
    // With distinct procedure keys, equal sizes plus the lookup of each key below also rule out a
    // catalog entry that has no procedure.
    EXPECT_EQ(triples.size(), record.procedures.size());
    for (const qn::Procedure& p : record.procedures) {
        SCOPED_TRACE(p.key);
        // Checked before the map is indexed, because operator[] would insert an empty pair for a
        // missing key.
        ASSERT_TRUE(triples.contains(p.key));
        EXPECT_EQ(triples[p.key].first, p.name);
        EXPECT_EQ(triples[p.key].second, "procedure");
        const qn::Json& cap = manifest["caps"][p.key];
        ASSERT_TRUE(cap.is_object());
        EXPECT_EQ(cap["name"].as_string(), p.name);
        std::vector<std::string_view> outs, want_outs;
        for (const qn::Json& o : cap["outputs"].items()) outs.push_back(*o["symbol"].as_string());
        for (const auto& o : p.outputs) want_outs.push_back(o.symbol);
        EXPECT_EQ(outs, want_outs);
        qn::InputPairs example;
        // Each example member is an array whose first element is the text sent, so this run goes
        // through the parsing of text inputs.
        for (const auto& [name, pair] : cap["example"].members())
            example.emplace_back(name, qn::InputValue::text(std::string(*pair[0].as_string())));
        // The example has to fill in as many inputs as the procedure declares, so none can be left
        // to a default.
        EXPECT_EQ(example.size(), p.inputs.size());
        const qn::EngineResult r = qn::compute(record, p.key, example);
        EXPECT_EQ(r.outcome, "SOLVED") << r.message;
    }
}

// Unlike the manifest's examples, which must solve, a form may record a refusal as its outcome,
// and the result has to match whatever is recorded.
TEST(ModelData, WorkedExamplesComputeToTheirOutcome) {
    const qn::ModelPack& record = model_accessor();
    for (const qn::Json& form_value : record.forms) {
        const qn::Json* form = &form_value;
        const qn::Json* key = form->find("key");
        const qn::Json* outcome = form->find("outcome");
        const qn::Json* inputs = form->find("inputs");
        // Forms that lack a part or belong to no row of the table are skipped without a failure.
        // The null tests come first so that key is dereferenced only when present.
        if (!key || !outcome || !inputs || !find_capability(capability_table(), *key->as_string())) continue;
        qn::InputPairs pairs;
        for (const auto& [name, value] : inputs->members()) pairs.emplace_back(name, qn::json_to_input(value));
        const qn::EngineResult r = qn::compute(record, *key->as_string(), pairs);
        EXPECT_EQ(r.outcome, *outcome->as_string()) << *key->as_string() << ": " << r.message;
        // A check only proves the reader's slots: its values may be ones the procedure
        // refuses, but never ones it fails on.
        for (const qn::Json& check : (*form)["checks"].items()) {
            // Starts empty and takes nothing from the form's own inputs, so a check has to carry
            // the full set it needs.
            qn::InputPairs varied;
            for (const auto& [name, value] : check["inputs"].members()) varied.emplace_back(name, qn::json_to_input(value));
            const qn::EngineResult rc = qn::compute(record, *key->as_string(), varied);
            EXPECT_TRUE(rc.outcome == "SOLVED" || rc.outcome == "INVALID_INPUT")
                << *key->as_string() << " check " << check["q"].to_string() << ": " << rc.outcome << " " << rc.message;
        }
    }
}

}  // namespace
}  // namespace dsml

// The documents linked into the executable, as the build generated them from resources/model.
#include <gtest/gtest.h>

#include "qn/embedded/catalog.h"
#include "qn/embedded/model_distribution.h"
#include "qn/embedded/model_manifest.h"
#include "qn/json/json.h"

namespace qn {
namespace {

// Duplicate keys are refused, so a key written twice fails the test instead of one value hiding
// the other. A failure is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value; the caller goes on with a default Json.
Json parsed(std::string_view text) {
    auto doc = parse_json(text, JsonReadOptions{.reject_duplicate_keys = true});
    EXPECT_TRUE(doc.ok()) << (doc.ok() ? "" : doc.error().message);
    return doc.ok() ? std::move(doc).value() : Json();
}

// Returns the first match, or null when there is none, so callers assert before they dereference.
// The pointer refers into the list, whose document must outlive it.
const Json* find_by(const Json& list, std::string_view key, std::string_view value) {
    for (const Json& item : list.items())
        if (item[key].as_string() == value) return &item;
    return nullptr;
}

// Follows one capability through the distribution, from its procedure entry to its documented
// question.
TEST(EmbeddedDocuments, DistributionListsTopKAccuracyWithItsInputs) {
    Json dist = parsed(embedded_model_distribution());
    EXPECT_EQ(dist["model"].as_string(), "data_science_ml");
    EXPECT_EQ(dist["distribution"].as_string(), "data-science-ml-qobrin");
    EXPECT_EQ(dist["version"].as_string(), "1.0.3");
    EXPECT_TRUE(dist["relations"].is_array());
    EXPECT_EQ(dist["kinds"]["number"]["unit"].as_string(), "1");

    const Json* topk = find_by(dist["procedures"], "key", "ml_top_k_accuracy");
    ASSERT_NE(topk, nullptr);
    EXPECT_EQ((*topk)["name"].as_string(), "Top-k accuracy");
    EXPECT_EQ((*topk)["primary"].as_string(), "top_k_accuracy");
    EXPECT_EQ((*topk)["native"].as_bool(), true);
    const Json& inputs = (*topk)["inputs"];
    // Fatal on a mismatch, since the lines below index up to 2.
    ASSERT_EQ(inputs.size(), 3u);
    // Compares the whole input as text, with its keys in alphabetical order, so a new key or a
    // reworded meaning in the source has to be repeated here.
    EXPECT_EQ(inputs[0].to_string(),
              R"j({"kind":"number","labels":true,"max_length":500,"meaning":"true class index of each sample (0 to K-1)","min_length":1,"required":true,"symbol":"y_true","type":"vector","whole":true})j");
    EXPECT_EQ(inputs[1]["symbol"].as_string(), "S");
    EXPECT_EQ(inputs[1]["type"].as_string(), "matrix");
    EXPECT_EQ(inputs[2]["symbol"].as_string(), "k");
    EXPECT_EQ(inputs[2]["type"].as_string(), "integer");
    // Compares the number as written, so "1.0" would not match.
    EXPECT_EQ(inputs[2]["min"].number_text(), "1");

    // The key is not part of a form in the sources, whose shape would refuse it; the distribution
    // carries it to tie a form to its procedure. Of several forms with this key the first is
    // tested.
    const Json* form = find_by(dist["forms"], "key", "ml_top_k_accuracy");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ((*form)["outcome"].as_string(), "SOLVED");
    EXPECT_EQ((*form)["inputs"]["k"].number_text(), "2");
}

TEST(EmbeddedDocuments, ManifestAndCatalogCarryTheModel) {
    Json manifest = parsed(embedded_model_manifest());
    EXPECT_EQ(manifest["id"].as_string(), "data_science_ml");
    EXPECT_EQ(manifest["dist"].as_string(), "data-science-ml-qobrin");
    // "caps" is an object keyed by capability id, so no search is needed; "explain" below is keyed
    // the same way.
    const Json& cap = manifest["caps"]["ml_top_k_accuracy"];
    EXPECT_EQ(cap["name"].as_string(), "Top-k accuracy");
    EXPECT_EQ(cap["example"]["k"].to_string(), R"(["2",""])");
    EXPECT_TRUE(manifest["explain"]["ml_top_k_accuracy"]["short"].is_string());

    Json catalog = parsed(embedded_catalog());
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0]["display"].as_string(), "Data Science and Machine Learning");
    const Json* topic = find_by(catalog[0]["topics"], "name", "Classification metrics");
    ASSERT_NE(topic, nullptr);
    // The topic lists its capabilities in catalog order: top-k accuracy comes last.
    const Json& caps = (*topic)["caps"];
    // Guards the index below: size() - 1 on an empty list would wrap round to a huge number.
    ASSERT_FALSE(caps.empty());
    EXPECT_EQ(caps[caps.size() - 1].to_string(), R"(["ml_top_k_accuracy","Top-k accuracy","procedure"])")
        << "the last of \"Classification metrics\" in resources/model/model.json: a capability listed after it there "
           "makes this line name the new last one";
}

}  // namespace
}  // namespace qn

/*
 * Checks the manifest that holds the names, formulas and explanations of the model's capabilities,
 * first as embedded in the program and then through small JSON texts given to the reader. The
 * embedded one is reached by model id through a shared pointer value and is held against the
 * catalogue's count. The reader gives either a manifest or an error text, and the later tests fix
 * which omissions fall back to defaults and which make the whole text fail.
 */
#include "data/manifest.h"

#include <thread>

#include <gtest/gtest.h>

#include "data/catalog.h"

namespace desk {
namespace {

// cap is pasted in unquoted as the value of the key "k", so it has to be JSON text itself. This
// lets a case vary one capability inside an otherwise complete manifest.
std::string manifest_with_cap(const std::string& cap) {
    return R"({"id":"m","dist":"d","display":"M","version":"1","caps":{"k":)" + cap + R"(},"explain":{}})";
}

TEST(Manifest, EmbeddedManifest) {
    const ModelManifest* m = model_manifest("data_science_ml");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->id, "data_science_ml");
    EXPECT_EQ(m->display, "Data Science and Machine Learning");
    EXPECT_EQ(m->caps.size(), capability_count(catalog_index()));
    // Each explanation must belong to a capability. The reverse is not required: a key without an
    // explanation gives a null pointer, as checked below.
    for (const auto& [key, explain] : m->explain) EXPECT_NE(cap_data(*m, key), nullptr) << key;
    const CapData* fbeta = cap_data(*m, "ml_fbeta_score");
    ASSERT_NE(fbeta, nullptr);
    EXPECT_EQ(fbeta->name, "F-beta score");
    EXPECT_EQ(fbeta->kind, "procedure");
    EXPECT_FALSE(fbeta->target.has_value());
    EXPECT_TRUE(fbeta->math.has_value());
    EXPECT_EQ(capability_explain(*m, "ml_balanced_class_weights"), nullptr);
    const Explain* explained = capability_explain(*m, "ml_fbeta_score");
    ASSERT_NE(explained, nullptr);
    EXPECT_TRUE(explained->short_text && explained->standard);
    EXPECT_EQ(model_manifest("other_model"), nullptr);
}

// Equal addresses mean that both callers got the same object and not a copy each. The pointers are
// compared only after both joins, which order the threads' writes before the read.
TEST(Manifest, TwoThreadsShareOneRead) {
    const ModelManifest* a = nullptr;
    const ModelManifest* b = nullptr;
    std::thread t1([&] { a = model_manifest("data_science_ml"); });
    std::thread t2([&] { b = model_manifest("data_science_ml"); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
}

TEST(Manifest, TextsThatDoNotReadGiveNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // A style has to be a whole number from 0 to 255, so 256, -1 and 1.5 each fail, the last as a
    // wrong type and not as a wrong value. A kind may be left out but may not be null. One bad
    // capability fails the whole manifest.
    const Case cases[] = {
        {"trailing comma", R"({"id":"m","display":"M","caps":{},})", "trailing comma"},
        {"capability without name", manifest_with_cap(R"({"kind":"procedure"})"), "missing field `name`"},
        {"display twice", R"({"id":"m","display":"M","display":"N","caps":{}})", "duplicate field `display`"},
        {"style 256", manifest_with_cap(R"({"name":"n","eq":[["x",256]]})"), "invalid value: integer `256`, expected u8"},
        {"style -1", manifest_with_cap(R"({"name":"n","eq":[["x",-1]]})"), "invalid value: integer `-1`, expected u8"},
        {"style 1.5", manifest_with_cap(R"({"name":"n","eq":[["x",1.5]]})"),
         "invalid type: floating point `1.5`, expected u8"},
        {"run of three", manifest_with_cap(R"({"name":"n","eq":[["x",1,2]]})"), "trailing characters"},
        {"run of one", manifest_with_cap(R"({"name":"n","eq":[["x"]]})"), "invalid length 1, expected a tuple of size 2"},
        {"empty array record", manifest_with_cap("[]"), "invalid length 0, expected struct CapData with 11 elements"},
        {"caps not a map", R"({"id":"m","display":"M","caps":[]})", "invalid type: sequence, expected a map"},
        {"null kind", manifest_with_cap(R"({"name":"n","kind":null})"), "invalid type: null, expected a string"},
        {"output not a record", manifest_with_cap(R"({"name":"n","outputs":[3]})"),
         "invalid type: integer `3`, expected struct Output"},
        {"missing caps", R"({"id":"m","display":"M"})", "missing field `caps`"},
    };
    for (const Case& c : cases) {
        ManifestRead read = read_manifest(c.text);
        EXPECT_FALSE(read.manifest.has_value()) << c.name;
        // The message is searched for anywhere in the error, since the reader may add a position
        // to it.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    }
}

// Only the id, display, caps and each capability's name are given here; the rest must come out
// empty or unset and not as an error.
TEST(Manifest, RecordsAndDefaults) {
    ManifestRead bare = read_manifest(R"({"id":"m","display":"M","caps":{"k":{"name":"n"}}})");
    ASSERT_TRUE(bare.manifest) << bare.error;
    EXPECT_EQ(bare.manifest->dist, "");
    EXPECT_EQ(bare.manifest->version, "");
    EXPECT_TRUE(bare.manifest->explain.empty());
    const CapData& k = bare.manifest->caps.at("k");
    EXPECT_EQ(k.kind, "");
    EXPECT_EQ(k.purpose, "");
    EXPECT_EQ(k.question, "");
    EXPECT_TRUE(k.eq.empty() && k.conditions.empty() && k.cond_math.empty() && k.outputs.empty());
    EXPECT_FALSE(k.math.has_value());
    EXPECT_FALSE(k.target.has_value());
    EXPECT_TRUE(k.example.empty());

    // Covers the looser side of the reader: a null tree counts as no tree, a condition may be a
    // number, and an output may be an object without a meaning or an array. A repeated key inside
    // example is allowed, whereas a repeated record field such as display is an error.
    ManifestRead full = read_manifest(manifest_with_cap(
        R"({"name":"n","eq":[["a",0],["b",3]],"math":null,"conditions":["c1","c2",4],"cond_math":[null],)"
        R"("outputs":[{"symbol":"s"},["t","meaning"]],"target":"x",)"
        R"("example":{"x":["1",""],"y":["2","m"],"x":["3","cm"]},"field":{"skipped":[1]}})"));
    ASSERT_TRUE(full.manifest) << full.error;
    const CapData& c = full.manifest->caps.at("k");
    ASSERT_EQ(c.eq.size(), 2u);
    EXPECT_EQ(c.eq[1].style, 3);
    EXPECT_FALSE(c.math.has_value());
    EXPECT_EQ(c.conditions.size(), 3u);
    ASSERT_EQ(c.cond_math.size(), 1u);  // the other conditions have no tree
    EXPECT_FALSE(c.cond_math[0].has_value());
    ASSERT_EQ(c.outputs.size(), 2u);
    EXPECT_EQ(c.outputs[0].meaning, "");
    EXPECT_EQ(c.outputs[1].meaning, "meaning");
    EXPECT_EQ(c.target, "x");
    EXPECT_EQ(c.example.at("x"), std::make_pair(std::string("3"), std::string("cm")));  // the later pair
    EXPECT_EQ(c.example.at("y").second, "m");

    // An explanation also reads from an object or an array, and the array may stop after its first
    // element, the short text.
    ManifestRead explain = read_manifest(
        R"({"id":"m","display":"M","caps":{},"explain":{"k":{"short":null,"standard":"s"},"j":["only short"]}})");
    ASSERT_TRUE(explain.manifest) << explain.error;
    EXPECT_FALSE(explain.manifest->explain.at("k").short_text.has_value());
    EXPECT_EQ(explain.manifest->explain.at("k").standard, "s");
    EXPECT_EQ(explain.manifest->explain.at("j").short_text, "only short");
}

}  // namespace
}  // namespace desk

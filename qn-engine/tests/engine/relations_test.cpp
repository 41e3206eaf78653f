/*
 * Checks how load_pack turns the relations of a JSON pack into Relation values, and which error it
 * gives when it refuses one. Cases write little more than the members they test: relation_json
 * fills in the rest, load_with wraps the relation in a small pack, and load_error or load_one
 * hands back the message or the loaded relation. The last test loads the embedded fixture model
 * instead and looks entries up by key.
 */
#include "qn/engine/relation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fixture_packs.h"
#include "qn/embedded/formula_model.h"
#include "qn/engine/model_pack.h"

namespace qn {
namespace {

// A relation object of the given members, completed with the required ones it lacks.
std::string relation_json(const std::string& members) {
    // The members come without outer braces, which are added here. A member the case has set is
    // kept, even one of the wrong type, since only absent keys are filled in.
    Json o = parse_json("{" + members + "}").value();
    for (const char* key : {"symbols", "forms"})
        if (!o.contains(key)) o.set(key, Json::object());
    for (const char* key : {"residual_terms", "residual_bounded"})
        if (!o.contains(key)) o.set(key, Json::array());
    return o.to_string();
}

Result<ModelPack, std::string> load_with(const std::string& relation) {
    return load_pack(R"({"kinds": {}, "relations": [)" + relation + "]}");
}

// A relation that loads gives the text "(loaded)", so a case that should have failed appears as an
// ordinary mismatch of messages.
std::string load_error(const std::string& relation) {
    auto r = load_with(relation);
    return r.ok() ? std::string("(loaded)") : r.error();
}

Relation load_one(const std::string& relation) {
    auto r = load_with(relation);
    if (!r) ADD_FAILURE() << r.error();
    // The pack built by load_with holds a single relation, so index 0 is the one under test.
    return r.value().relations.at(0);
}

TEST(Relations, LoadFailures) {
    // An unfinished text that stops right after "default":. Each case adds the default object and
    // then closes x and symbols; relation_json supplies the outermost braces. The key k is what
    // appears in "k: bad default".
    const std::string sym = R"("key": "k", "order": ["x"], "symbols": {"x": {"default": )";
    struct Case {
        std::string relation;
        const char* error;
    } cases[] = {
        {"{}", "no symbols"},
        {R"({"symbols": []})", "no symbols"},
        {R"({"symbols": {}})", "no forms"},
        {R"({"symbols": {}, "forms": {"x": {}}})", "bad forms"},
        {R"({"symbols": {}, "forms": {"x": [{"form": {"n": 1}, "terms": []}]}})", "expected a list"},
        {R"({"symbols": {}, "forms": {"x": [{"terms": [], "bounded_terms": []}]}})",
         "an expression node must be an object"},
        {R"({"symbols": {}, "forms": {"x": [{"form": {"n": 1}, "terms": [], "bounded_terms": [],
             "variants": [{"f": "Sin", "a": [{"n": 1}]}]}]}})",
         "unsupported function Sin"},
        {R"({"symbols": {}, "forms": {}, "residual_bounded": []})", "expected a list"},
        {R"({"symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": {}})", "expected a list"},
        {R"({"symbols": {}, "forms": {}, "residual_terms": [{"s": 3}], "residual_bounded": []})", "bad symbol"},
        {sym + R"({"value": ""}}})", "cannot parse float from empty string"},
        {sym + R"({"value": "  "}}})", "cannot parse float from empty string"},
        {sym + R"({"value": "abc"}}})", "invalid float literal"},
        {sym + R"({"value": true}}})", "k: bad default"},
        {sym + R"({"unit": "m"}}})", "k: bad default"},
        {R"("order": ["x", "y"], "symbols": {"x": {}})", "no entry found for key"},
    };
    for (const auto& c : cases) {
        // A text that starts with a brace is a whole relation and is loaded as it stands, so that
        // its missing members stay missing. The others are completed first, which leaves the
        // default or the order as the one thing wrong with them.
        std::string relation = c.relation.front() == '{' ? c.relation : relation_json(c.relation);
        EXPECT_EQ(load_error(relation), c.error) << relation;
    }
}

TEST(Relations, SymbolsAndDefaults) {
    // The order list decides both which symbols are kept and their sequence, so b comes first here
    // although a is written first.
    Relation r = load_one(relation_json(R"("key": "k", "order": ["b", "a"], "symbols": {
        "a": {"kind": "length", "role": "", "default": {"value": " 2.5 ", "unit": "km", "unless": ["x", 3]}},
        "b": {"kind": "time", "role": "initial", "sign": "positive", "desc": "start",
              "default": {"value": 1e999, "assumption": "at rest"}},
        "c": {"kind": "mass", "default": 3}})"));
    ASSERT_EQ(r.symbols.size(), 2u);  // c is not in the order
    const RelationSymbol& b = r.symbols[0];
    EXPECT_EQ(b.name, "b");
    EXPECT_EQ(b.role, "initial");
    EXPECT_EQ(b.sign, "positive");
    EXPECT_EQ(b.desc, "start");
    ASSERT_TRUE(b.default_);
    EXPECT_EQ(b.default_->value, 0.0);  // a number beyond the double range
    EXPECT_EQ(b.default_->assumption, "at rest");
    const RelationSymbol& a = r.symbols[1];
    // An empty role becomes "plain" and an absent sign becomes "any". The default's value may be a
    // string with spaces around it, and the number 3 in unless is dropped because only strings are
    // kept.
    EXPECT_EQ(a.role, "plain");
    EXPECT_EQ(a.sign, "any");
    ASSERT_TRUE(a.default_);
    EXPECT_EQ(a.default_->value, 2.5);
    EXPECT_EQ(a.default_->unit, "km");
    EXPECT_FALSE(a.default_->assumption);
    EXPECT_EQ(a.default_->unless, std::vector<std::string>{"x"});

    Relation none = load_one(relation_json(R"("order": [], "symbols": {"a": {"kind": "length"}})"));
    EXPECT_TRUE(none.symbols.empty());
    Relation plain = load_one(relation_json(R"("order": ["a"], "symbols": {"a": {"default": "3"}})"));
    EXPECT_FALSE(plain.symbols[0].default_);  // not an object: no default
}

TEST(Relations, FormsAndFields) {
    // Optional members are read leniently: the 2 among the assumptions is dropped, an alt that is
    // no object is ignored, and variants that are no list count as none. The terms lists are
    // different, as the load failures show: a missing one refuses the relation.
    Relation r = load_one(relation_json(R"("key": "k", "name": "N", "equation": "y = x", "lhs": "y",
        "assumptions": ["a1", 2], "requires": ["r1"], "excludes": ["e1"], "dimensions_consistent": true,
        "family": "fam", "examples": ["ex"], "forms": {
            "y": [{"form": {"s": "x"}, "alt": 3, "variants": {"n": 1}, "terms": [{"s": "x"}], "bounded_terms": []},
                  {"form": {"n": 1}, "alt": {"n": 2}, "variants": [{"n": 3}, {"n": 4}], "terms": [],
                   "bounded_terms": [{"n": 5}]}],
            "x": []},
        "residual_terms": [{"s": "y"}, {"s": "x"}])"));
    EXPECT_EQ(r.key, "k");
    EXPECT_EQ(r.name, "N");
    EXPECT_EQ(r.equation, "y = x");
    EXPECT_EQ(r.lhs, "y");
    EXPECT_EQ(r.assumptions, std::vector<std::string>{"a1"});
    EXPECT_EQ(r.requires_, std::vector<std::string>{"r1"});
    EXPECT_EQ(r.excludes, std::vector<std::string>{"e1"});
    EXPECT_TRUE(r.dimensions_consistent);
    EXPECT_EQ(r.family, "fam");
    EXPECT_EQ(r.examples, std::vector<std::string>{"ex"});
    EXPECT_EQ(r.residual_terms.size(), 2u);
    // Stops the test before the two forms are indexed below.
    ASSERT_EQ(r.forms.at("y").size(), 2u);
    const RelationForm& f0 = r.forms.at("y")[0];
    EXPECT_FALSE(f0.alt);  // a number is no tree
    EXPECT_TRUE(f0.variants.empty());
    EXPECT_EQ(f0.terms.size(), 1u);
    EXPECT_EQ(f0.form.kind(), FormulaNode::Kind::Symbol);
    const RelationForm& f1 = r.forms.at("y")[1];
    ASSERT_TRUE(f1.alt);
    EXPECT_EQ(f1.alt->value(), 2.0);
    EXPECT_EQ(f1.variants.size(), 2u);
    EXPECT_EQ(f1.bounded_terms.size(), 1u);
    // A symbol with an empty list of forms keeps its entry in the map; at() would throw if it had
    // been left out.
    EXPECT_TRUE(r.forms.at("x").empty());
}

TEST(Relations, TheFixtureDistribution) {
    const ModelPack pack = test::load_fixture(embedded_formula_model());
    ASSERT_EQ(pack.relations.size(), 8u);
    const Relation* gas = find_procedure(pack.relations, "ideal_gas");
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->symbols.size(), 4u);
    // The default stays in its stated unit: 20 with °C, not converted to 293.15 kelvin on loading.
    EXPECT_EQ(gas->symbols[2].default_->value, 20.0);
    EXPECT_EQ(gas->symbols[2].default_->unit, "°C");
    // Keys are matched with regard to case, and a key that isn't found gives a null pointer. The
    // same lookup serves relations and procedures.
    EXPECT_EQ(find_procedure(pack.relations, "IDEAL_GAS"), nullptr);
    EXPECT_NE(find_procedure(pack.procedures, "fx_native"), nullptr);
}

}  // namespace
}  // namespace qn

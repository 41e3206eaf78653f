/*
 * Checks how an input form is built from a model's capability and its display record. The first
 * test reads shipped capabilities and expects the worked example in the rows. The second builds a
 * small pack by hand, with one procedure and one relation, to reach rules for missing kinds,
 * defaults and targets. A procedure's form has no target, while a relation's form always starts
 * with one.
 */
#include "compute/capability_form.h"

#include <gtest/gtest.h>

namespace desk {
namespace {

TEST(CapabilityForm, WorkedExamplePrefillsTheRows) {
    struct Row {
        const char* name;
        const char* widget;
        const char* value;
    };
    struct Case {
        const char* key;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"ml_fbeta_score",
         {{"TP", "integer", "40"}, {"FP", "integer", "10"}, {"FN", "integer", "5"}, {"beta", "number", "2"}}},
        {"ml_cohen_kappa",
         {{"y1", "vector", "0, 1, 2, 2, 1, 0, 2, 1"}, {"y2", "vector", "0, 2, 2, 2, 1, 0, 1, 1"}, {"weights", "choice", "none"}}},
    };
    for (const Case& c : cases) {
        std::optional<CapabilityForm> form = build_capability_form(c.key);
        ASSERT_TRUE(form) << c.key;
        EXPECT_EQ(form->key, c.key);
        EXPECT_EQ(form->model_id, "data_science_ml");
        // A procedure computes fixed outputs, so there is nothing to solve for.
        EXPECT_FALSE(form->target || form->default_target || form->target_choosable) << c.key;
        ASSERT_EQ(form->rows.size(), c.rows.size()) << c.key;
        for (std::size_t i = 0; i < form->rows.size(); ++i) {
            const InputRow& row = form->rows[i];
            EXPECT_EQ(row.name, c.rows[i].name) << c.key;
            EXPECT_EQ(row.widget_type, c.rows[i].widget) << row.name;
            EXPECT_EQ(row.value_text, c.rows[i].value) << row.name;
            // The example is stored a second time beside the editable value, so it is still known
            // after the value has been changed.
            EXPECT_EQ(row.example_value, c.rows[i].value) << row.name;
            // "1" is the unit of a kind without dimension. An unknown kind has an empty unit
            // instead, as the fixture below shows.
            EXPECT_EQ(row.kind_unit, "1") << row.name;
            EXPECT_EQ(row.unit_text, "1") << row.name;
            EXPECT_TRUE(row.required) << row.name;
        }
    }
    std::optional<CapabilityForm> kappa = build_capability_form("ml_cohen_kappa");
    EXPECT_EQ(kappa->rows[2].choices, (std::vector<std::string>{"none", "linear", "quadratic"}));
    // A key that no capability has gives an empty result instead of a form without rows.
    EXPECT_FALSE(build_capability_form(""));
    EXPECT_FALSE(build_capability_form("ml_no_such_capability"));
}

// A pack and display record made by hand, for the rules the shipped data never exercises.
TEST(CapabilityForm, RowRulesOnAFixturePack) {
    qn::ModelPack pack;
    pack.kinds["length"] = qn::QuantityKind{"length", "m", {}, false};
    // Input a has a known kind and gets an example. Input b has a kind the pack does not know, is
    // optional and gets no example.
    qn::Procedure p;
    p.key = "fx";
    qn::InputSpec a;
    a.symbol = "a";
    a.kind = "length";
    a.meaning = "";
    qn::InputSpec b;
    b.symbol = "b";
    b.kind = "unknown_kind";
    b.set_type("choice");
    b.choices = {"x", "y"};
    b.required = false;
    p.inputs = {a, b};
    pack.procedures.push_back(p);

    qn::Relation rel;
    rel.key = "rel";
    rel.lhs = "F";
    qn::RelationSymbol f;
    f.name = "F";
    // No description and a kind the pack lacks: the label falls back to the kind's name, with the
    // underscore as a blank.
    f.kind = "force_total";
    qn::RelationSymbol m;
    m.name = "m";
    m.kind = "length";
    m.desc = "the mass";
    // Having a default, even an empty one, makes the symbol's row optional.
    m.default_ = qn::SymbolDefault{};
    rel.symbols = {f, m};
    pack.relations.push_back(rel);

    CapData display;
    // The unit cm differs from the kind's m, which shows that the example's unit fills the unit
    // field while kind_unit stays m.
    display.example["a"] = {"3", "cm"};
    // Matches no input of the pack and must be passed over without adding a row.
    display.example["zz"] = {"9", ""};
    display.target = "q";  // not a symbol: the relation's lhs is taken

    struct Case {
        const char* name;
        const char* key;
        std::size_t row;
        const char* label;
        const char* kind_unit;
        const char* widget;
        const char* value;
        const char* unit;
        bool required;
    };
    // Both capabilities are built with the same display record. Its example names neither F nor m,
    // so the relation's rows have no value, and m takes the unit of its kind.
    const Case cases[] = {
        {"example unit over kind unit", "fx", 0, "", "m", "number", "3", "cm", true},
        {"unknown kind, no example", "fx", 1, "", "", "choice", "", "", false},
        {"symbol without description", "rel", 0, "force total", "", "number", "", "", true},
        {"symbol with a default", "rel", 1, "the mass", "m", "number", "", "m", false},
    };
    for (const Case& c : cases) {
        std::optional<CapabilityForm> form = build_form(pack, &display, c.key);
        ASSERT_TRUE(form) << c.name;
        const InputRow& r = form->rows.at(c.row);
        EXPECT_EQ(r.label, c.label) << c.name;
        EXPECT_EQ(r.kind_unit, c.kind_unit) << c.name;
        EXPECT_EQ(r.widget_type, c.widget) << c.name;
        EXPECT_EQ(r.value_text, c.value) << c.name;
        EXPECT_EQ(r.unit_text, c.unit) << c.name;
        EXPECT_EQ(r.example_unit, c.unit) << c.name;
        EXPECT_EQ(r.required, c.required) << c.name;
    }
    std::optional<CapabilityForm> formula = build_form(pack, &display, "rel");
    // Both start as the left-hand side. The form keeps the default beside the current target
    // because the target can be changed.
    EXPECT_EQ(formula->target, "F");
    EXPECT_EQ(formula->default_target, "F");
    EXPECT_TRUE(formula->target_choosable);
    // Now a symbol of the relation, so the record's choice wins over the left-hand side.
    display.target = "m";
    EXPECT_EQ(build_form(pack, &display, "rel")->target, "m");
    // Without a display record there is no example, so the unit is the kind's m and not cm.
    EXPECT_EQ(build_form(pack, nullptr, "fx")->rows[0].unit_text, "m");
    EXPECT_FALSE(build_form(pack, &display, "nope"));
}

}  // namespace
}  // namespace desk

#include "qn/engine/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qn {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kU = 2.220446049250313e-16;  // the evaluator's unit of rounding

// A relation over the asked quantity y and given quantities, from its members in JSON.
Relation relation(const std::string& members) {
    Json o = parse_json("{" + members + "}").value();
    if (!o.contains("symbols")) o.set("symbols", Json::object());
    if (!o.contains("residual_terms")) o.set("residual_terms", Json::array());
    o.set("residual_bounded", Json::array());
    auto r = read_relation(o);
    if (!r) ADD_FAILURE() << r.error();
    return std::move(r).value();
}

// y of the given sign, solved by the given forms (each a closed form of y), checked by the residual.
Relation y_relation(const char* sign, const std::string& forms, const std::string& residual) {
    return relation(std::string(R"("order": ["y"], "symbols": {"y": {"sign": ")") + sign + R"("}},)" +
                    R"("forms": {"y": [)" + forms + "]}, \"residual_terms\": " + residual);
}

std::string form(const std::string& tree, const std::string& variants = "[]") {
    return R"({"form": )" + tree + R"(, "variants": )" + variants + R"(, "terms": [], "bounded_terms": []})";
}

// y - k = 0, with y's closed forms given.
Relation equals_k(const char* sign, const std::string& forms) {
    return y_relation(sign, forms, R"([{"s": "y"}, {"*": [{"n": -1}, {"s": "k"}]}])");
}

template <class Case>
const Case* as(const SolveOutcome& o) {
    return std::get_if<Case>(&o.v);
}

TEST(Solver, GivenQuantitiesOutsideTheirSign) {
    Relation rel = relation(R"("order": ["y", "a", "b"], "symbols": {"y": {}, "a": {"sign": "nonnegative"},
        "b": {"sign": "positive"}}, "forms": {"y": []})");
    struct Case {
        double a, b;
        const char* name;  // null: the solve goes on (and finds no form)
    } cases[] = {
        {-1, 1, "a"}, {kNan, 1, "a"}, {0, 0, "b"}, {1, kNan, "b"}, {1, -2, "b"}, {0, 1e-300, nullptr},
    };
    for (const auto& c : cases) {
        SolveOutcome o = solve_numeric(rel, "y", {{"a", c.a}, {"b", c.b}});
        if (!c.name) {
            EXPECT_TRUE(as<SolveOutcome::NoRealValue>(o)) << c.a << " " << c.b;
            continue;
        }
        auto* g = as<SolveOutcome::GivenOutOfDomain>(o);
        ASSERT_TRUE(g) << c.a << " " << c.b;
        EXPECT_EQ(g->name, c.name);
    }
    SolveOutcome o = solve_numeric(rel, "y", {{"a", -3}, {"b", 1}});
    EXPECT_EQ(as<SolveOutcome::GivenOutOfDomain>(o)->value, -3);
}

TEST(Solver, FormsThatGiveNoValue) {
    // No entry for the target, or an empty one.
    EXPECT_TRUE(as<SolveOutcome::NoRealValue>(solve_numeric(relation(R"("forms": {"z": []})"), "y", {})));
    EXPECT_TRUE(as<SolveOutcome::NoRealValue>(solve_numeric(relation(R"("forms": {"y": []})"), "y", {})));

    // The square root of a negative number is complex and skipped.
    const std::string root = form(R"({"^": [{"s": "k"}, {"q": [1, 2]}]})");
    const std::string residual = R"([{"^": [{"s": "y"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "k"}]}])";
    SolveOutcome none = solve_numeric(y_relation("any", root, residual), "y", {{"k", -4}});
    EXPECT_TRUE(as<SolveOutcome::NoRealValue>(none));
    EXPECT_EQ(none.name(), "y");

    // A real value of the wrong sign is what is left to report.
    SolveOutcome wrong = solve_numeric(y_relation("nonnegative", root + ", " + form(R"({"n": -2})"), residual), "y",
                                       {{"k", -4}});
    ASSERT_TRUE(as<SolveOutcome::WrongSign>(wrong));
    EXPECT_EQ(as<SolveOutcome::WrongSign>(wrong)->values, std::vector<double>{-2});
}

TEST(Solver, SeveralRootsAndDuplicates) {
    // y^2 = k: both roots, in form order; the same root twice is one.
    const std::string residual = R"([{"^": [{"s": "y"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "k"}]}])";
    const std::string plus = form(R"({"^": [{"s": "k"}, {"q": [1, 2]}]})");
    const std::string minus = form(R"({"*": [{"n": -1}, {"^": [{"s": "k"}, {"q": [1, 2]}]}]})");
    const std::string near = form(R"({"*": [{"n": 1.0000001}, {"^": [{"s": "k"}, {"q": [1, 2]}]}]})");

    SolveOutcome two = solve_numeric(y_relation("any", minus + ", " + plus, residual), "y", {{"k", 9}});
    ASSERT_TRUE(as<SolveOutcome::SeveralValues>(two));
    EXPECT_EQ(as<SolveOutcome::SeveralValues>(two)->values, (std::vector<double>{-3, 3}));

    // The near form polishes onto the same root and is dropped as a duplicate.
    SolveOutcome one = solve_numeric(y_relation("any", plus + ", " + near + ", " + plus, residual), "y", {{"k", 9}});
    ASSERT_TRUE(as<SolveOutcome::Solved>(one));
    EXPECT_EQ(as<SolveOutcome::Solved>(one)->value, 3);

    // Only the admissible root counts.
    SolveOutcome positive = solve_numeric(y_relation("positive", minus + ", " + plus, residual), "y", {{"k", 9}});
    ASSERT_TRUE(as<SolveOutcome::Solved>(positive));
    EXPECT_EQ(as<SolveOutcome::Solved>(positive)->value, 3);
}

TEST(Solver, ValuesBeyondTheRangeAndAtZero) {
    const std::string any_residual = R"([{"s": "y"}])";
    const std::string huge = R"({"^": [{"n": 10}, {"n": 400}]})";
    const std::string minus_huge = R"({"*": [{"n": -1}, )" + huge + "]}";
    const std::string underflow = R"({"*": [{"n": 1e-200}, {"n": 1e-200}]})";
    const std::string cancel = R"({"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]})";
    const std::string log1p_cancel = R"({"f": "log1p", "a": [)" + cancel + "]}";
    struct Case {
        const char* sign;
        std::string tree;
        double a;
        // The expected outcome: "range m", "range-sign s m", "unreliable", "wrong 0".
        const char* want;
        double m;
        int s;
    } cases[] = {
        {"any", huge, 1, "range", 400, 0},
        {"nonnegative", huge, 1, "range", 400, 0},
        {"any", minus_huge, 1, "range", 400, 0},
        {"nonnegative", minus_huge, 1, "range-sign", 400, -1},
        {"positive", minus_huge, 1, "range-sign", 400, -1},
        {"positive", underflow, 1, "range", -400, 0},
        {"positive", R"({"s": "a"})", 1e-310, "range", -310, 0},  // a subnormal value
        {"any", R"({"s": "a"})", -1e-310, "range", -310, 0},
        {"any", log1p_cancel, 1, "unreliable", 0, 0},
        {"positive", cancel, 1, "wrong", 0, 0},
    };
    for (const auto& c : cases) {
        Relation rel = y_relation(c.sign, form(c.tree), any_residual);
        SolveOutcome o = solve_numeric(rel, "y", {{"a", c.a}, {"b", 1}});
        std::string want = c.want;
        SCOPED_TRACE(c.tree + " " + c.sign);
        if (want == "range") {
            auto* r = as<SolveOutcome::OutOfRange>(o);
            ASSERT_TRUE(r);
            EXPECT_NEAR(r->magnitude, c.m, 1e-9);
        } else if (want == "range-sign") {
            auto* r = as<SolveOutcome::OutOfRangeWrongSign>(o);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->sign, c.s);
            EXPECT_NEAR(r->magnitude, c.m, 1e-9);
        } else if (want == "unreliable") {
            EXPECT_TRUE(as<SolveOutcome::Unreliable>(o));
        } else {
            auto* r = as<SolveOutcome::WrongSign>(o);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->values, std::vector<double>{0});
        }
    }
    // exp(800) overflows, but its product with a factor below one still has a known magnitude.
    Relation exp_rel = y_relation("positive", form(R"({"*": [{"n": 1e-40}, {"f": "exp", "a": [{"n": 800}]}]})"),
                                  any_residual);
    SolveOutcome big = solve_numeric(exp_rel, "y", {});
    auto* r = as<SolveOutcome::OutOfRange>(big);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->magnitude, 800 / std::log(10.0) - 40, 1e-9);
}

TEST(Solver, ValueThatCannotBeToldFromZero) {
    // p + q is one unit in the last place of 0.1, far inside its own error bound: it becomes 0.
    const double p = 0.1, q = -std::nextafter(0.1, 0.0);
    const std::string tree = R"({"+": [{"s": "p"}, {"s": "q"}]})";
    const std::string residual = R"([{"s": "y"}, {"*": [{"n": -1}, {"s": "p"}]}, {"*": [{"n": -1}, {"s": "q"}]}])";
    Bindings b{{"p", p}, {"q", q}};
    SolveOutcome any = solve_numeric(y_relation("any", form(tree), residual), "y", b);
    auto* s = as<SolveOutcome::Solved>(any);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->value, 0.0);
    auto bounded = eval_formula(read_formula_node(parse_json(tree).value()).value(), b);
    EXPECT_EQ(s->error, bounded.value().err);

    SolveOutcome positive = solve_numeric(y_relation("positive", form(tree), residual), "y", b);
    ASSERT_TRUE(as<SolveOutcome::WrongSign>(positive));
    EXPECT_EQ(as<SolveOutcome::WrongSign>(positive)->values, std::vector<double>{0});
}

TEST(Solver, PolishingAndErrorBounds) {
    // y + y^3 = c from the rough form y = c: Newton steps reach the root.
    Relation cubic = y_relation("any", form(R"({"s": "c"})"),
                                R"([{"s": "y"}, {"^": [{"s": "y"}, {"n": 3}]}, {"*": [{"n": -1}, {"s": "c"}]}])");
    SolveOutcome root = solve_numeric(cubic, "y", {{"c", 0.01}});
    auto* s = as<SolveOutcome::Solved>(root);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->value, 0.009999000299880055, 4e-18);
    EXPECT_LT(s->error, 1e-17);

    // A form with a large rounding error (k + 1e10 - 1e10) and a sharp variant (k). The residual's
    // last term cannot be evaluated just above y = 2 (LambertW below -1/e), so the polishing is
    // abandoned and the bound is the chosen tree's own.
    const std::string rough = R"({"+": [{"s": "k"}, {"n": 1e10}, {"n": -1e10}]})";
    const std::string blocked =
        R"([{"s": "y"}, {"*": [{"n": -1}, {"s": "k"}]}, {"*": [{"n": 0}, {"f": "LambertW", "a": [{"+": [{"s": "c"},
            {"*": [{"n": -1}, {"s": "y"}]}, {"n": -0.36787944117144233}]}]}]}])";
    Bindings b{{"k", 2}, {"c", 2 + 1e-7}};
    SolveOutcome with_variant = solve_numeric(y_relation("any", form(rough, R"([{"s": "k"}])"), blocked), "y", b);
    auto* sharp = as<SolveOutcome::Solved>(with_variant);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->value, 2);
    EXPECT_EQ(sharp->error, 2 * kU);  // the variant's bound: |k|·u
    SolveOutcome without = solve_numeric(y_relation("any", form(rough), blocked), "y", b);
    auto* blunt = as<SolveOutcome::Solved>(without);
    ASSERT_TRUE(blunt);
    EXPECT_GT(blunt->error, 1e-6);  // the rough form's bound
    // Polished normally, the residual's own bound is far smaller.
    SolveOutcome normal = solve_numeric(equals_k("any", form(rough)), "y", b);
    auto* polished = as<SolveOutcome::Solved>(normal);
    ASSERT_TRUE(polished);
    EXPECT_LT(polished->error, 1e-14);
}

TEST(Solver, Residuals) {
    Relation rel = relation(R"("forms": {}, "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "k"}]}])");
    // relation() leaves residual_bounded empty; this one is read directly.
    Json o = parse_json(R"({"symbols": {}, "forms": {}, "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "k"}]}],
        "residual_bounded": [{"s": "big"}]})").value();
    Relation bounded = read_relation(o).value();

    auto r = relation_residual(bounded, {{"y", 3}, {"k", 2}, {"big", 100}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, 1.0 / 100);  // scaled by the larger of 5 and 100
    auto small = relation_residual(bounded, {{"y", 3}, {"k", 2}, {"big", 1}});
    EXPECT_EQ(small->value, 1.0 / 5);
    EXPECT_EQ(small->bound, (3 * kU + 3 * kU * 2) / 5);
    auto zero = relation_residual(bounded, {{"y", 0}, {"k", 0}, {"big", 0}});
    EXPECT_EQ(zero->value, 0);
    EXPECT_EQ(zero->bound, 0);
    EXPECT_FALSE(relation_residual(bounded, {{"y", 3}, {"k", 2}}));  // big is unbound
    EXPECT_FALSE(relation_residual(bounded, {{"y", INFINITY}, {"k", 2}, {"big", 1}}));

    auto sum = residual_sum(rel, {{"k", 2}}, "y", 5);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->value, 3);
    Relation root = relation(R"("forms": {}, "residual_terms": [{"^": [{"s": "y"}, {"q": [1, 2]}]}])");
    EXPECT_TRUE(residual_sum(root, {}, "y", 4));
    EXPECT_FALSE(residual_sum(root, {}, "y", -4));  // a complex term
}

}  // namespace
}  // namespace qn

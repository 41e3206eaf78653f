/*
 * Runs the compute engine on a small fixture model and pins what it answers: outcomes, exact
 * message texts, number and unit reading, pack loading and the JSON request path. A fixture pack
 * is loaded once and given a native function whose answer, residual, refusal or silence the inputs
 * control, so a test picks an engine path just by choosing inputs. Tests of single rules go
 * through run or compute and look at the EngineResult, while the JSON tests send whole request
 * texts and compare reply texts. The pack is shared and constant, but the last solved result is
 * kept per thread, so tests that read that slot clear it first.
 */
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/engine/last_solved.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/fixture_packs.h"
#include "qn/embedded/fixture_model.h"
#include "qn/engine/quantity_lexer.h"
#include "qn/engine/units.h"

namespace qn {
namespace {

// A stand-in for a model's native function: fx_sum adds xs; the optional r is the residual it
// reports; a negative number is the procedure's own refusal; k = 7 gives no answer.
NativeOutcome fixture_native(std::string_view key, const TypedInputs& in) {
    // Hands t back as it arrives, with a residual of 0, so the residual check cannot refuse a
    // temperature reply.
    if (key == "fx_temp") {
        double t = std::get<double>(in.at("t").v);
        return {NativeOutcome::Results{{{"t_si", Json(t)}}, 0.0}};
    }
    if (key != "fx_sum") return {NativeOutcome::NoAnswer{}};
    const auto& xs = std::get<std::vector<double>>(in.at("xs").v);
    // This comes before the loop over xs, so k = 7 gives no answer even when xs holds a negative
    // number. Apart from this value k has no effect here: it is not compared with the length of
    // xs.
    if (std::get<std::int64_t>(in.at("k").v) == 7) return {NativeOutcome::NoAnswer{}};
    double total = 0;
    for (double x : xs) {
        // The first negative number ends the sum and no partial total is returned. The engine puts
        // the procedure's name in front and a full stop behind, so the user reads "Fixture sum: xs
        // must not be negative."
        if (x < 0) return {NativeOutcome::Error{"xs must not be negative"}};
        total += x;
    }
    // r may be left out, so its presence is tested before it is read; without it the residual is 0
    // and the reply passes. The cases below place the limit: 1e-9 is still solved, 1.0000001e-9 is
    // refused.
    double r = in.contains("r") ? std::get<double>(in.at("r").v) : 0.0;
    // The order matters: tests read total as values[1] and compare the whole JSON text. count is
    // stored as an integer and is written as 2, while total is a double and is written as 3.0.
    return {NativeOutcome::Results{{{"count", Json(std::int64_t(xs.size()))}, {"total", Json(total)}}, r}};
}

// The static is built on the first call and shared by the tests from then on. The native function
// is attached to the local copy before the pack becomes const, because it cannot be set
// afterwards.
const ModelPack& fixture_pack() {
    static const ModelPack pack = [] {
        ModelPack p = test::load_fixture(embedded_fixture_model());
        p.native = fixture_native;
        return p;
    }();
    return pack;
}

using test::inputs_of;

// Takes the inputs as JSON text, which lets a test state duplicate names, entry order and the
// written form of a number, such as 1e999, exactly as a request would.
EngineResult run(const char* key, const char* inputs) { return compute(fixture_pack(), key, inputs_of(inputs)); }

// Some rows fix which complaint wins when several apply. With xs = "1, two" and the unknown name
// zz, the unreadable xs is reported; once xs is readable, zz is. A bad mode is reported even
// though the required xs and k are missing, so NEEDS_INPUT appears only when what was given is
// acceptable.
TEST(Compute, OutcomesAndMessages) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* outcome;
        const char* message;
    } cases[] = {
        {"fx_nope", "{}", "INVALID_INPUT", "unknown capability 'fx_nope'"},
        {"FX_SUM", "{}", "INVALID_INPUT", "unknown capability 'FX_SUM'"},
        {"fx_sum", R"({"xs": "1 2", "zz": 1})", "INVALID_INPUT",
         "'zz' is not an input of fx_sum. It takes: xs (the numbers), k (a count), mode (how to combine), r (the "
         "residual to report)."},
        {"fx_sum", R"({"xs": "1, two", "zz": 1})", "INVALID_INPUT", "xs: 'two' is not a number."},
        {"fx_sum", "{}", "NEEDS_INPUT",
         "fx_sum needs xs, k (the numbers; a count). Example: solve('fx_sum', xs='[1, 2]', k=2)."},
        {"fx_sum", R"({"mode": "median"})", "INVALID_INPUT", "mode: one of sum, mean; got 'median'."},
        {"fx_sum", R"({"xs": 3, "k": 2})", "INVALID_INPUT", "xs: expected a vector, got 3."},
        {"fx_sum", R"({"xs": "1 2", "k": 11})", "INVALID_INPUT", "k: must be at most 10, got 11."},
        {"fx_sum", R"({"xs": "1 -2", "k": 2})", "INVALID_INPUT", "Fixture sum: xs must not be negative."},
        {"fx_sum", R"({"xs": "1 2", "k": 7})", "INTERNAL_ERROR",
         "Internal error: this is a defect in the engine, not a property of your question. Please report it with "
         "the question."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": 1e-9})", "SOLVED", ""},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": 1.0000001e-9})", "INTERNAL_ERROR",
         "I computed a value but it did not pass the checks, so I am not showing it."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "nan"})", "INVALID_INPUT", "r='nan' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "inf"})", "INVALID_INPUT", "r='inf' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": null})", "INVALID_INPUT", "r=None is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "two"})", "INVALID_INPUT", "r='two' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "1/x"})", "INVALID_INPUT", "r='1/x' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "1/0"})", "INVALID_INPUT", "r='1/0' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "%"})", "INVALID_INPUT", "r='%' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": "20%%"})", "INVALID_INPUT", "r='20%%' is not a number."},
        {"fx_sum", R"({"xs": "1 2", "k": 2, "r": [1, 2]})", "INVALID_INPUT", "r=[1, 2] is not a number."},
        {"fx_temp", R"({"t": "20 m"})", "INVALID_INPUT",
         "t is a temperature: its unit must be like °C, not 'm'."},
        {"fx_temp", R"({"t": "warm"})", "INVALID_INPUT",
         "cannot read t='warm': give a number and a unit of temperature (e.g. '3 °C')."},
        {"fx_temp", R"({"t": "20 parsecs"})", "INVALID_INPUT",
         "cannot read t='20 parsecs': give a number and a unit of temperature (e.g. '3 °C')."},
        {"fx_temp", R"({"t": 1, "n": 2.5})", "INVALID_INPUT", "Fixture temperature: n must be a whole number."},
        {"fx_formula", R"({"a": 4, "b": -1})", "INVALID_INPUT",
         "Fixture formula: the condition b > 0 does not hold for these inputs."},
        {"fx_formula", R"({"a": -4, "b": 1})", "INVALID_INPUT", "Fixture formula: r has no real value for these inputs."},
        {"fx_formula", R"({"a": 4, "b": 1, "w": "hi"})", "INVALID_INPUT",
         "w: a text input is not supported by this build."},
        {"fx_formula", R"({"a": 4, "b": 1})", "SOLVED", ""},
    };
    for (const auto& c : cases) {
        EngineResult r = run(c.key, c.inputs);
        EXPECT_EQ(r.outcome, c.outcome) << c.key << " " << c.inputs << " -> " << r.message;
        // Messages are compared in full, so a change of wording, quoting or punctuation in the
        // engine or in the fixture's descriptions has to be repeated in the table.
        EXPECT_EQ(r.message, c.message) << c.key << " " << c.inputs;
    }
}

TEST(Compute, NumberReading) {
    struct Case {
        Json value;
        double want;
    } cases[] = {
        {"1/4", 0.25}, {" 2 e3 ", 2000.0}, {true, 1.0}, {"1 000", 1000.0}, {Json(2.5), 2.5},
        // A percentage is its fraction, rounded once from the decimal: 33.3 / 100 would be 0.33299999999999996.
        {"20%", 0.2}, {"33.3 %", 0.333}, {"7%", 0.07}, {"1e1%", 0.1}, {"-5e-1%", -0.005},
    };
    for (const auto& c : cases) {
        // xs and k are there because fx_sum requires them; r carries the value under test. fx_sum
        // also reports r as its residual, so a value such as 2000 is far over the limit and the
        // reply is not SOLVED. The test therefore looks at si, which is filled even then, and
        // leaves the outcome alone.
        InputPairs in{{"xs", InputValue::text("1")}, {"k", InputValue::integer(1)}, {"r", json_to_input(c.value)}};
        EngineResult r = compute(fixture_pack(), "fx_sum", in);
        ASSERT_EQ(r.si.size(), 1u) << c.value.to_string() << " " << r.message;
        // The comparison is exact on purpose: a tolerance would hide the double rounding that the
        // percentage rows are there to catch.
        EXPECT_EQ(r.si[0].second, c.want) << c.value.to_string();
    }
}

// A number written outside the floats is refused as written, in any shape; a written zero and
// a subnormal are floats.
TEST(Compute, NumbersOutsideTheFloatsAreRefusedAsWritten) {
    struct Case {
        const char* inputs;
        const char* message;  // empty: answered
    } cases[] = {
        {R"({"xs": "1", "k": 1, "r": 1e999})", "r: 1e999 is outside the range of double-precision numbers."},
        {R"({"xs": "1", "k": 1, "r": "1e-999"})", "r: 1e-999 is outside the range of double-precision numbers."},
        {R"({"xs": "1 1e-400", "k": 1})", "xs: 1e-400 is outside the range of double-precision numbers."},
        {R"({"xs": [2, -1E+400], "k": 1})", "xs: -1E+400 is outside the range of double-precision numbers."},
        {R"({"xs": "1", "k": 1e400})", "k: 1e400 is outside the range of double-precision numbers."},
        {R"({"xs": "1", "k": 1, "r": 0e-999})", ""},
        {R"({"xs": "1", "k": 1, "r": 0.000e400})", ""},
        {R"({"xs": [1, 4.9e-324], "k": 1})", ""},
    };
    // The answered rows also have to pass the later checks. Both zero spellings give a residual of
    // 0, and 1 + 4.9e-324 rounds to 1.0, so the total is a normal number.
    for (const auto& c : cases) {
        const EngineResult r = run("fx_sum", c.inputs);
        if (*c.message) EXPECT_EQ(r.message, c.message) << c.inputs;
        else EXPECT_EQ(r.outcome, "SOLVED") << c.inputs << " -> " << r.message;
    }
    // Without an exponent, 400 zeros after the point: shown cut short.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    // The number is 1e-401 written out in full, far below the smallest subnormal, about 4.9e-324.
    // It has more than 400 characters, so only the start and the end of the message are pinned and
    // the length of the cut stays open.
    const EngineResult r = compute(fixture_pack(), "fx_sum", inputs_of((R"({"xs": "1", "k": 1, "r": )" + tiny + "}").c_str()));
    EXPECT_TRUE(r.message.starts_with("r: 0.000")) << r.message;
    EXPECT_TRUE(r.message.ends_with("\u2026 is outside the range of double-precision numbers.")) << r.message;
}

TEST(Compute, SolvedResultCarriesEverything) {
    // r is given twice: the last value, 1e-12, wins but keeps the place of the first, so r leads
    // the echo. " MEAN" is trimmed and lowercased to match the choice mean. The total is still 1 +
    // 2.5 = 3.5, because the native function does not look at mode.
    EngineResult r = run("fx_sum", R"({"r": 0, "xs": "[1, 2.5]", "k": 2, "r": 1e-12, "mode": " MEAN"})");
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(result_to_json(r).to_string(),
              R"({"outcome":"SOLVED","message":"","value":3.5,"unit":"m","solved_for":"total","si":[["r",1e-12]],)"
              R"("values":[["count",2,""],["total",3.5,"m"]],"target":"total","phrase":"how many numbers",)"
              R"("assumptions":["numbers are finite"],"name":"Fixture sum","equation":"Adds the numbers."})");
    // The echo holds two entries although four inputs were given: the vector xs and the count k
    // are not in it.
    ASSERT_EQ(r.echo.size(), 2u);
    EXPECT_EQ(r.echo[0].name, "r");
    EXPECT_EQ(r.echo[1].text, "mean");

    // A residual of 1 is over the limit. The computed value and the list of values must both be
    // withheld, while the name and solved_for stay, so the caller can still say what was being
    // computed.
    EngineResult bad = run("fx_sum", R"({"xs": "1", "k": 2, "r": 1})");
    EXPECT_EQ(bad.outcome, "INTERNAL_ERROR");
    EXPECT_TRUE(bad.values.empty());
    EXPECT_FALSE(bad.value);
    EXPECT_EQ(bad.name, "Fixture sum");
    EXPECT_EQ(*bad.solved_for, "total");

    // The fixture's native function gives no answer for this key, so a solved reply shows that the
    // value comes from the formula in the pack. The first listed value is also the headline value.
    EngineResult formula = run("fx_formula", R"({"a": 4, "b": 1})");
    ASSERT_EQ(formula.values.size(), 2u);
    EXPECT_EQ(formula.values[0].value.to_string(), "5.0");
    EXPECT_EQ(*formula.value, 5.0);
}

// A number below the normal floats is shown as 0 with a note when its procedure marked it as
// proven below them (the smallest subnormal) and another output has a normal value; any other
// subnormal digits may have been lost on the way, and refuse the reply.
TEST(Compute, ANumberBelowTheNormalFloatsShowsZeroOnlyWhereMarked) {
    // The sum of this single number is 5e-324 itself, the smallest subnormal and so the mark. The
    // count of 1 is the other output with a normal value that the rule asks for.
    EngineResult marked = run("fx_sum", R"({"xs": "5e-324", "k": 1})");
    ASSERT_EQ(marked.outcome, "SOLVED") << marked.message;
    EXPECT_EQ(marked.values[1].value.to_string(), "0.0");
    EXPECT_EQ(marked.value, 0.0);
    // The note comes after the pack's own assumptions, hence back().
    EXPECT_EQ(marked.assumptions.back(), "total is below 2.2e-308 in magnitude and shown as 0");

    // 1e-310 is also below the normal floats, but it is not the smallest subnormal, so it does not
    // count as a mark. The refusal is worded as a problem with the input xs, not as an internal
    // error.
    EngineResult unmarked = run("fx_sum", R"({"xs": "1e-310", "k": 1})");
    EXPECT_EQ(unmarked.outcome, "INVALID_INPUT");
    EXPECT_EQ(unmarked.message, "Fixture sum: xs is outside the range this computation handles.");
}

// A bare number takes the input's default unit. For t that is °C, so 20 becomes 20 + 273.15 =
// 293.15, whether written as text or as a number; 20 K is left as it is. dt takes no offset, so
// its 20 stays 20.
TEST(Compute, UnitsConvertToSi) {
    struct Case {
        const char* inputs;
        double want;
    } cases[] = {
        {R"({"t": "20"})", 293.15},
        {R"({"t": 20})", 293.15},
        {R"({"t": "20 K"})", 20.0},
        {R"({"t": 1, "dt": "20"})", 20.0},
    };
    for (const auto& c : cases) {
        EngineResult r = run("fx_temp", c.inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << c.inputs << " " << r.message;
        // The last si entry is the one compared, which in the row with two inputs is dt and not t.
        // The tolerance allows for rounding when the offset is added.
        EXPECT_NEAR(r.si.back().second, c.want, 1e-9) << c.inputs;
    }
}

TEST(Compute, MissingNativeFunction) {
    // The pack is loaded directly and not through fixture_pack, so no native function is attached.
    // The engine has to report that as its own failure, not blame the input or crash.
    ModelPack p = load_pack(embedded_fixture_model()).value();
    EXPECT_EQ(compute(p, "fx_temp", inputs_of(R"({"t": 1})")).outcome, "INTERNAL_ERROR");
}

// Text without a unit gets the default one; text without a number gives nothing, even if a unit is
// there. An e belongs to the number only when an exponent follows: "3eV" is 3 with unit eV, but
// "-2.5e3 kg" is -2500 with unit kg. A doubled minus sign is refused.
TEST(Compute, SplitValueUnit) {
    struct Case {
        const char* text;
        std::optional<std::pair<double, std::string>> want;
    } cases[] = {
        {"3eV", std::pair{3.0, std::string("eV")}},
        {" -2.5e3 kg ", std::pair{-2500.0, std::string("kg")}},
        {".5", std::pair{0.5, std::string("dflt")}},
        {"5.", std::pair{5.0, std::string("dflt")}},
        {"   ", std::nullopt},
        {"kg", std::nullopt},
        {".", std::nullopt},
        {"\u22122.5 kg", std::pair{-2.5, std::string("kg")}},  // the minus sign as vectors take it
        {"\u2212\u22122", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(split_value_unit(InputValue::text(c.text), "dflt"), c.want) << c.text;
}

// U+2212, the typographic minus, counts as a sign, also with spaces around it. In front of a
// fraction it applies to the whole, so 1/4 becomes -0.25; alone it is not a number.
TEST(Compute, PlainNumberTakesTheMinusSign) {
    struct Case {
        const char* text;
        std::optional<double> want;
    } cases[] = {
        {"\u22120.1", -0.1},
        {" \u2212 2 ", -2.0},
        {"\u22121/4", -0.25},
        {"\u2212", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_plain_number(InputValue::text(c.text)), c.want) << c.text;
}

TEST(ModelPack, LoaderRulesAndRefusals) {
    const ModelPack& p = fixture_pack();
    EXPECT_EQ(p.model, "fixture");
    EXPECT_EQ(p.labels.size(), 1u);  // a label that is not a pair is skipped
    const Procedure* sum = find_procedure(p.procedures, "fx_sum");
    // A fatal assertion, because the lines below dereference the pointer.
    ASSERT_TRUE(sum);
    // The bound is compared through its text, so the pack must keep the limit as it was written.
    EXPECT_EQ(sum->inputs[1].min->text, "1");
    EXPECT_EQ(*sum->inputs[0].max_length, 500u);
    EXPECT_FALSE(sum->inputs[2].required);
    EXPECT_EQ(sum->name_outputs, std::vector<std::string>{"total"});
    // An output without alternative names has an empty list; its own symbol is not put in.
    EXPECT_TRUE(sum->outputs[0].names.empty());
    EXPECT_EQ(sum->outputs[1].names, (std::vector<std::string>{"sum", "grand total"}));
    EXPECT_TRUE(find_procedure(p.procedures, "fx_temp")->name_outputs.empty());
    // Index 4 of the exponents is temperature, so code that builds dimensions by position has to
    // keep this order.
    EXPECT_EQ(p.kinds.at("temperature").dim.exps[4], Exponent(1));
    EXPECT_EQ(p.forms.size(), 1u);

    struct Bad {
        const char* doc;
        const char* error;
    } bad[] = {
        {R"({"relations": []})", "no kinds"},
        {R"({"kinds": {}})", "no relations"},
        {R"({"kinds": {"k": {"dim": ["x"]}}, "relations": []})", "bad dimension of k"},
        {R"({"kinds": {}, "relations": [], "procedures": [{"conditions": [{"text": "t"}]}]})",
         "an expression node must be an object"},
    };
    for (const auto& b : bad) {
        auto r = load_pack(b.doc);
        // Must be fatal: error() is read next, and that makes sense only for a failed load.
        ASSERT_FALSE(r.ok()) << b.doc;
        EXPECT_EQ(r.error(), b.error);
    }
    // The loader is lenient about some shapes. A dimension list of two numbers loads as
    // dimensionless, and procedures that are not a list load as none, whereas a dimension entry
    // that is not a number is an error, as in the table above.
    auto ok = load_pack(R"({"kinds": {"k": {"dim": [1, 2]}}, "relations": [], "procedures": 3})");
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE(ok.value().procedures.empty());
    EXPECT_TRUE(ok.value().kinds.at("k").dim.is_dimensionless());
}

// The match is exact and case matters, so "Vector" falls to Other just as the unknown "list" does.
// An empty text means the type was left out and gives Number.
TEST(ModelPack, InputTypeReadsTheDataText) {
    struct Case {
        const char* name;
        const char* text;
        InputType want;
    } cases[] = {
        {"absent", "", InputType::Number},       {"number", "number", InputType::Number},
        {"integer", "integer", InputType::Integer}, {"boolean", "boolean", InputType::Boolean},
        {"text", "text", InputType::Text},         {"choice", "choice", InputType::Choice},
        {"vector", "vector", InputType::Vector},   {"matrix", "matrix", InputType::Matrix},
        {"edges", "edges", InputType::Edges},      {"unknown", "list", InputType::Other},
        {"case matters", "Vector", InputType::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input_type_of(c.text), c.want) << c.name;
        InputSpec s;
        s.set_type(c.text);
        EXPECT_EQ(s.type_text, c.text) << c.name;  // kept for messages and for a type the enum lacks
    }
}

TEST(ComputeJson, RequestTextsToResultTexts) {
    // This is a complete reply, so the rows that use it pin the whole text from the first
    // character, including the null value and unit.
    const char* kNotAnObject =
        R"({"outcome":"INVALID_INPUT","message":"\"inputs\" must be an object that maps each input's symbol to its )"
        R"(value, such as {\"n\": 100}","value":null,"unit":null})";
    struct Case {
        const char* request;
        const char* result_prefix;
    } cases[] = {
        {"not json", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: line 1, column)"},
        {R"({"key":"fx_sum","inputs":{"xs":"1 2","k":2}})", R"({"outcome":"SOLVED","message":"","value":3.0,)"},
        // Inputs in any other shape than an object would be read as none or as made-up names.
        {R"({"key":"fx_sum","inputs":[["xs","1 2"],["k",2]]})", kNotAnObject},
        {R"({"key":"fx_sum","inputs":[[5, 0]]})", kNotAnObject},
        {R"({"key":"fx_sum","inputs":"z=0"})", kNotAnObject},
        {R"({"key":"fx_sum","inputs":3})", kNotAnObject},
        {R"({"key":"fx_sum","inputs":null})", R"({"outcome":"NEEDS_INPUT","message":"fx_sum needs xs, k)"},
        {R"({"key":"fx_sum"})", R"({"outcome":"NEEDS_INPUT","message":"fx_sum needs xs, k)"},
        {R"({"key":3})", R"({"outcome":"INVALID_INPUT","message":"the request needs a \"key\": the id of the capability to compute","value":null,"unit":null})"},
        {"[]", R"({"outcome":"INVALID_INPUT","message":"the request needs a \"key\": the id of the capability to compute")"},
        {"null", R"({"outcome":"INVALID_INPUT","message":"the request needs a \"key\": the id of the capability to compute")"},
        {R"({"inputs":{"xs":"1 2","k":2}})", R"({"outcome":"INVALID_INPUT","message":"the request needs a \"key\": the id of the capability to compute")"},
        {R"({"key":""})", R"({"outcome":"INVALID_INPUT","message":"unknown capability ''")"},
    };
    // rfind with position 0 can match only at the start, so this is a prefix test. It lets the
    // JSON error row stop before the column number and the solved rows stop after the value. Null
    // or absent inputs count as no inputs and lead to NEEDS_INPUT, and an empty key is looked up
    // like any other, while a key that is not text counts as missing.
    for (const auto& c : cases)
        EXPECT_EQ(compute_request_text(fixture_pack(), c.request).rfind(c.result_prefix, 0), 0u)
            << c.request << " -> " << compute_request_text(fixture_pack(), c.request);
}

// A target on the procedure path changes nothing when it names an output and is refused when
// it names none; names a request made up come back cut like any quoted value.
TEST(ComputeJson, TargetsAndMadeUpNames) {
    const std::string long_name(100000, 'q');
    // The expected cut form is 60 characters inside quotes with the ellipsis after the closing
    // quote, which tells a shortened name from one that really ends in an ellipsis.
    const std::string cut = "'" + std::string(60, 'q') + "'\u2026";
    // The closing brace is left off so that each row can add a target, or nothing, and then close
    // the object itself.
    const std::string sum = R"({"key":"fx_sum","inputs":{"xs":"1 2","k":2})";
    struct Case {
        const char* name;
        std::string request;
        std::string result_prefix;
    } cases[] = {
        {"no target", sum + "}", R"({"outcome":"SOLVED","message":"","value":3.0,)"},
        {"null target", sum + R"(,"target":null})", R"({"outcome":"SOLVED","message":"","value":3.0,)"},
        {"an output named", sum + R"(,"target":"count"})", R"({"outcome":"SOLVED","message":"","value":3.0,)"},
        {"no such output", sum + R"(,"target":"bogus"})",
         R"({"outcome":"INVALID_INPUT","message":"target 'bogus' is not an output of fx_sum. It has: count, total.")"},
        {"an input is no output", sum + R"(,"target":"xs"})",
         R"({"outcome":"INVALID_INPUT","message":"target 'xs' is not an output of fx_sum. It has: count, total.")"},
        {"a target that is no text", sum + R"(,"target":5})",
         R"({"outcome":"INVALID_INPUT","message":"target '5' is not an output of fx_sum. It has: count, total.")"},
        {"a huge target", sum + R"(,"target":")" + long_name + "\"}",
         R"({"outcome":"INVALID_INPUT","message":"target )" + cut + " is not an output of fx_sum."},
        {"a huge key", R"({"key":")" + long_name + "\"}",
         R"({"outcome":"INVALID_INPUT","message":"unknown capability )" + cut + "\""},
        {"a huge input name", R"({"key":"fx_sum","inputs":{")" + long_name + "\":1}}",
         R"({"outcome":"INVALID_INPUT","message":")" + cut + " is not an input of fx_sum. It takes: xs (the numbers),"},
    };
    for (const Case& c : cases) {
        const std::string reply = compute_request_text(fixture_pack(), c.request);
        // Comparing the start as a string, not as a found position, makes a failure print the text
        // that was actually returned.
        EXPECT_EQ(reply.substr(0, c.result_prefix.size()), c.result_prefix) << c.name;
        // The prefix alone would miss a name repeated in full further on. A reply under 1000
        // characters cannot contain the 100000-character name anywhere.
        EXPECT_LT(reply.size(), 1000u) << c.name;
    }
}

// The thread's slot follows every request that reads: SOLVED fills it, anything else empties it,
// a text that is not JSON leaves it; other threads never see it.
TEST(ComputeJson, LastSolvedFollowsTheThreadsRequests) {
    // Earlier tests on this thread may have left a solved result in the slot, which would let the
    // first check pass without this test's request.
    set_last_solved(std::nullopt);
    const char* solved = R"({"key":"fx_sum","inputs":{"xs":"1 2","k":2}})";
    compute_request_text(fixture_pack(), solved);
    ASSERT_TRUE(last_solved());
    // The key is a JSON array of the capability, its inputs as they were sent and a last element
    // that is null here. Code that looks up a kept result depends on this exact form.
    EXPECT_EQ(last_solved()->request_key, R"(["fx_sum",{"xs":"1 2","k":2},null])");
    EXPECT_EQ(last_solved()->result.outcome, kSolved);
    compute_request_text(fixture_pack(), "not json");
    EXPECT_TRUE(last_solved());
    // Starts as true so that the check fails unless the thread really ran and found its slot
    // empty. The join makes the write finish before the value is read.
    bool seen_elsewhere = true;
    std::thread([&] { seen_elsewhere = last_solved().has_value(); }).join();
    EXPECT_FALSE(seen_elsewhere);
    // This text is valid JSON, but its inputs are a list. The request is refused before anything
    // is computed, and the slot must be emptied all the same, or it would still show the earlier
    // answer.
    compute_request_text(fixture_pack(), R"({"key":"fx_sum","inputs":[["xs"]]})");
    EXPECT_FALSE(last_solved());
}

// The result kept for the thread is the one written: its values are whole after the writing
// and give the same text again.
TEST(ComputeJson, KeptResultWritesTheSameText) {
    for (const char* request :
         {R"({"key":"fx_sum","inputs":{"xs":"1 2","k":2}})", R"({"key":"fx_sum","inputs":{"xs":"0.5 3 7","k":4}})"}) {
        // Cleared on each round, so a result found afterwards can only come from this request and
        // not from the one before.
        set_last_solved(std::nullopt);
        const std::string text = compute_request_text(fixture_pack(), request);
        ASSERT_TRUE(last_solved()) << request;
        // Guards against the writer moving the values out of the result while building the text,
        // which would leave the kept copy hollow.
        EXPECT_FALSE(last_solved()->result.values.empty()) << request;
        EXPECT_EQ(result_to_json(last_solved()->result).to_string(), text) << request;
    }
}

// A request is refused unread past the limit, however well formed; at the limit it is read.
TEST(ComputeJson, RequestLengthLimit) {
    const std::string head = R"({"key":"fx_sum","inputs":{"xs":"1 2","k":2}})";
    // Spaces after a JSON value are legal, so padding brings the length to exactly the limit
    // without changing what is asked. One more space is then the only difference between the
    // answered request and the refused one.
    const std::string at_limit = head + std::string(kMaxRequestBytes - head.size(), ' ');
    EXPECT_EQ(compute_request_text(fixture_pack(), at_limit).rfind(R"({"outcome":"SOLVED",)", 0), 0u);
    // The expected text contains a closing parenthesis followed by a quote, which would end a
    // plain raw string early, so these literals use j as their delimiter.
    EXPECT_EQ(compute_request_text(fixture_pack(), at_limit + " "),
              R"j({"outcome":"INVALID_INPUT","message":"the request is longer than the limit of 4 MiB (4194304 bytes)",)j"
              R"j("value":null,"unit":null})j");
    // A caller that stops reading at the limit can send this text without passing the request on,
    // so it must stay identical to what the full path replies.
    EXPECT_EQ(request_too_long_text(), compute_request_text(fixture_pack(), at_limit + " "));
}

}  // namespace
}  // namespace qn

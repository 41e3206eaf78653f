/*
 * Runs whole computations against an embedded set of formulas and checks outcome, message and
 * result fields. A call goes from JSON inputs through run to compute, which matches names to
 * symbols, converts units, fills defaults, solves for the missing quantity and checks the answer.
 * Two tests call a lower step directly: resolve_symbol for names and solve_outcome_message for
 * wording. Messages are compared in full, so a change of wording or number format shows up here.
 */
#include "qn/engine/formula_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fixture_packs.h"
#include "qn/embedded/formula_model.h"
#include "qn/engine/compute.h"
#include "qn/engine/symbol_resolution.h"

namespace qn {
namespace {

// The pack is loaded on the first call and shared by reference from then on, so relations found in
// it stay valid for the rest of the run. If loading fails, the failure is recorded in the test
// that called first and later tests see an empty pack.
const ModelPack& formula_pack() {
    static const ModelPack pack = test::load_fixture(embedded_formula_model());
    return pack;
}

using test::inputs_of;

// Without a target, compute has to work out for itself which quantity is wanted.
EngineResult run(const char* key, const char* inputs, std::optional<std::string> target = std::nullopt) {
    return compute(formula_pack(), key, inputs_of(inputs), target);
}

// Shared ending of the messages for inputs that contradict each other. Rows that use it join
// strings, which is why the message field below is a std::string.
constexpr const char* kCannotAllHold = "These inputs cannot all hold at once: check each value and its unit.";

TEST(FormulaPath, RefusalsAndUnsolvedOutcomes) {
    // A null target means that none is passed. The numbers follow from the inputs: 5 V over -1 A
    // gives -5 Ω, and a=1, b=2, c=5 has discriminant 4 - 20 = -16, so no real root. For growth, r
    // times t is 800; e^800 is about 2.7e347 and e^-800 about 3.7e-348, and the messages keep only
    // the power of ten.
    struct Case {
        const char* key;
        const char* inputs;
        const char* target;
        const char* outcome;
        std::string message;
    } cases[] = {
        {"nope", "{}", nullptr, "INVALID_INPUT", "unknown capability 'nope'"},
        {"kinetic_energy", R"({"m": 2, "speed/initial": 3})", nullptr, "INVALID_INPUT",
         "'speed/initial' is not an input of kinetic_energy. It takes: E (energy, J), m (mass, kg), v (speed, m/s)."},
        {"warming", R"({"temperature": 3})", nullptr, "INVALID_INPUT",
         "'temperature' is not an input of warming. It takes: T2 (temperature/final, K), T1 (temperature/initial, K), "
         "dT (temperature difference, °C)."},
        {"kinetic_energy", R"({"m": "heavy"})", nullptr, "INVALID_INPUT",
         "cannot read m='heavy': give a number and a unit of mass (e.g. '3 kg')."},
        {"kinetic_energy", R"({"mass": "2 furlongs"})", nullptr, "INVALID_INPUT",
         "cannot read mass='2 furlongs': give a number and a unit of mass (e.g. '3 kg')."},
        {"kinetic_energy", R"({"m": 2, "Speed": "3 kg"})", nullptr, "INVALID_INPUT",
         "Speed is a speed: its unit must be like m/s, not 'kg'."},
        {"kinetic_energy", R"({"m": 2})", "zz", "INVALID_INPUT",
         "target 'zz' is not a quantity of kinetic_energy. It has: E (energy, J), m (mass, kg), v (speed, m/s)."},
        {"kinetic_energy", R"({"m": 2})", "mass", "INVALID_INPUT",
         "m is given as an input and asked for as the target."},
        {"kinetic_energy", R"({"m": 2, "v": 3, "E": 9})", nullptr, "INVALID_INPUT",
         "every quantity of kinetic_energy is given; leave out the one to compute (or pass target=)."},
        // The target is the lhs; only the other missing symbol is asked for, the example shows all but E.
        {"kinetic_energy", R"({"m": 2})", nullptr, "NEEDS_INPUT",
         "kinetic_energy needs v (speed, m/s). Example: solve('kinetic_energy', m='... kg', v='... m/s')."},
        {"kinetic_energy", "{}", nullptr, "NEEDS_INPUT",
         "kinetic_energy needs m (mass, kg), v (speed, m/s). Example: solve('kinetic_energy', m='... kg', v='... "
         "m/s')."},
        // The lhs is given: there is no target, every missing symbol is needed. R's default has a unit
        // that does not read, so R stays missing.
        {"ohms_law", R"({"V": 5})", nullptr, "NEEDS_INPUT",
         "ohms_law needs I (current, A), R (resistance, Ω). Example: solve('ohms_law', I='... A', R='... Ω')."},
        {"ideal_gas", R"({"n": 1})", "T", "NEEDS_INPUT",
         "ideal_gas needs p (pressure, Pa). Example: solve('ideal_gas', p='... Pa', n='... mol', V='... m^3')."},
        {"kinetic_energy", R"({"m": "-1 kg", "v": 3})", nullptr, "INVALID_INPUT",
         "Kinetic energy: mass (m) must be greater than zero, but it was given as -1 kg. Check this input."},
        {"kinetic_energy", R"({"m": 2, "E": -4})", nullptr, "INVALID_INPUT",
         "Kinetic energy: kinetic energy (E) must be zero or more, but it was given as -4 J. Check this input."},
        {"ohms_law", R"({"V": 5, "I": "-1 A"})", nullptr, "INVALID_INPUT",
         std::string("Ohm's law: with these inputs, resistance (R) would come out as -5 Ω, which is impossible: it "
                     "must be greater than zero. ") +
             kCannotAllHold},
        {"quadratic", R"({"a": 1, "b": -3, "c": 2})", nullptr, "AMBIGUOUS",
         "Quadratic: these inputs allow 2 values of the root (x): 2, 1. The formula alone cannot choose between "
         "them; use a capability or a condition that tells them apart."},
        {"quadratic", R"({"a": 1, "b": 2, "c": 5})", nullptr, "INVALID_INPUT",
         std::string("Quadratic: with these inputs, no real value of the root (x) satisfies the formula (it would "
                     "need, for example, the square root or logarithm of a negative number, or a division by "
                     "zero). ") +
             kCannotAllHold},
        // No closed form for a.
        {"quadratic", R"({"x": 1, "b": 2, "c": 5})", nullptr, "INVALID_INPUT",
         std::string("Quadratic: with these inputs, no real value of coefficient a (a) satisfies the formula (it "
                     "would need, for example, the square root or logarithm of a negative number, or a division by "
                     "zero). ") +
             kCannotAllHold},
        {"growth", R"({"N0": 1, "r": "8 1/s", "t": "100 s"})", nullptr, "OUT_OF_SCOPE",
         "Growth: with these inputs, population (N) comes out at about 1e347, larger than the largest number this "
         "program can represent (about 1e308)."},
        {"growth", R"({"N0": 1, "r": -8, "t": "100 s"})", nullptr, "OUT_OF_SCOPE",
         "Growth: with these inputs, population (N) comes out at about 1e-348, smaller than the smallest number this "
         "program can represent (about 1e-308): it is effectively zero."},
    };
    for (const auto& c : cases) {
        // The null pointer has to become nullopt here, since a std::string must not be built from
        // a null pointer.
        EngineResult r = run(c.key, c.inputs, c.target ? std::optional<std::string>(c.target) : std::nullopt);
        EXPECT_EQ(r.outcome, c.outcome) << c.key << " " << c.inputs << " -> " << r.message;
        EXPECT_EQ(r.message, c.message) << c.key << " " << c.inputs;
    }
}

TEST(FormulaPath, UnsolvedResultsNameTheTargetAndTheGiven) {
    // x² - 3x + 2 has the roots 2 and 1, so the outcome is ambiguous although all inputs were
    // read.
    EngineResult r = run("quadratic", R"({"a": 1, "b": -3, "c": 2})");
    EXPECT_EQ(r.solved_for, "x");
    EXPECT_EQ(r.si, (std::vector<std::pair<std::string, double>>{{"a", 1}, {"b", -3}, {"c", 2}}));
    EXPECT_FALSE(r.value);
    // The unknown is reported in solved_for only; target and echo stay empty for this outcome,
    // unlike for a solved result or one that failed its checks.
    EXPECT_FALSE(r.target);
    EXPECT_TRUE(r.echo.empty());
}

TEST(FormulaPath, SolvedResultCarriesEverything) {
    // v is the only missing symbol and becomes the target; the negative root of v's second form is
    // of the wrong sign and drops out.
    EngineResult r = run("kinetic_energy", R"({"E": "9 J", "mass": "2000 g"})");
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    // With E = 9 and m = 2 the speed is sqrt(2 * 9 / 2) = 3. The mass was given in grams and under
    // its kind name, but si lists it as m in kilograms.
    EXPECT_EQ(result_to_json(r).to_string(),
              R"({"outcome":"SOLVED","message":"","value":3.0,"unit":"m/s","solved_for":"v","si":[["E",9.0],)"
              R"(["m",2.0]],"target":"v","phrase":"speed","assumptions":["classical mechanics"],)"
              R"("name":"Kinetic energy","equation":"E = m*v^2/2"})");
    // The size is asserted first because the lines below index into echo.
    ASSERT_EQ(r.echo.size(), 2u);
    EXPECT_EQ(r.echo[0].name, "E");
    EXPECT_EQ(r.echo[0].unit, "J");
    EXPECT_EQ(r.echo[0].text, "9 J");
    // An echo item pairs the converted value with the text as the user typed it: 2.0 beside "2000
    // g".
    EXPECT_EQ(r.echo[1].value, 2.0);
    EXPECT_EQ(r.echo[1].text, "2000 g");

    EngineResult e = run("kinetic_energy", R"({"m": 2, "v": "10.8 km/h"})");
    ASSERT_EQ(e.outcome, "SOLVED") << e.message;
    // 10.8 km/h is 3 m/s, so E = 2 * 9 / 2 = 9. The tolerance allows for rounding in the unit
    // conversion.
    EXPECT_NEAR(*e.value, 9.0, 1e-12);
    EXPECT_EQ(e.echo[1].text, "10.8 km/h");
}

TEST(FormulaPath, TemperaturesAndDifferences) {
    // A temperature in °C gains 273.15 on the way to kelvin, a difference does not: 20 °C becomes
    // 293.15 K, and a rise of 5 °C stays 5 and leads to 298.15 K. Adding the offset to the
    // difference would give 571.3 K.
    struct Case {
        const char* inputs;
        double t1, dt, t2;
    } cases[] = {
        {R"({"T1": "20 °C", "dT": "5 °C"})", 293.15, 5, 298.15},
        {R"({"T1": 300, "dT": 5})", 300, 5, 305},  // a difference without unit: °C, no offset
        {R"({"T1": "300 K", "dT": "5 K"})", 300, 5, 305},
    };
    for (const auto& c : cases) {
        EngineResult r = run("warming", c.inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << c.inputs << " " << r.message;
        ASSERT_EQ(r.si.size(), 2u);
        EXPECT_NEAR(r.si[0].second, c.t1, 1e-12) << c.inputs;
        // The difference is compared exactly because no offset may be added to it, while T1 goes
        // through an addition that can round.
        EXPECT_EQ(r.si[1].second, c.dt) << c.inputs;
        EXPECT_NEAR(*r.value, c.t2, 1e-12) << c.inputs;
        EXPECT_EQ(r.unit, "K");
    }
    EngineResult wrong = run("warming", R"({"T1": "20 m", "dT": 5})");
    EXPECT_EQ(wrong.message, "T1 is a temperature: its unit must be like K, not 'm'.");
}

TEST(FormulaPath, DefaultsFillTheRest) {
    // T defaults to 20 °C (its offset always added), V to 1 L without an assumption of its own.
    EngineResult r = run("ideal_gas", R"({"n": "1 mol"})");
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    // One quantity was given, but si holds three: defaults are listed beside the inputs as values
    // used in the computation.
    ASSERT_EQ(r.si.size(), 3u);
    EXPECT_EQ(r.si[0], (std::pair<std::string, double>{"n", 1}));
    EXPECT_EQ(r.si[1].first, "T");
    EXPECT_NEAR(r.si[1].second, 293.15, 1e-12);
    EXPECT_EQ(r.si[2], (std::pair<std::string, double>{"V", 0.001}));
    // This is p = nRT/V with n = 1, T = 293.15 K and V = 0.001 m^3, about 2.437e6 Pa.
    EXPECT_NEAR(*r.value, 8.314462618 * 293.15 / 0.001, 1e-6);
    // The order is fixed: the assumption of the formula itself, then one line for each default
    // used, then the situation. A default without its own assumption is named by its symbol, as in
    // "default V".
    EXPECT_EQ(r.assumptions, (std::vector<std::string>{"the gas is ideal", "room temperature", "default V",
                                                       "the situation is: closed container, ideal gas"}));
    ASSERT_EQ(r.echo.size(), 3u);
    // The echo of a default shows its assumption in place of typed text, so V, which has none,
    // leaves nothing after the prefix.
    EXPECT_EQ(r.echo[1].text, "default: room temperature");
    EXPECT_EQ(r.echo[2].text, "default: ");
    EXPECT_EQ(r.echo[2].unit, "m^3");

    // A given value wins over the default, and the asked quantity takes none.
    EngineResult given = run("ideal_gas", R"({"n": 1, "T": "25"})");
    // A text without a unit is read in the symbol's own unit, so "25" is 25 K and not 25 °C.
    EXPECT_EQ(given.si[1], (std::pair<std::string, double>{"T", 25}));
    // T is asked for, so its default of 20 °C must not be filled in, or nothing would be left to
    // solve. V still takes its default, and T = 8314.462618 * 0.001 / 8.314462618 = 1 K.
    EngineResult asked = run("ideal_gas", R"({"n": 1, "p": 8314.462618})", "T");
    ASSERT_EQ(asked.outcome, "SOLVED") << asked.message;
    EXPECT_NEAR(*asked.value, 1.0, 1e-12);
    EXPECT_EQ(asked.si.size(), 3u);
}

TEST(FormulaPath, RepeatedQuantityKeepsItsFirstPlace) {
    // Both "m" and "mass" name the same symbol. The later value, 2 kg, replaces the earlier 5, but
    // the entry stays in front of v.
    InputPairs in{{"m", InputValue::integer(5)}, {"v", InputValue::integer(3)}, {"mass", InputValue::text("2 kg")}};
    EngineResult r = compute(formula_pack(), "kinetic_energy", in);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.si, (std::vector<std::pair<std::string, double>>{{"m", 2}, {"v", 3}}));
    EXPECT_EQ(r.echo[0].text, "2 kg");
    // 2 * 3² / 2 = 9 confirms that the later mass was used; a mass of 5 would give 22.5.
    EXPECT_EQ(*r.value, 9.0);
}

TEST(FormulaPath, ResolvesQuantityNames) {
    const ModelPack& pack = formula_pack();
    // A name can match a symbol, a kind, a description or a label, with case, outer spaces and
    // underscores evened out. A plain name that fits two symbols gives nothing, so "temperature"
    // fails for warming, while a form with a slash and a role must match exactly: "speed/max" does
    // not fall back to v.
    struct Case {
        const char* key;
        const char* name;
        const char* want;  // null: nothing
    } cases[] = {
        {"kinetic_energy", "m", "m"},
        {"kinetic_energy", "  Mass ", "m"},             // a kind, trimmed and lower-cased
        {"kinetic_energy", "Kinetic_Energy", "E"},      // a description
        {"kinetic_energy", "energy of motion", "E"},    // a label to kind and role
        {"kinetic_energy", "Top Speed", "v"},           // a label whose role no symbol has: its kind alone
        {"kinetic_energy", "energy/", "E"},             // no role: plain
        {"kinetic_energy", "speed/max", nullptr},       // kind/role never goes further
        {"kinetic_energy", "Energy/plain", nullptr},    // kind/role compared as written
        {"warming", "temperature/initial", "T1"},
        {"warming", "temperature", nullptr},            // two of that kind, no label, no description
        {"warming", "start temperature", "T1"},
        {"warming", "Final Temperature", "T2"},
        {"warming", "temperature difference", "dT"},
        {"ohms_law", "resistance/plain", "R"},          // an empty role reads as plain
    };
    for (const auto& c : cases) {
        // The names are resolved within one relation's symbols, so the relation has to be found
        // first; the assertion stops the test before a null pointer is used.
        const Relation* rel = find_procedure(pack.relations, c.key);
        ASSERT_NE(rel, nullptr);
        auto got = resolve_symbol(rel->symbols, pack, c.name);
        if (c.want) EXPECT_EQ(got, std::optional<std::string>(c.want)) << c.name;
        else EXPECT_FALSE(got) << c.name << " -> " << *got;
    }
    // A target passed to compute goes through the same name matching, and the result reports the
    // symbol, not the name as typed.
    EngineResult r = run("kinetic_energy", R"({"m": 2, "v": 3})", "Kinetic Energy");
    EXPECT_EQ(r.target, "E");
}

TEST(FormulaPath, CancellationAndTheRecheck) {
    // d = a - b with a and b almost equal: few digits of d are certain.
    struct Case {
        // The certain digits follow from the error of about 1.33e-15 relative to d: near 1e-11 it
        // is 1.3e-4, which leaves 3 digits; near 5e-13 it is 2.7e-3, which leaves 2; near 1e-14 it
        // is 0.13, which leaves none, so that message shows no value. The unchecked relation ends
        // in INTERNAL_ERROR even for a = 3, where nothing cancels.
        const char* key;
        double a;
        const char* outcome;
        const char* message;
    } cases[] = {
        // d = 1.0000000827e-11 within 1.33e-15: a relative error of 1.3e-4.
        {"difference", 1 + 1e-11, "OUT_OF_SCOPE",
         "Difference: with these inputs only about 3 significant digits of difference (d) are certain (nearly equal "
         "quantities cancel in the formula): difference ≈ 1e-11 m. Give the inputs with more significant digits, "
         "or check that they are not almost equal by mistake."},
        {"difference", 1.0000000000005, "OUT_OF_SCOPE",
         "Difference: with these inputs only about 2 significant digits of difference (d) are certain (nearly equal "
         "quantities cancel in the formula): difference ≈ 5e-13 m. Give the inputs with more significant digits, "
         "or check that they are not almost equal by mistake."},
        {"difference", 1 + 1e-14, "OUT_OF_SCOPE",
         "Difference: with these inputs difference (d) cannot be computed reliably: nearly equal quantities cancel "
         "in the formula. Give the inputs with more significant digits, or check that they are not almost equal by "
         "mistake."},
        {"difference", 3, "SOLVED", ""},
        // Without the dimension check the answer is never verified.
        {"difference_unchecked", 1 + 1e-11, "INTERNAL_ERROR",
         "I computed a value but it did not pass the checks, so I am not showing it."},
        {"difference_unchecked", 3, "INTERNAL_ERROR",
         "I computed a value but it did not pass the checks, so I am not showing it."},
    };
    for (const auto& c : cases) {
        // The inputs are built as doubles, so the tiny gap between a and b reaches the solver
        // without a detour through text.
        InputPairs in{{"a", InputValue::number(c.a)}, {"b", InputValue::number(1)}};
        EngineResult r = compute(formula_pack(), c.key, in);
        EXPECT_EQ(r.outcome, c.outcome) << c.key << " " << c.a << " " << r.message;
        EXPECT_EQ(r.message, c.message) << c.key << " " << c.a;
        // These two hold for every row: whatever the outcome, the result tells what was solved for
        // and from which two inputs.
        EXPECT_EQ(r.solved_for, "d");
        EXPECT_EQ(r.si.size(), 2u);
        // When the checks fail, the value is withheld, but the name, phrase, target and echo that
        // describe the question are still filled in.
        if (r.outcome == "INTERNAL_ERROR") {
            EXPECT_FALSE(r.value);
            EXPECT_EQ(r.name, "Unchecked difference");
            EXPECT_EQ(r.phrase, "difference");
            EXPECT_EQ(r.target, "d");
            EXPECT_EQ(r.echo.size(), 2u);
        }
    }
}

TEST(FormulaPath, DoubleRootIsOneValue) {
    // x² - 2x + 1 has discriminant 0, so both root forms give 1. They must be merged into one
    // value, or the outcome would be AMBIGUOUS.
    EngineResult r = run("quadratic", R"({"a": 1, "b": -2, "c": 1})");
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(*r.value, 1.0);
    // A dimensionless quantity reports the unit "1", not an empty string.
    EXPECT_EQ(r.unit, "1");
}

TEST(FormulaPath, OutcomeDetails) {
    const ModelPack& pack = formula_pack();
    // The lookups are dereferenced unchecked, so both keys have to exist in the embedded formulas.
    const Relation& ke = *find_procedure(pack.relations, "kinetic_energy");
    const Relation& growth = *find_procedure(pack.relations, "growth");
    // The message quotes this text for m instead of the number -1, which is why the first case
    // reads "given as default: ."
    const std::unordered_map<std::string, std::string> display{{"m", "default: "}};
    using O = SolveOutcome;
    // The outcomes are built by hand to reach every wording without finding inputs for it. Values
    // show four significant digits, so -1234.5678 becomes -1235. Out-of-range sizes come as a
    // base-10 logarithm and are rounded down: 400.7 gives 1e400, and -0.5 gives 1e-1. A negative
    // logarithm selects the "smaller than" wording. With two values of the wrong sign form,
    // {-1234.5678, 2}, the message names the first.
    struct Case {
        const Relation& rel;
        SolveOutcome outcome;
        std::string detail;
    } cases[] = {
        {ke, {O::GivenOutOfDomain{"m", -1}}, "mass (m) must be greater than zero, but it was given as default: . "
                                             "Check this input."},
        {ke, {O::WrongSign{"E", {-1234.5678, 2}}},
         std::string("with these inputs, kinetic energy (E) would come out as -1235 J, which is impossible: it must "
                     "be zero or more. ") +
             kCannotAllHold},
        {ke, {O::Unreliable{"v"}},
         "with these inputs speed (v) cannot be computed reliably: nearly equal quantities cancel in the formula and "
         "no digit of the result survives in double precision. Check each value and its unit."},
        {ke, {O::OutOfRangeWrongSign{"v", -1, 400.7}},
         std::string("with these inputs, speed (v) would come out at about -1e400 m/s, which is impossible: it must "
                     "be zero or more. ") +
             kCannotAllHold},
        {growth, {O::OutOfRangeWrongSign{"N", 1, 1234.5}},
         std::string("with these inputs, population (N) would come out at about 1e1234, which is impossible: it "
                     "must be greater than zero. ") +
             kCannotAllHold},
        {ke, {O::OutOfRange{"E", -0.5}},
         "with these inputs, kinetic energy (E) comes out at about 1e-1 J, smaller than the smallest number this "
         "program can represent (about 1e-308): it is effectively zero."},
        {ke, {O::SeveralValues{"E", {1.23456, 0.000123456, 3}}},
         "these inputs allow 3 values of kinetic energy (E): 1.235 J, 0.0001235 J, 3 J. The formula alone cannot "
         "choose between them; use a capability or a condition that tells them apart."},
    };
    // The expected texts lack the leading "Kinetic energy: " seen in the results of compute,
    // because this function returns only the detail that follows it.
    for (const auto& c : cases) EXPECT_EQ(solve_outcome_message(c.rel, pack, c.outcome, display), c.detail);
}

TEST(FormulaPath, QuantityOfAnUnknownKindIsAnInternalError) {
    // The loader does not check a symbol's kind; the path must not read past the pack's kinds.
    const ModelPack pack = test::load_fixture(R"({"kinds": {}, "relations": [{"key": "k", "order": ["x", "y"],
        "symbols": {"x": {"kind": "nothing"}, "y": {"kind": "nothing"}}, "forms": {},
        "residual_terms": [], "residual_bounded": []}]})");
    // Only x is given, so y is the unknown, and neither symbol has a kind in the pack. The call
    // must still return a result that reports the problem.
    EngineResult r = compute(pack, "k", inputs_of(R"({"x": 1})"));
    EXPECT_EQ(r.outcome, "INTERNAL_ERROR");
}

}  // namespace
}  // namespace qn

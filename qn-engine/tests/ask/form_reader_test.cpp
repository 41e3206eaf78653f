/*
 * Checks how a documented question, stored as a JSON form, becomes a reader that can take new
 * values from similarly worded questions. The first test covers trimming of the tokens, and the
 * later ones build readers and look at which inputs became slots, meaning token positions with a
 * kind of value, and which stayed fixed. A form passes through the JSON helper into the builder,
 * and the tests then inspect the variant held by each input. Without checks a single clear
 * candidate is enough for a slot, while an array of checks demands proof. The last test adds a
 * formula with quantity kinds, where units and dimensions decide.
 */
#include "qn/ask/form_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qn/ask/form_match.h"

namespace qn {
namespace {

// Puts one space between tokens, so a mark that is a token of its own shows up with spaces around
// it: "mean. of it" comes out as "mean . of it".
std::string joined(std::span<const QuestionToken> tokens) {
    std::string out;
    for (const QuestionToken& t : tokens) out += (out.empty() ? "" : " ") + t.text;
    return out;
}

// Text that does not parse fails the test but still yields a default value, so the caller goes on
// and the message shows the text at fault.
Json json(std::string_view text) {
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? std::move(parsed).value() : Json();
}

// An empty result means that the form gives no reader. With the default empty pack no key names a
// formula, so slots come from plain values and units alone.
std::optional<FormReader> reader_of(std::string_view form, const ModelPack& pack = {}) {
    return build_form_reader(json(form), pack);
}

// The slot of an input, or null when it is fixed.
const FormSlot* slot_of(const FormReader& r, std::string_view name) {
    for (const auto& [n, input] : r.inputs)
        if (n == name) return std::get_if<FormSlot>(&input);
    // Null already stands for a fixed input, so a misspelled name has to fail here. Otherwise a
    // test that expects no slot would pass for an input that does not exist.
    ADD_FAILURE() << "no input " << name;
    return nullptr;
}

TEST(TrimQuestion, CutsOpeningsAndFinalPunctuation) {
    struct Case {
        const char* question;
        const char* kept;
    };
    // Openings are peeled off repeatedly while another token remains: "the the the" loses two
    // words and keeps the third, and "what is the" keeps "the". Marks at the end may go
    // completely, which is why "?" leaves nothing.
    const Case cases[] = {
        {"What's the entropy?", "entropy"},
        {"please", "please"},                // an opening never takes the last token
        {"?", ""},
        {"what is the", "the"},
        {"What is the mean?", "mean"},
        {"Please tell me the variance", "variance"},
        {"compute", "compute"},
        {"Could you work out the mean of [1, 2]?!", "mean of [1, 2]"},
        {"mean. of it?", "mean . of it"},    // only trailing marks go
        {"the the the", "the"},
    };
    for (const Case& c : cases) {
        std::vector<QuestionToken> tokens = tokenize_question(c.question);
        // The result is a half-open range of token positions, so its length is end minus start.
        auto [start, end] = trim_question(tokens);
        EXPECT_EQ(joined(std::span(tokens).subspan(start, end - start)), c.kept) << c.question;
        // The variant that takes text and returns tokens must agree with the range computed above.
        EXPECT_EQ(joined(trimmed_question_tokens(c.question)), c.kept) << c.question;
    }
}

TEST(BuildFormReader, UnsolvedAndUnreadableForms) {
    // An unsolved form keeps its outcome and its trimmed wording but drops the key and target,
    // even though both are written in the JSON.
    std::optional<FormReader> needs =
        reader_of(R"({"q": "Mean of [1, 2]?", "outcome": "NEEDS_INPUT", "key": "mean", "target": "m"})");
    ASSERT_TRUE(needs.has_value());
    EXPECT_EQ(needs->outcome, "NEEDS_INPUT");
    EXPECT_EQ(needs->key, "");
    EXPECT_TRUE(needs->inputs.empty());
    EXPECT_FALSE(needs->target.has_value());
    EXPECT_EQ(joined(needs->tokens), "Mean of [1, 2]");
    // The mask has one entry for each trimmed token. There are three here because the list [1, 2]
    // is a single token.
    EXPECT_EQ(needs->unit_mask, std::vector<std::uint8_t>(3, 0));

    // These forms give no reader at all: the first has no question and the second has a number in
    // its place.
    EXPECT_FALSE(reader_of(R"({"outcome": "SOLVED", "key": "k", "inputs": {}})"));
    EXPECT_FALSE(reader_of(R"({"q": 3, "outcome": "NEEDS_INPUT"})"));
    EXPECT_FALSE(reader_of(R"({"q": "x = 1", "outcome": "SOLVED", "inputs": {"x": 1}})"));  // no key
    EXPECT_FALSE(reader_of(R"({"q": "x = 1", "outcome": "SOLVED", "key": "k"})"));          // no inputs
    // An object as input needs its "si" number; a unit alone gives no value.
    EXPECT_FALSE(reader_of(R"({"q": "x", "outcome": "SOLVED", "key": "k", "inputs": {"x": {"unit": "m"}}})"));

    // Neither value occurs in the question "x", so both inputs stay fixed and the form is still
    // readable. The "si" object is reduced to its number, and x stays before c, which is the order
    // of the form and not the alphabet.
    std::optional<FormReader> si = reader_of(R"({"q": "x", "outcome": "SOLVED", "key": "k", "target": "y",
                                                 "inputs": {"x": {"si": 2.5}, "c": "relu"}})");
    ASSERT_TRUE(si.has_value());
    EXPECT_EQ(std::get<Json>(si->inputs[0].second), Json::number_from_text("2.5").value());
    EXPECT_EQ(std::get<Json>(si->inputs[1].second), Json("relu"));
    EXPECT_EQ(si->target, "y");
}

TEST(BuildFormReader, SlotKindsFoundWithoutChecks) {
    struct Case {
        const char* question;
        const char* inputs;  // JSON object
        SlotKind kind;
        std::size_t position;
    };
    // The form of the documented value picks the kind of slot. For "5 g" the number 0.005 is the
    // mass in kg, so the slot converts from g, while the text "5 kg" keeps number and unit
    // together. For the list, text with or without brackets, a JSON array and the single number -1
    // give four different kinds; -1 is element 1, counted from zero. Each position is 2, after the
    // name and the equals sign.
    const Case cases[] = {
        {"lr = 0.001", R"({"lr": 0.001})", PlainNumber{false}, 2},
        {"k = 3", R"({"k": 3})", PlainNumber{true}, 2},
        {"k = 18446744073709551615", R"({"k": 18446744073709551615})", PlainNumber{true}, 2},
        {"rate = 5 %", R"({"rate": 0.05})", Percent{}, 2},
        {"mass = 5 g", R"({"mass": 0.005})", NumberWithUnit{"g"}, 2},
        {"mass = 5 kg", R"({"mass": "5 kg"})", QuantityText{"kg", false}, 2},
        {"w = [0.5, -1]", R"({"w": "[0.5, -1]"})", ListText{true}, 2},
        {"w = [0.5, -1]", R"({"w": "0.5, -1"})", ListText{false}, 2},
        {"w = [0.5, -1]", R"({"w": [0.5, -1]})", WholeList{}, 2},
        {"w = [0.5, -1]", R"({"w": -1})", ListElement{1, true}, 2},
    };
    for (const Case& c : cases) {
        std::string form = std::string(R"({"q": ")") + c.question + R"(", "outcome": "SOLVED", "key": "f", "inputs": )" +
                           c.inputs + "}";
        std::optional<FormReader> r = reader_of(form);
        ASSERT_TRUE(r.has_value()) << form;
        // Checked with ASSERT because the next line indexes the first input.
        ASSERT_EQ(r->inputs.size(), 1u);
        const FormSlot* slot = std::get_if<FormSlot>(&r->inputs[0].second);
        ASSERT_NE(slot, nullptr) << form;
        EXPECT_EQ(slot->position, c.position) << form;
        EXPECT_EQ(slot->kind, c.kind) << form;
    }
    // The unit after a unit slot must be repeated exactly.
    std::optional<FormReader> g = reader_of(R"({"q": "mass = 5 g", "outcome": "SOLVED", "key": "f", "inputs": {"mass": 0.005}})");
    // The tokens are "mass", "=", "5" and "g", so only the last one is marked.
    EXPECT_EQ(g->unit_mask, (std::vector<std::uint8_t>{0, 0, 0, 1}));

    // Integers written as text stay wording; choice words too.
    std::optional<FormReader> text = reader_of(
        R"({"q": "t = 1, act = relu", "outcome": "SOLVED", "key": "f", "inputs": {"t": "1", "act": "relu"}})");
    EXPECT_EQ(slot_of(*text, "t"), nullptr);
    EXPECT_EQ(slot_of(*text, "act"), nullptr);
}

TEST(BuildFormReader, ValuesThatCannotBeToldApartStayWording) {
    // The same list twice; the same number for two inputs; one value that two inputs match.
    std::optional<FormReader> twice = reader_of(R"({"q": "m = [0, 0], v = [0, 0], lr = 0.5", "outcome": "SOLVED",
        "key": "adam", "inputs": {"m": "[0, 0]", "v": "[0, 0]", "lr": 0.5}})");
    EXPECT_EQ(slot_of(*twice, "m"), nullptr);
    EXPECT_EQ(slot_of(*twice, "v"), nullptr);
    // Ambiguity concerns single values, not the form: 0.5 occurs once and keeps its slot beside
    // the two lists that lost theirs.
    EXPECT_NE(slot_of(*twice, "lr"), nullptr);

    std::optional<FormReader> shared = reader_of(
        R"({"q": "a = 2, b = 3", "outcome": "SOLVED", "key": "f", "inputs": {"a": 2, "b": 2}})");
    // Both inputs are 2 and the question has one 2, so both claim the token at position 2 and
    // neither gets it.
    EXPECT_EQ(slot_of(*shared, "a"), nullptr);
    EXPECT_EQ(slot_of(*shared, "b"), nullptr);

    // "2" is in the list and alone: the element and the number claim different tokens, but
    // the input has two candidates.
    std::optional<FormReader> two = reader_of(
        R"({"q": "x = [1, 2], n = 2", "outcome": "SOLVED", "key": "f", "inputs": {"n": 2}})");
    EXPECT_EQ(slot_of(*two, "n"), nullptr);

    // An exponent is part of a unit, never a value.
    std::optional<FormReader> exponent = reader_of(
        R"({"q": "area = 3 m^2", "outcome": "SOLVED", "key": "f", "inputs": {"e": 2}})");
    EXPECT_EQ(slot_of(*exponent, "e"), nullptr);
}

TEST(BuildFormReader, ChecksProveSlots) {
    // The object is left open after "checks"; each case supplies that value and the closing brace
    // is added where the form is built.
    const std::string head = R"({"q": "Adam step: w = [1, -2], t = 1, lr = 0.001", "outcome": "SOLVED", "key": "adam",
        "inputs": {"w": "[1, -2]", "t": "1", "lr": 0.001}, "checks": )";
    struct Case {
        const char* checks;
        bool w_slot, lr_slot;
    };
    // With an array, a slot survives only if some check changes its value and reads back what it
    // states, and no check contradicts it. An input that no check changes is unproved too: in the
    // second case w stays the same and gets no slot.
    const Case cases[] = {
        // Each check changes one value and states it: both slots proved.
        {R"([{"q": "Adam step: w = [1, -3], t = 1, lr = 0.001", "inputs": {"w": "[1, -3]", "t": "1", "lr": 0.001}},
             {"q": "Adam step: w = [1, -2], t = 1, lr = 0.01", "inputs": {"w": "[1, -2]", "t": "1", "lr": 0.01}}])",
         true, true},
        // A check that reads back another value than it states fails its slot.
        {R"([{"q": "Adam step: w = [1, -2], t = 1, lr = 0.01", "inputs": {"w": "[1, -2]", "t": "1", "lr": 0.02}}])",
         false, false},
        // One position, two changed inputs: not a proof.
        {R"([{"q": "Adam step: w = [1, -2], t = 1, lr = 0.01", "inputs": {"w": "[1, -2]", "t": "2", "lr": 0.01}}])",
         false, false},
        // A failure outweighs a proof.
        {R"([{"q": "Adam step: w = [1, -2], t = 1, lr = 0.01", "inputs": {"w": "[1, -2]", "t": "1", "lr": 0.01}},
             {"q": "Adam step: w = [1, -2], t = 1, lr = 0.02", "inputs": {"w": "[1, -2]", "t": "1", "lr": 0.03}}])",
         false, false},
        // Malformed checks and checks of another length are passed over; nothing is proved.
        {R"([{"q": 1}, {"q": "Adam step: w = [1, -3]", "inputs": {"w": "[1, -3]"}}, "x"])", false, false},
        {"[]", false, false},
        {"{}", true, true},  // not an array: every unique candidate stays
    };
    for (const Case& c : cases) {
        std::optional<FormReader> r = reader_of(head + c.checks + "}");
        ASSERT_TRUE(r.has_value()) << c.checks;
        EXPECT_EQ(slot_of(*r, "w") != nullptr, c.w_slot) << c.checks;
        EXPECT_EQ(slot_of(*r, "lr") != nullptr, c.lr_slot) << c.checks;
        // The whole number is given as text, so it stays wording in every case, including the
        // check that states "2" for it.
        EXPECT_EQ(slot_of(*r, "t"), nullptr) << c.checks;
    }
}

TEST(BuildFormReader, QuantitiesOfAFormulaCapability) {
    ModelPack pack;
    QuantityKind length{"length", "m", {}, false};
    length.dim[BaseDim::M] = Exponent(1);
    QuantityKind temperature{"temperature", "K", {}, false};
    temperature.dim[BaseDim::K] = Exponent(1);
    QuantityKind warming = temperature;
    // Same dimension and unit as a temperature. Only this flag makes 20 °C read as 20 K rather
    // than 293.15 K.
    warming.difference = true;
    pack.kinds = {{"length", length}, {"temperature", temperature}, {"warming", warming}, {"number", QuantityKind{}}};
    // The key must equal the "key" of the forms below, since that is how a form finds the kinds of
    // its inputs.
    pack.relations.push_back(read_relation(json(R"({"key": "walk", "name": "Walk",
        "order": ["d", "T", "dT", "n"], "forms": {}, "residual_terms": [], "residual_bounded": [],
        "symbols": {"d": {"kind": "length"}, "T": {"kind": "temperature"}, "dT": {"kind": "warming"},
                    "n": {"kind": "number"}}})")).value());
    struct Case {
        const char* question;
        const char* inputs;
        std::optional<SlotKind> kind;  // nothing: no slot
    };
    // The stated amount must match the documented one after conversion: 3 km is 3000 m, and 20 °C
    // is 20 + 273.15 = 293.15 K. A documented -3000 matches as well, with the flag set to record
    // the turned sign. List elements are not taken as quantities.
    const Case cases[] = {
        {"walk 3 km", R"({"d": {"si": 3000}})", QuantityText{"km", false}},
        {"walk 3 km", R"({"d": {"si": -3000}})", QuantityText{"km", true}},
        {"walk 3 kg", R"({"d": {"si": 3}})", std::nullopt},   // not a length
        {"walk 3", R"({"d": {"si": 3}})", std::nullopt},      // a length needs its unit
        {"count 3", R"({"n": {"si": 3}})", QuantityText{"", false}},
        {"at 20 \u00B0C", R"({"T": {"si": 293.15}})", QuantityText{"\u00B0C", false}},
        {"by 20 \u00B0C", R"({"dT": {"si": 20}})", QuantityText{"\u00B0C", false}},  // a difference: no offset
        {"walk [1, 2]", R"({"d": {"si": 1}})", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string form = std::string(R"({"q": ")") + c.question + R"(", "outcome": "SOLVED", "key": "walk", "inputs": )" +
                           c.inputs + "}";
        std::optional<FormReader> r = build_form_reader(json(form), pack);
        ASSERT_TRUE(r.has_value()) << form;
        const FormSlot* slot = std::get_if<FormSlot>(&r->inputs[0].second);
        // Must stop the case on a mismatch, because the expected kind is dereferenced whenever a
        // slot exists.
        ASSERT_EQ(slot != nullptr, c.kind.has_value()) << form;
        if (slot) {
            EXPECT_EQ(slot->kind, *c.kind) << form;
        }
    }
}

}  // namespace
}  // namespace qn

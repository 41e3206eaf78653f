/*
 * Checks how a documented question becomes a form that reads other questions of the same wording.
 * build_form_reader turns the question, its inputs and its checks into a FormReader whose inputs
 * are either slots, read anew from each question, or fixed values. read_with_form then returns all
 * the inputs, or nothing when the question does not fit. Further tests cover the pieces beneath,
 * from proving a slot by a check to comparing values and recognising symbol words.
 */
#include "qn/ask/form_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qn/ask/form_values.h"
#include "qn/ask/terms.h"

namespace qn {
namespace {

// A parse error marks the test as failed but does not stop it, so the caller goes on with a
// default Json.
Json json(std::string_view text) {
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? std::move(parsed).value() : Json();
}

FormReader reader_of(std::string_view form) {
    std::optional<FormReader> r = build_form_reader(json(form), ModelPack{});
    EXPECT_TRUE(r.has_value()) << form;
    return r.value_or(FormReader{});
}

// The reading as "name=json" pairs, or "none".
std::string read_text(const FormReader& reader, std::string_view question) {
    std::optional<InputPairs> r = read_with_form(reader, trimmed_question_tokens(question));
    if (!r) return "none";
    std::string out;
    for (const auto& [name, value] : *r) {
        // A value that is neither json, text nor int is taken as a float. The prefix makes a
        // change of kind fail the comparison.
        const char* kind = value.as_json() ? "json" : value.as_text() ? "text" : value.as_int() ? "int" : "float";
        out += (out.empty() ? "" : " ") + name + "=" + kind + ":" + input_value_to_json(value).to_string();
    }
    return out;
}

// Every slot of the Adam form is proved by a check of its own (lr has none: it stays fixed).
const FormReader& adam() {
    // Built once and shared. The checks change one input each: w, grad, k and rate in turn. The
    // form gives w as a string and grad as a JSON list, and readings come back in the same kinds.
    // It pairs 5 % with 0.05, so 12.5 % reads as 0.125.
    static const FormReader r = reader_of(R"({
        "q": "Adam step: w = [1, -2], grad = [0.1, 0.2], t = 1, lr = 0.001, k = 3, rate = 5 %",
        "outcome": "SOLVED", "key": "ml_adam_step",
        "inputs": {"w": "[1, -2]", "grad": [0.1, 0.2], "t": "1", "lr": 0.001, "k": 3, "rate": 0.05},
        "checks": [
          {"q": "Adam step: w = [1, -3], grad = [0.1, 0.2], t = 1, lr = 0.001, k = 3, rate = 5 %",
           "inputs": {"w": "[1, -3]", "grad": [0.1, 0.2], "t": "1", "lr": 0.001, "k": 3, "rate": 0.05}},
          {"q": "Adam step: w = [1, -2], grad = [0.1, 0.4], t = 1, lr = 0.001, k = 3, rate = 5 %",
           "inputs": {"w": "[1, -2]", "grad": [0.1, 0.4], "t": "1", "lr": 0.001, "k": 3, "rate": 0.05}},
          {"q": "Adam step: w = [1, -2], grad = [0.1, 0.2], t = 1, lr = 0.001, k = 4, rate = 5 %",
           "inputs": {"w": "[1, -2]", "grad": [0.1, 0.2], "t": "1", "lr": 0.001, "k": 4, "rate": 0.05}},
          {"q": "Adam step: w = [1, -2], grad = [0.1, 0.2], t = 1, lr = 0.001, k = 3, rate = 7 %",
           "inputs": {"w": "[1, -2]", "grad": [0.1, 0.2], "t": "1", "lr": 0.001, "k": 3, "rate": 0.07}}
        ]})");
    return r;
}

TEST(ReadWithForm, ReadsSlotsAndKeepsFixedValues) {
    struct Case {
        const char* question;
        const char* reading;
    };
    // A question is read whole or not at all: an extra word at the end, a missing rate or a plain
    // number in place of a list gives "none". For k, 7 fits, 2.5 is not whole and 1e16 is over the
    // limit. A list in round brackets is accepted and comes back in square ones.
    const Case cases[] = {
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 7, rate = 12.5 %",
         R"(w=text:"[1, -3]" grad=json:[0.5,0.25] t=text:"1" lr=float:0.001 k=int:7 rate=float:0.125)"},
        // Case does not matter in wording, but does in a symbol word.
        {"ADAM STEP: w = [1, -3], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 7, rate = 12.5 %",
         R"(w=text:"[1, -3]" grad=json:[0.5,0.25] t=text:"1" lr=float:0.001 k=int:7 rate=float:0.125)"},
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 1, LR = 0.001, k = 7, rate = 12.5 %", "none"},
        // A fixed value is wording: another t is another question.
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 2, lr = 0.001, k = 7, rate = 12.5 %", "none"},
        {"Adam step: w = (1, 4), grad = [0.5, 0.25], t = 1, lr = 0.001, k = 7, rate = 12.5 %",
         R"(w=text:"[1, 4]" grad=json:[0.5,0.25] t=text:"1" lr=float:0.001 k=int:7 rate=float:0.125)"},
        // Whole numbers only, up to 9e15.
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 2.5, rate = 5 %", "none"},
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 1e16, rate = 5 %", "none"},
        // A list of another depth is not this form's.
        {"Adam step: w = [[1, -3]], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 3, rate = 5 %", "none"},
        {"Adam step: w = [1, -3], grad = [[0.5, 0.25]], t = 1, lr = 0.001, k = 3, rate = 5 %", "none"},
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 3, rate = 5 % now", "none"},
        {"Adam step: w = [1, -3], grad = [0.5, 0.25], t = 1, lr = 0.001, k = 3", "none"},
        {"Adam step: w = 4, grad = [0.5, 0.25], t = 1, lr = 0.001, k = 3, rate = 5 %", "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_text(adam(), c.question), c.reading) << c.question;
}

TEST(ReadWithForm, FixedListsAgreeWhateverTheirSpacing) {
    // The form has no checks, yet lr is a slot and takes 0.25 below, while m and v, which share
    // one value, stay fixed. Their text comes from the form, so "[0,0]" in the question still
    // reads as "[0, 0]".
    FormReader r = reader_of(R"({"q": "Adam step: m = [0, 0], v = [0, 0], lr = 0.5", "outcome": "SOLVED",
        "key": "adam", "inputs": {"m": "[0, 0]", "v": "[0, 0]", "lr": 0.5}})");
    EXPECT_EQ(read_text(r, "Adam step: m = [0,0], v = [ 0, 0 ], lr = 0.25"),
              R"(m=text:"[0, 0]" v=text:"[0, 0]" lr=float:0.25)");
    EXPECT_EQ(read_text(r, "Adam step: m = [0, 1], v = [0, 0], lr = 0.25"), "none");
}

TEST(ReadWithForm, ElementSlotsUnitsAndNegatedQuantities) {
    // The slot for k lies inside the list, at the one element equal to 7. Since 7 is whole, 9 fits
    // and 9.5 does not; the length of the list must agree as well.
    FormReader element = reader_of(
        R"({"q": "scores [0.5, 7, 2] at k", "outcome": "SOLVED", "key": "f", "inputs": {"k": 7}})");
    EXPECT_EQ(read_text(element, "scores [0.5, 9, 2] at k"), "k=int:9");
    EXPECT_EQ(read_text(element, "scores [0.5, 9.5, 2] at k"), "none");
    EXPECT_EQ(read_text(element, "scores [0.6, 9, 2] at k"), "none");  // the other elements are wording
    EXPECT_EQ(read_text(element, "scores [0.5, 9] at k"), "none");

    // The form pairs 5 g with 0.005, a factor of 0.001, so 250 g gives 0.25.
    FormReader mass = reader_of(R"({"q": "mass 5 g", "outcome": "SOLVED", "key": "f", "inputs": {"m": 0.005}})");
    EXPECT_EQ(read_text(mass, "mass 250 g"), "m=float:0.25");
    EXPECT_EQ(read_text(mass, "mass 250 kg"), "none");  // the unit is repeated exactly

    // This reader is put together by hand: the slot sits at token 0, and the mask marks token 1,
    // km, as the unit. The true flag flips the sign, so -2.5 km is read as 2.5 km and +3 km as -3
    // km.
    FormSlot negated{0, QuantityText{"km", true}};
    FormReader q;
    q.tokens = tokenize_question("-2.5 km");
    q.unit_mask = {0, 1};
    q.outcome = "SOLVED";
    q.inputs = {{"d", negated}};
    EXPECT_EQ(read_text(q, "-2.5 km"), R"(d=text:"2.5 km")");
    EXPECT_EQ(read_text(q, "+3 km"), R"(d=text:"-3 km")");
}

TEST(MatchDocumentedQuestion, TheCheckMustChangeAndStateTheSlot) {
    const std::vector<std::string> changed = {"lr"};
    const std::vector<QuestionToken> tokens = trimmed_question_tokens("lr = 0.01");
    const Json states = json(R"({"lr": 0.01})"), other = json(R"({"lr": 0.02})");
    const ModelPack pack;
    // Position 2, counted from 0, is the number in "lr = 0.01". Of the calls below, the first
    // matches; the second has inputs stating 0.02 instead, the third asks for a name that did not
    // change, and the last lists no changed names.
    const FormSlot slot{2, PlainNumber{false}};
    EXPECT_TRUE(match_documented_question("lr", slot, {changed, pack, "f", tokens, states, false}));
    EXPECT_FALSE(match_documented_question("lr", slot, {changed, pack, "f", tokens, other, false}));
    EXPECT_FALSE(match_documented_question("k", slot, {changed, pack, "f", tokens, states, false}));
    EXPECT_FALSE(match_documented_question("lr", slot, {{}, pack, "f", tokens, states, false}));
}

TEST(InputValuesEqual, ComparesAsFormsWriteValues) {
    struct Case {
        const char* a;
        const char* b;
        bool formula;
        bool equal;
    };
    // The tolerance is relative: 3000 and 3000.001 differ by about 3.3e-7 and pass, while 3001 is
    // off by 3.3e-4. A list and its text form compare by their numbers, but the number 1 does not
    // equal the text "1". Quantities need the same unit too. With formula set, a bare 3000 fails
    // even against itself.
    const Case cases[] = {
        {"0.1", "0.1000001", false, true},   // 1e-6 relative
        {"0.1", "0.10001", false, false},
        {"0", "0", false, true},
        {"1e400", "1e400", false, false},    // an infinity matches nothing
        {"1", "\"1\"", false, false},
        {R"("[1, 2]")", R"("1, 2")", false, true},
        {R"("[1, 2]")", "[1, 2.0000001]", false, true},
        {"[1, 2]", R"("[1, 2]")", false, true},
        {R"("[1, 2]")", R"("[1, 2, 3]")", false, false},
        {R"("relu")", R"("relu")", false, true},
        {R"("relu")", R"("tanh")", false, false},
        {R"("3 kg")", R"("3.0 kg")", false, true},
        {R"("3 kg")", R"("3 g")", false, false},
        {"[[1, 2], [3, 4]]", "[[1, 2], [3, 4.0000001]]", false, true},
        {"[1, 2]", "[1]", false, false},
        {"true", "true", false, true},
        {"null", "false", false, false},
        {R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})", false, true},
        {R"({"si": 3000})", R"({"si": 3000.001})", true, true},
        {R"({"si": 3000})", R"({"si": 3001})", true, false},
        {"3000", "3000", true, false},  // a formula's values are {"si": x}
    };
    for (const Case& c : cases)
        EXPECT_EQ(input_values_equal(json(c.a), json(c.b), c.formula), c.equal) << c.a << " vs " << c.b;
}

TEST(InputValueToJson, EachKindOfInput) {
    EXPECT_EQ(input_value_to_json(InputValue::text("a")), Json("a"));
    EXPECT_EQ(input_value_to_json(InputValue::integer(-7)).to_string(), "-7");
    EXPECT_EQ(input_value_to_json(InputValue::number(0.5)).to_string(), "0.5");
    // The ".0" keeps a float apart from an integer in the written JSON.
    EXPECT_EQ(input_value_to_json(InputValue::number(2.0)).to_string(), "2.0");
    EXPECT_EQ(input_value_to_json(InputValue::json(json("[1, 2]"))).to_string(), "[1,2]");
}

TEST(IsSymbolWord, ShortOrInnerCapitals) {
    struct Case {
        const char* text;
        bool symbol;
    };
    // Words of one or two letters count, except "of", and so do longer ones with a capital after
    // the first letter, unless every letter is a capital. Hence LR does not fit the lr of the Adam
    // form, while ADAM STEP fits its wording.
    const Case cases[] = {
        {"x", true}, {"lr", true}, {"TP", true}, {"AdamW", true}, {"ReLU", true}, {"\u03C3", true},
        {"the", false}, {"beta1", false}, {"ADAM", false}, {"RMSE", false}, {"mean", false}, {"Mean", false}, {"of", false}, {"3", false},
    };
    for (const Case& c : cases) {
        std::vector<QuestionToken> t = tokenize_question(c.text);
        // Ends the test if the text is not a single token, since t[0] is read next.
        ASSERT_EQ(t.size(), 1u) << c.text;
        EXPECT_EQ(is_symbol_word(t[0]), c.symbol) << c.text;
    }
}

TEST(TermSetExtend, DropsRepeats) {
    TermSet set = {"a"};
    // Both kinds of repeat are dropped: a is already in the set, and b comes twice in the added
    // list.
    term_set_extend(set, {"a", "b", "b"});
    EXPECT_EQ(set, (TermSet{"a", "b"}));
}

}  // namespace
}  // namespace qn

// The working state that the phases of bind_question share for one call.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qn/ask/bind_question.h"
#include "qn/ask/question_values.h"
#include "qn/ask/word_claims.h"
#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace qn::binding {

struct BindingState {
    const SearchIndex& index;
    const ModelPack& pack;
    const Procedure& proc;
    const CapabilityLexicon* lexicon;  // the procedure's words, from the index
    std::span<const QuestionToken> tokens;
    const AskedWords& asked;  // what the question asks for, read once per question
    BoundInputs bound;
    std::vector<std::pair<std::size_t, Json>> loose;  // (start token, list), in question order
    CapabilityReading reading;
    WordClaims claims;       // which binding claimed each token; later stages read this
    TermSet question_terms;  // from phase 6 on
    float idf_floor = 0;     // an idf at least this high marks a word as telling
    // The asked output's names that the question says before its values, from phase 7 on.
    std::vector<std::vector<std::string>> target_said = {};
    // Numbers held by the label on one side of them: that side's words alone are their label.
    std::unordered_map<std::string, LabelSide> label_side = {};

    void doubt(std::string text) { reading.doubts.push_back(std::move(text)); }
    // Whether a value binding took the token: no later phase reads it again.
    bool taken(std::size_t t) const {
        return claims.has(t, Claim::InputValue) || claims.has(t, Claim::Assignment) || claims.has(t, Claim::StatedValue);
    }
    // The token where the input's placed value starts, or nothing.
    std::optional<std::size_t> value_at(const std::string& symbol) const { return claims.first(Claim::InputValue, symbol); }
    // Binds the value written at token `at` to the input; whether a label holds it is read at
    // the end from the words alone (note_holders), whichever rule placed it.
    std::optional<InputValue> bind(const std::string& symbol, InputValue value, std::size_t at) {
        claims.claim(at, Claim::InputValue, symbol);
        return bind_value(bound, symbol, std::move(value));
    }
};

// Whether the input's kind has dimensions (a kind the pack lacks reads as a pure number).
bool kind_has_dimensions(const ModelPack& pack, const InputSpec& input);
// Whether the unit read after a value fits the input's kind.
bool unit_fits(const ModelPack& pack, const InputSpec& input, const std::optional<UnitReading>& unit);

// A plain number for a dimensionless input: the float, or for a count too large to be exact
// the text as written.
InputValue plain_number_value(const InputSpec& input, double value, const std::string& written);

// Phases 1 to 3: written assignments, loose lists and their placing.
// A list held from both sides by the labels of two inputs ("y_pred and [...] y and [...]") is in doubt.
void check_lists_between_labels(BindingState& s);
void bind_assignments(BindingState& s);
void collect_loose_lists(BindingState& s);
void place_loose_lists(BindingState& s);
// Phases 4 to 6: free numbers, choices, flags, the words of the inputs found, the inputs found.
void bind_free_numbers(BindingState& s);
void bind_choices(BindingState& s);
void bind_flags(BindingState& s);
// Words of the input's meaning right after the number it took say what the number counts ("k = 5
// neighbours"), not which result is asked: they are its label.
void claim_meaning_after(BindingState& s, std::size_t at, const InputSpec& in);
// The value words of number inputs left unbound ("F2" is a beta of 2, "3-fold" a k of 3).
void bind_value_words(BindingState& s);
// A word of two inputs' meanings ("negatives" of the false and the true negatives), of `own`'s
// when one is given, that names none of them by symbol or name: beside a value it labels none.
bool shared_by_meanings(const BindingState& s, std::size_t token, const InputSpec* own = nullptr);
// The one input the word is the symbol or a name of ("k" for the kernel), or none.
const InputSpec* called_by(const BindingState& s, const QuestionToken& t);
// A word of the classes that change nothing and of no other class ("the", "please"): passed over
// between listed names.
bool says_nothing(const QuestionToken& t);
// A mark or word that runs values or listed items together: ",", "and" ("40, 10, 5 and 45").
bool joins_values(const QuestionToken& t);
// One past the joiner of listed names at token i, the words that say nothing around it passed
// over; i when none stands there. The one joiner table: ",", ";", "/", "&", then up to two words
// of its class ("and", "then", ", and then"), "by" after them; with `directed`, a word of
// direction alone ("q from p", "y given x"), which the order rules read.
std::size_t past_name_joiner(std::span<const QuestionToken> tk, std::size_t i, bool directed);
// A word the joiner passes over: an article, or a word that says nothing and opens no phrase
// ("please"; not "apply").
bool passed_in_joiner(const QuestionToken& t);
// Whether a capability's result takes two arguments in a written order ("of q from p").
bool takes_ordered_arguments(const Procedure& p);
// Names listed, then as many values in the same order ("TP, FP, FN, TN are 40, 10, 5, 45").
void bind_listed_values(BindingState& s);
// A list written in the capability's name, right after its words ("min-max scaling to [0, 1]"):
// claimed as the name's.
bool list_in_name(BindingState& s, std::size_t t);
// A bracketed list of words for the capability's one text input; false when it has none.
bool bind_word_list(BindingState& s, std::size_t t);
// Layer sizes written as a chain: "784 -> 128 -> 10", "100-50-50-1", as one loose list.
void collect_size_chains(BindingState& s);
// "3x3 kernel": the inputs the noun names, a square one or its two sides.
void bind_square_shape(BindingState& s);
// "4x4 image [[...]]": a shape written beside a placed list checks that list.
void check_shape_beside_list(BindingState& s);
// One value written right after the capability's name, for its one required input.
void bind_value_after_name(BindingState& s);
// The last word of the capability's or an output's name right before the value at `at`, joined
// to it by "of", "at" ("the derivative of the sigmoid at 0"), "(", ":" or nothing.
std::optional<std::size_t> name_before_value(const BindingState& s, std::size_t at);
// A result's name before the value at `at` (as name_before_value finds it) written after a word
// that states a condition ("given", "when", "if", "for a", "with a"): the value is that
// result's, not an input's ("the derivative given sigmoid 0.7"). Doubts it and claims it stated.
bool condition_on_result(BindingState& s, std::size_t at);
void claim_input_words(BindingState& s);
void collect_inputs(BindingState& s);
// Who holds each value read, from the question's words alone, whichever rule placed it: the
// values no label of their own nor a names list holds are noted in doubt.
void note_holders(BindingState& s);
// The first token of an input's label ending right before token `end` (its symbol, a name, its
// whole label phrase: "cluster labels", "initial learning rate"), and whether a number input's its symbol, a name or its whole meaning phrase stands
// right after the number at `at`.
std::optional<std::size_t> label_before_value(const BindingState& s, std::size_t end, const InputSpec& in);
bool number_label_after(const BindingState& s, std::size_t at, const InputSpec& in);
// Whether the value at `at` is a side of a shape ("5x3", "5 by 3") whose noun right after it names
// the input ("a 5x3 kernel").
bool held_by_shape(const BindingState& s, std::size_t at, const InputSpec& in);
// Phases 7 to 10: the asked output and the reading's word checks.
void read_asked_output(BindingState& s);
void check_unknown_words(BindingState& s);
void check_same_inputs(BindingState& s);
void check_asked_phrase(BindingState& s);

}  // namespace qn::binding

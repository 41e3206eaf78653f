// The words of a question that name a value of an input, and the check that each one agrees with
// the value a reading bound: "F2" is a beta of 2, "single linkage" the method "single", "causal
// attention" a causal mask, "not distance-weighted" the uniform weights.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qn/ask/capability_lexicon.h"
#include "qn/ask/capability_reading.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_claims.h"
#include "qn/engine/model_pack.h"

namespace qn {

// A run of the question's tokens that names one value of one input.
struct ValueMention {
    std::size_t input = 0;                // the input's position among the procedure's inputs
    std::size_t start = 0, end = 0;       // the tokens [start, end) that name it
    std::string value;                    // as the input takes it: a choice, "yes" or "no", a number's text
    std::optional<std::size_t> negation;  // the word that turned a value into the other one ("not")
    bool with_symbol = false;             // written "symbol = value"
};

// Every value named by the question's words, in question order: a choice's value or one of its
// value words, a yes/no input's name with the word that sets or clears it, a number input's value
// word or form ("poisson", "F2", "3-fold"), and a value written with its symbol ("causal = no").
// Named by none: the input's own label ("causal" of
// "causal = no"), a word another input's binding claimed or whose phrase it is ("distance" of
// "euclidean distance"), a word of an output's name, and the values a run of the capability's
// name or a keyword lists together ("LSTM, GRU or simple RNN"), or one word joins
// ("Poisson-gamma"). A negation right before a value names the other value of a two-valued
// input, and nothing of one with more.
std::vector<ValueMention> value_mentions(const Procedure& procedure, const CapabilityLexicon& lexicon,
                                         std::span<const QuestionToken> tokens, const WordClaims& claims);

// The words that name each value of a choice input: the value itself, then each value word.
struct ChoicePhrase {
    std::vector<std::string> terms;  // phrase terms
    const std::string* choice;       // the value named, one of the input's choices
};
std::vector<ChoicePhrase> choice_phrases(const InputSpec& input, const InputLexicon& words);

// The value a run of a choice's words names: that choice, or, after a negation right before it
// ("not distance-weighted"), the other value of a two-valued input and nothing of one with more.
struct NamedChoice {
    const std::string* choice = nullptr;
    std::optional<std::size_t> negation;  // the negation's token
};
NamedChoice named_choice(const InputSpec& input, const std::string& choice, std::span<const RunWord> words,
                         const WordRun& run);

// Whether the token ends a value written in words: the question's end, a clause mark, an item
// separator or a joiner of the last item ("and").
bool ends_a_word_value(std::span<const QuestionToken> tokens, std::size_t next);

// A yes/no value written at token `at` ("yes", "false", "on", "disabled", "turned off"): whether
// it sets the input, and the token after its last word.
struct FlagValueWords {
    bool yes = false;
    std::size_t end = 0;
};
std::optional<FlagValueWords> flag_value_at(std::span<const QuestionToken> tokens, std::size_t at);

// What the words around a yes/no input's name say of it.
enum class FlagRead { Unsaid, On, Off, Hedged };
struct FlagWords {
    FlagRead read = FlagRead::Unsaid;
    std::size_t start = 0;                // the first token of the words that say it
    std::optional<std::size_t> negation;  // the word that cleared it ("without", "no", "not")
    // The value written after the name or its noun, its "=" or ":" included ("bias = off",
    // "causal mask disabled"): the tokens [value_at, end); empty when none is.
    std::size_t value_at = 0, end = 0;
    // The words before the name that say it ("with", "switched off"): [start, before_end).
    std::size_t before_end = 0;
};
// Whether the word is one of the flag's labels, its symbol or one of its names, or the plural
// of one ("bias", "biases", "use_bias").
bool names_flag(const QuestionToken& token, const InputSpec& flag);
// The words around the flag's name at token i: "with a bias", "without bias", "not causal",
// "a bidirectional LSTM", "bias no", "bias turned off", "causal mask = disabled"; "with or
// without bias" is hedged, and so are two words saying different values ("no bias = yes").
FlagWords flag_words_at(std::span<const QuestionToken> tokens, std::size_t i);

// Whether the bound value is the value named (a choice in any case, "true" as "yes", numbers by
// their value).
bool same_value(const InputSpec& input, const InputValue& bound, const std::string& value);

// The check that every word naming a value of an input agrees with the value the reading bound
// to it: one that does not adds a doubt quoting both, as written. The reading's claims say which
// words its bindings read.
void check_value_agreement(const Procedure& procedure, const CapabilityLexicon& lexicon,
                           std::span<const QuestionToken> tokens, CapabilityReading& reading);

}  // namespace qn

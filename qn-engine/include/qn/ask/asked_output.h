// Which output of a procedure a question asks for, read from the words of its asked phrase;
// words that only name the data set ("these values", "the following sample") say nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/capability_reading.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_claims.h"
#include "qn/engine/model_pack.h"

namespace qn {

// The positions of the outputs whose meaning's phrase or one of whose names ends in the
// (normalised) noun, or one of whose lower-cased "_"-pieces of the symbol is it, in output order.
std::vector<std::size_t> head_outputs(std::span<const OutputLexicon> outputs, std::string_view noun);

// The symbol of the output the question asks for, or nothing when the question names none or
// two outputs fit it equally.
std::optional<std::string> asked_output(const Procedure& procedure, std::span<const QuestionToken> tokens);

// What one reading asks for.
struct AskedResult {
    std::optional<std::string> target;  // the output asked for
    // No output named: the asked words are only the capability's name or keywords and its data
    // names no output for the bare name, so the question asks for its whole result, as its
    // documented questions do.
    bool whole_result = false;
    // The target's names (its symbol's words, or one of its names) that the question says before
    // its values, words claimed as an input's label left out.
    std::vector<std::vector<std::string>> target_said;
    // At the final check, the output the results' names ask for, before "%" turns it into its
    // percent form.
    std::optional<std::string> named;
    // Why the question's words leave the asked result in doubt ("the question names 'a' and 'b',
    // and which of these results it asks for is not clear"): the reading is refused with it.
    std::optional<std::string> refusal;
};
// What one reading asks for, decided once from the runs of the question that name the capability
// or its results, with the words the reading's bindings claimed (a word claimed as an input's
// label, the capability's name or a choice names no result). This function alone decides the
// asked output; a reading takes it by `take_asked_result`.
AskedResult asked_result(const Procedure& procedure, const CapabilityLexicon& lexicon, std::span<const QuestionToken> tokens,
                         const AskedWords& asked, const WordClaims& claims);

// At binding: as above, the target then tested by `named_elsewhere` (a result this capability
// reports by the way, asked by a name another capability that reads the same values gives as
// its own): its reason drops the target and is the reading's refusal.
using ElsewhereTest = std::function<std::optional<std::string>(const OutputSpec& target, const AskedResult& asked)>;
AskedResult asked_result(const Procedure& procedure, const CapabilityLexicon& lexicon, std::span<const QuestionToken> tokens,
                         const AskedWords& asked, const WordClaims& claims, const ElsewhereTest& named_elsewhere);

// A run of the question that names a result, as the final check finds it once the reading's
// claims are whole.
struct ResultRun {
    std::size_t output = 0;  // its place in the capability's outputs
    std::string written;     // as the question writes it, for a refusal to quote
    std::size_t at = 0;      // its first token
    bool by_capability = false;  // the capability's own name, naming its bare name's output
    bool method = false;         // after "using" or "via": how the result is computed
    bool alone = false;          // it stands as a phrase of its own
    std::vector<std::size_t> listed_with;  // the runs listed together with it ("the MAE and the RMSE")
    std::size_t last = 0;                  // its last token
};

// What the final check finds of the results the question names, for the last steps of
// asked_result. The check's own tests of the runs it keeps (the several results written, a
// word of pieces that names none) are asked of it for the runs asked_result keeps.
struct NamedResults {
    std::vector<ResultRun> runs;
    std::function<std::optional<std::string>(const std::vector<std::size_t>& kept)> several_named;
    std::function<std::optional<std::string>(const std::vector<std::size_t>& kept)> pieced_word;
    std::optional<std::string> by_value_word;  // a word holding the value of the name's variable ("F1")
    std::optional<std::string> asked_head;     // the last unclaimed content word of the asked phrase
    std::vector<bool> by_name;                 // the tokens of the runs naming the capability
    bool percent_said = false;                 // "%" or "percent" outside a value
};

// At the final check: the target the binding decided and what the check finds. `target` is the
// output answered, `named` the one the results' names ask for before "%" or "percent" turns it
// into its percent form, `refusal` why the words leave the result in doubt.
AskedResult asked_result(const Procedure& procedure, const CapabilityLexicon& lexicon, std::span<const QuestionToken> tokens,
                         const AskedWords& asked, const std::optional<std::string>& bound, const NamedResults& named);

// The reading takes asked_result's output: the one place a reading's target is set.
void take_asked_result(CapabilityReading& reading, const AskedResult& asked);

// The output given in percent, where the capability has one ("mape in percent").
const OutputSpec* percent_output(const Procedure& procedure);

// The function and its two arguments an output's meaning writes ("KL(p || q)", "H(p, q)",
// "H(Y | X)"), and how they are joined: a divergence's double bar, a condition's bar or a comma.
enum class ArgumentJoin { Comma, Bar, DoubleBar };
struct WrittenArguments {
    std::string function;
    std::string first, second;
    ArgumentJoin join = ArgumentJoin::Comma;
};
std::optional<WrittenArguments> meaning_arguments(std::string_view meaning);
// The same function of two arguments, joined alike ("KL(p || q)" and "KL(q || p)").
bool same_function(const WrittenArguments& a, const WrittenArguments& b);

// Two arguments the question writes in an order: after a function's name (`named`: "KL(q‖p)",
// "KL(q, p)", "H(Y | X)"), a divergence's "of q from p" (KL(q‖p), how far q is from p) or a
// condition's "X given Y"; its tokens [first, end). One inside a result added after the values
// ("…, with H X given Y") is none.
struct DirectionWords {
    WrittenArguments arguments;
    bool named = false;
    std::size_t first = 0, end = 0;
};
std::vector<DirectionWords> direction_words(std::span<const QuestionToken> tokens);

// The question as the sequence the order rules read: one token for each mention, a label with
// its own value (its "=" or ":" and the number or list, or a list right after it) the label alone,
// so "of q = [0.9, 0.1] from p = [0.5, 0.5]" reads as "of q from p". `at` is each mention's first
// token of the question; a mention runs to the next one's first token.
struct Mentions {
    std::vector<QuestionToken> tokens;
    std::vector<std::size_t> at;
    std::vector<bool> valued;  // a label with its own value
    std::size_t question_size = 0;
    std::size_t end(std::size_t m) const { return m + 1 < at.size() ? at[m + 1] : question_size; }
};
Mentions mentions_of(std::span<const QuestionToken> tokens);
// Whether they are the arguments of the output's meaning in its order: after the function's name,
// that name, and a divergence's order written with a double bar, a bar or a comma, a condition's
// only with its bar, a function of two arguments' only with a comma ("H(X, Y)" is no "H(X | Y)");
// in words, the join the words say ("from" a divergence's, "given" a condition's).
bool direction_fits(const WrittenArguments& meaning, const DirectionWords& said);
// The tokens of the arguments written in the order the output takes them, with their brackets,
// bars and words ("KL(q‖p)", "of q from p", "X given Y"): read as the output's name.
// Whether a result named in tokens [first, last] had the written order of its arguments choose
// the answered output `target` instead: the order words finish that name ("the KL divergence of
// q from p" is KL(q‖p); "entropy of X given Y" no entropy of X).
bool renamed_by_direction(const Procedure& procedure, std::span<const QuestionToken> tokens,
                          const std::optional<std::string>& target, std::size_t output, std::size_t first, std::size_t last);
std::vector<bool> direction_read(const Procedure& procedure, const std::optional<std::string>& output,
                                 std::span<const QuestionToken> tokens);

// Whether a documented question's title names the capability apart from its name: two words or
// more, not the name's first words ("Gini split" does; "k-means clustering" only shortens it).
bool names_by_title(const CapabilityLexicon& lexicon, const std::vector<std::string>& title);

// The first value of the question: a number, a list, or the token after "=" (the token count
// when there is none).
std::size_t first_value_at(std::span<const QuestionToken> tokens);

// How a result named after the values, its run starting at token `first`, is joined to the
// question before them: "with", "including" or "plus" add to what was asked (`Modifier`),
// "without" takes it away, "and" or "then" ask for a second result; `Own` otherwise (its own
// clause: "…: intercept?", "…, what is the recall?") and before the values.
enum class AfterValues { Own, Modifier, Without, Another };
AfterValues joined_after_values(std::span<const QuestionToken> tokens, std::size_t first);
// Whether that joining word, or the word right after the run's last token, adds the result to
// the one asked ("…, including the biases", "plus", "…, biases included").
bool added_after_values(std::span<const QuestionToken> tokens, std::size_t first, std::size_t last);

// The whole names of the output (its symbol's words, or one of its names) that the question
// says before its values, words claimed as an input's label left out.
std::vector<std::vector<std::string>> said_output_names(const OutputLexicon& output, std::span<const QuestionToken> tokens,
                                                        const AskedWords& asked, const WordClaims& claims);

}  // namespace qn

// Pass 4, bind (map: README.md here).
// Phases 7 to 10 of bind_question: the asked output, and the checks that tell whether the
// question's words fit this capability rather than another one. They bind nothing.
#include <algorithm>
#include <span>

#include "binding_state.h"
#include "qn/ask/asked_output.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/word_kinds.h"
#include "qn/base/ascii.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn::binding {

namespace {

constexpr std::size_t kMaxComparedCapabilities = 64;

std::string quoted_doubt(std::string_view before, std::string_view word, std::string_view after) {
    return std::string(before) + quoted_word(word) + std::string(after);
}

std::string unknown_word_doubt(std::string_view word) {
    return quoted_doubt("the question asks about ", word, ", which this capability does not mention");
}

bool is_abbreviation(const std::string& text, bool needs_letter) {
    const std::u32string cps = decode_utf8(text);
    if (cps.size() < 2) return false;
    bool letter = false;
    for (char32_t c : cps) {
        if (unicode::is_uppercase(c)) letter = true;
        else if (!is_ascii_digit(c)) return false;
    }
    return letter || !needs_letter;
}

const OutputSpec* output_named(const Procedure& p, const std::optional<std::string>& symbol) {
    if (!symbol) return nullptr;
    for (const OutputSpec& out : p.outputs)
        if (out.symbol == *symbol) return &out;
    return nullptr;
}

// The words of one of this capability's outputs.
const OutputLexicon& words_of(const BindingState& s, const OutputSpec& out) {
    return s.lexicon->outputs[static_cast<std::size_t>(&out - s.proc.outputs.data())];
}

// The words of the output with the symbol in another capability's lexicon, or nothing.
const OutputLexicon* output_in(const CapabilityLexicon& lex, const std::string& symbol) {
    for (const OutputLexicon& out : lex.outputs)
        if (out.symbol == symbol) return &out;
    return nullptr;
}

void extend_terms(TermSet& set, std::string_view text) { term_set_extend(set, add_text_terms(text)); }

bool passed_over(const std::string& term) { return is_stop_word(term) || is_data_set_noun(term); }

// Not an asked word: a stop word as written or normalised ("does" normalises to "doe"), a
// data-set noun, or an ordinary word of prose.
bool not_asked(std::string_view written, const std::string& term) {
    return passed_over(term) || is_stop_word(written) || is_ordinary_word(written);
}

// Whether the term names something of the model: only such a word can ask for a result.
bool names_model(const SearchIndex& index, const std::string& term) {
    return contains_family(index.model_terms, term) || index.input_symbols.contains(term);
}

// Whether the word is the symbol of one of the capability's inputs or outputs ("f1", "k").
bool names_symbol(const std::string& symbol, const std::string& word) { return normalize_term(unicode::lower(symbol)) == word; }

bool is_input_symbol(const Procedure& p, const std::string& word) {
    return std::any_of(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& in) { return names_symbol(in.symbol, word); });
}

bool is_own_symbol(const Procedure& p, const std::string& word) {
    return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const OutputSpec& o) { return names_symbol(o.symbol, word); }) ||
           is_input_symbol(p, word);
}

// Whether some other output with the same head word lacks the qualifier: another output of
// this capability, or one of another capability whose words hold every asked word.
bool qualifier_tells_apart(const BindingState& s, const OutputSpec& target, const std::string& head,
                           const std::string& qualifier) {
    std::vector<std::string> asked;
    for (const WordTerms& w : s.asked.terms) {
        if (!is_stop_word(w.written) && !passed_over(w.term)) asked.push_back(w.term);
        for (const WordTerms::Piece& piece : w.pieces)
            if (!is_stop_word(piece.written) && !passed_over(piece.term)) asked.push_back(piece.term);
    }
    const TermSet none;
    auto tells_apart = [&](const CapabilityLexicon& lex, bool own) {
        const TermSet& name = own ? none : lex.name_words;
        for (std::size_t o : head_outputs(lex.outputs, head)) {
            const OutputLexicon& other = lex.outputs[o];
            if (own && other.symbol == target.symbol) continue;
            // A formula's words ("exp(log loss)") name no result another question could mean.
            const TermSet& words = own || !other.formula_meaning ? other.described : other.terms;
            if (words.contains(qualifier)) continue;
            const bool could_mean = own || std::all_of(asked.begin(), asked.end(), [&](const std::string& t) {
                return words.contains(t) || name.contains(t);
            });
            if (could_mean) return true;
        }
        return false;
    };
    if (tells_apart(*s.lexicon, true)) return true;
    return std::any_of(s.index.entries.begin(), s.index.entries.end(), [&](const IndexEntry& e) {
        return e.kind == "procedure" && e.key != s.proc.key && tells_apart(e.lexicon, false);
    });
}

// Whether the trailing-phrase word at token i is the label of a bound input ("of y_true =
// [...]", "for labels [...]").
bool names_bound_input(const BindingState& s, std::size_t i) {
    if (!s.claims.has(i, Claim::InputLabel)) return false;
    const std::vector<std::string> owners = s.claims.owners(i);
    return std::any_of(owners.begin(), owners.end(), [&](const std::string& in) { return s.value_at(in).has_value(); });
}

// "How should I weight the classes": "how" with an auxiliary asks what to do, and the noun at
// the end of the phrase is what it is done to, not the result asked for.
bool asks_what_to_do(std::span<const QuestionToken> tokens, const AskedSpan& span) {
    return starts_with_asking_verb(tokens, span) && has_class(tokens[span.start].lower, WordClass::HowWord) &&
           span.start + 1 < span.end &&
           tokens[span.start + 1].kind == TokenKind::Word && has_class(tokens[span.start + 1].lower, WordClass::HowAuxiliary);
}

// Superlatives and ordinals single out one item ("the last merge"); a result that does not say
// the word is not that item, and may be the whole list.
bool is_ranking_word(std::string_view w) {
    return has_class(w, WordClass::Ranking);
}

// The asked phrase's ranking word that the target does not hold, when the phrase has one; a
// trailing word that names an input followed by its value describes the data instead, and a
// word of the capability's own name names the capability ("best" of "the split point of the
// Best regression-tree split").
std::optional<std::string> unsaid_ranking_word(const BindingState& s, const OutputSpec& target) {
    const PhraseWords& asked = s.asked.phrase;
    const TermSet& held = words_of(s, target).described;
    // The first word of the capability's own name names it, not a selection ("the best
    // classification tree split" of the best decision-tree split).
    auto unheld = [&](const std::string& w) {
        const std::string term = normalize_term(w);
        return is_ranking_word(w) && !held.contains(term) && (s.lexicon->name.empty() || s.lexicon->name.front() != term);
    };
    for (std::size_t t = asked.first_at; t < asked.end_at && t < s.tokens.size(); ++t)
        if (s.tokens[t].kind == TokenKind::Word && unheld(s.tokens[t].lower) &&
            !s.claims.has(t, Claim::CapabilityName))
            return s.tokens[t].lower;
    for (std::size_t k = 0; k < asked.complement_words.size(); ++k)
        if (unheld(asked.complement_words[k]) && !names_bound_input(s, asked.complement_at[k]) &&
            !s.claims.has(asked.complement_at[k], Claim::CapabilityName))
            return asked.complement_words[k];
    return std::nullopt;
}

// A result this capability reports by the way, asked by a name under which another capability
// that takes the same data gives it as its own: "r2" of y_true and y_pred is the regression
// metrics' R^2, not the adjusted R^2's.
std::optional<std::string> headline_elsewhere(const BindingState& s, const OutputSpec& out, const AskedResult& asked) {
    const std::vector<std::string>& own = s.proc.name_outputs;
    if (own.empty() || std::find(own.begin(), own.end(), out.symbol) != own.end()) return std::nullopt;
    // Named whole, this capability is the one asked ("Perceptron training epoch: ... What is the
    // updated bias?").
    if (phrase_occurs(s.lexicon->name, run_words(s.tokens))) return std::nullopt;
    for (const std::vector<std::string>& name : asked.target_said)
        for (const IndexEntry& e : s.index.entries) {
            if (e.key == s.proc.key || std::find(e.output_names.begin(), e.output_names.end(), name) == e.output_names.end())
                continue;
            const Procedure* other = find_procedure(s.pack.procedures, e.key);
            if (other != nullptr && std::all_of(other->inputs.begin(), other->inputs.end(), [&](const InputSpec& in) {
                    return !in.required || s.bound.contains(in.symbol);
                }))
                return "the question asks for a result that " + e.name + " gives as its own";
        }
    return std::nullopt;
}

// Whether the output is the one the capability's name asks for and the question writes that
// name whole, or one of its keywords.
bool names_its_output_by_name(const BindingState& s, const OutputSpec& out) {
    // Without name outputs in the data the name asks for the primary one.
    const std::vector<std::string>& own = s.proc.name_outputs;
    if (own.empty() ? out.symbol != s.proc.primary : std::find(own.begin(), own.end(), out.symbol) == own.end())
        return false;
    const std::vector<RunWord> words = run_words(s.tokens);
    if (phrase_occurs(s.lexicon->name, words)) return true;
    // A documented question's title of two words or more ("Gini split") names it as well.
    auto written = [&](const std::vector<std::string>& k) { return phrase_occurs(k, words); };
    // So do the name's words before its bracket, two or more ("multi-head attention").
    if (s.lexicon->before_bracket.size() >= 2 && written(s.lexicon->before_bracket)) return true;
    return std::any_of(s.lexicon->keywords.begin(), s.lexicon->keywords.end(), written) ||
           std::any_of(s.lexicon->titles.begin(), s.lexicon->titles.end(),
                       [&](const std::vector<std::string>& t) { return names_by_title(*s.lexicon, t) && written(t); });
}

// Whether the question writes a name of the output that carries its qualifiers: one of several
// words, or one word no other output of the capability has ("RMSE" is the root one; "precision"
// beside a weighted_precision is not).
bool says_its_own_name(const BindingState& s, const OutputSpec& out) {
    const std::vector<RunWord> words = run_words(s.tokens);
    const OutputLexicon& own = words_of(s, out);
    for (const std::vector<std::string>& name : own.names) {
        if (!phrase_occurs(name, words)) continue;
        if (name.size() >= 2) return true;
        if (std::none_of(s.lexicon->outputs.begin(), s.lexicon->outputs.end(), [&](const OutputLexicon& o) {
                return &o != &own && o.terms.contains(name[0]);
            }))
            return true;
    }
    return false;
}

}  // namespace

void read_asked_output(BindingState& s) {
    if (asks_what_to_do(s.tokens, s.asked.span)) {
        s.doubt("the question asks what to do, not for a result");
        return;
    }
    const AskedResult asked = asked_result(s.proc, *s.lexicon, s.tokens, s.asked, s.claims,
                                           [&](const OutputSpec& out, const AskedResult& said) { return headline_elsewhere(s, out, said); });
    take_asked_result(s.reading, asked);
    s.target_said = asked.target_said;
    if (asked.refusal) {
        s.doubt(*asked.refusal);
        return;
    }
    if (!s.reading.target) {
        if (asked.whole_result) return;
        s.doubt("the question does not name a result this capability gives");
        return;
    }
    const OutputSpec* out = output_named(s.proc, s.reading.target);
    if (out == nullptr) return;
    if (const std::optional<std::string> ranked = unsaid_ranking_word(s, *out)) {
        s.doubt(quoted_doubt("the question asks for the ", *ranked, " one, which this result does not single out"));
        return;
    }
    // The words before the head of the meaning qualify it ("weighted" recall); so do the other
    // parts of the symbol when the question names the output by one ("accuracy" of
    // balanced_accuracy). The question must say a qualifier that tells this output from
    // another one it could mean.
    std::vector<std::pair<std::string, std::string>> qualifiers;  // (qualifier, head word)
    const std::vector<std::string>& words = words_of(s, *out).meaning_words;
    if (words.size() >= 2) {
        const std::string head = normalize_term(words.back());
        for (std::size_t w = 0; w + 1 < words.size(); ++w)
            for (std::string& part : split_terms(words[w], '-')) qualifiers.emplace_back(std::move(part), head);
    }
    const std::vector<std::string> parts = split_terms(unicode::lower(out->symbol), '_');
    const std::optional<std::string>& asked_head = s.asked.head;
    if (asked_head && std::find(parts.begin(), parts.end(), *asked_head) != parts.end())
        for (const std::string& part : parts)
            if (part != *asked_head) qualifiers.emplace_back(part, *asked_head);
    // The capability's name or a keyword written whole asks for its name output, and so says
    // its qualifier ("k-fold cross-validated MSE" is the mean of the folds' MSEs).
    if (names_its_output_by_name(s, *out) || says_its_own_name(s, *out)) return;
    // An input's symbol in the meaning ("F-beta") is the input's, never a result to ask for.
    for (const auto& [part, head] : qualifiers)
        if (utf8_length(part) > 2 && !passed_over(part) && !s.question_terms.contains(part) && !is_input_symbol(s.proc, part) &&
            qualifier_tells_apart(s, *out, head, part)) {
            s.doubt(quoted_doubt("the result is the ", written_term(out->meaning + " " + out->symbol, part),
                                 " one, which the question does not say"));
            return;
        }
}

void check_unknown_words(BindingState& s) {
    const std::optional<std::size_t> entry = entry_position(s.index, s.proc.key);
    if (!entry) return;
    const auto& tk = s.tokens;
    auto known = [&](const std::string& term) {
        if (entry_has_term(s.index.entries, *entry, term)) return true;
        const auto family = word_family(term);
        return std::any_of(family.begin(), family.end(),
                           [&](std::string_view w) { return entry_has_term(s.index.entries, *entry, w); });
    };
    // A word a binding of this capability claimed (an input's label, a choice, a flag, the noun
    // before a list it placed: "target [1, 2, 3]", a yes/no value: "bias = false") asks
    // about nothing; another capability's "beta = 2" still does.
    auto labels = [&](std::size_t i) {
        return s.claims.owned(i, Claim::InputLabel) || s.claims.owned(i, Claim::Choice) || s.claims.has(i, Claim::Flag) ||
               s.claims.owned(i, Claim::Role) || (s.claims.owned(i, Claim::InputValue) && is_flag_word(s.tokens[i].lower)) ||
               supposes_labelled_value(s.tokens, s.claims, i);
    };
    for (std::size_t i = 0; i < tk.size(); ++i) {
        const QuestionToken& t = tk[i];
        if (t.kind != TokenKind::Word || labels(i) || !is_abbreviation(t.text, true)) continue;
        const std::string term = normalize_term(t.lower);
        if (s.index.idf.contains(term) && !known(term) && names_model(s.index, term)) {
            s.doubt(unknown_word_doubt(t.text));
            return;
        }
    }
    const AskedSpan& span = s.asked.span;
    const std::size_t asked_words_end = std::max(s.asked.phrase.end_at, span.start + 1);
    // The bars of arguments written in the order the result takes them ("KL(q || p)") do no arithmetic.
    const std::vector<bool> direction = direction_read(s.proc, s.reading.target, tk);
    for (std::size_t i = span.start; i < span.end; ++i) {
        const QuestionToken& t = tk[i];
        if (t.kind == TokenKind::Symbol) {
            // A sign inside the capability's name written whole after the asked words ("How many
            // test samples does a train/test split ... give"), or cutting them short inside it
            // ("train/test split sizes of ..."), is the name's.
            const bool in_name = i >= asked_words_end && i + 1 < tk.size() &&
                                 s.claims.has(i - 1, Claim::CapabilityName) && s.claims.has(i + 1, Claim::CapabilityName);
            // So is a joiner of names that took their values ("y_true/y_pred: ...").
            if (!in_name && !direction[i] && !s.claims.has(i, Claim::Assignment) && symbol_has(t.text, SymbolUse::AsksArithmetic)) {
                s.doubt(unknown_word_doubt(t.text));
                return;
            }
            continue;
        }
        if (t.kind != TokenKind::Word || labels(i)) continue;
        const bool abbreviation = is_abbreviation(t.text, false);
        for (const WordTerms::Piece& piece : word_terms(t.lower).parts()) {
            const std::string& part = piece.term;
            if (not_asked(piece.written, part) || utf8_length(part) < 2 || known(part)) continue;
            auto idf = s.index.idf.find(part);
            const bool telling = idf != s.index.idf.end() && idf->second >= s.idf_floor;
            if (has_class(part, WordClass::Arithmetic) || ((abbreviation || telling) && names_model(s.index, part))) {
                s.doubt(unknown_word_doubt(word_terms(t.lower).pieces.empty() ? t.text : piece.written));
                return;
            }
        }
    }
}

namespace {

// The first word (in sorted order) of this capability's name that the question does not hold
// and the other capability's name does not share.
const std::string* name_word_missing(const BindingState& s, const TermSet& own, const TermSet& theirs) {
    const std::string* first = nullptr;
    for (const std::string& t : own)
        if (!theirs.contains(t) && !s.question_terms.contains(t) && (first == nullptr || t < *first)) first = &t;
    return first;
}

// An output of the other capability named by the asked head word whose every meaning word
// the question holds.
bool fully_asked_output(const BindingState& s, const Procedure& other) {
    const std::optional<std::string>& head = s.asked.head;
    if (!head) return false;
    const CapabilityLexicon* lex = procedure_lexicon(s.index, other.key);
    if (lex == nullptr) return false;
    for (std::size_t o : head_outputs(lex->outputs, *head)) {
        const TermSet& words = lex->outputs[o].meaning_terms;
        if (!words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& t) {
                return s.question_terms.contains(t);
            }))
            return true;
    }
    return false;
}

// An input written "symbol = value" exactly as this capability spells it, read as that input,
// that the other capability lacks: the question says which of the two it means.
bool written_symbol_tells_apart(const BindingState& s, const Procedure& other) {
    for (const InputSpec& in : s.proc.inputs) {
        const std::optional<std::size_t> at = s.value_at(in.symbol);
        if (!at || *at < 2) continue;
        const QuestionToken& sign = s.tokens[*at - 1];
        const QuestionToken& name = s.tokens[*at - 2];
        if ((sign.text != "=" && sign.text != ":") || name.kind != TokenKind::Word || name.text != in.symbol) continue;
        if (std::none_of(other.inputs.begin(), other.inputs.end(),
                         [&](const InputSpec& o) { return o.symbol == in.symbol; }))
            return true;
    }
    return false;
}

// The phrase's terms run together, without the signs between the pieces of a word.
std::string run_together(std::span<const std::string> terms) {
    std::string out;
    for (const std::string& t : terms)
        for (char c : t)
            if (c != '-' && c != '_') out += c;
    return out;
}

// Whether the keyword is one of the other capability's names, or written inside one of its
// keywords that the question writes whole ("kmeans" of "kmeans step"); else the keyword names
// this capability alone: "kmeans inertia", "kmeans on X starting from C" are k-means'.
bool inside_their_names(const std::vector<std::string>& keyword, const CapabilityLexicon& theirs,
                        std::span<const RunWord> words) {
    if (std::find(theirs.naming.begin(), theirs.naming.end(), keyword) != theirs.naming.end()) return true;
    const std::string k = run_together(keyword);
    for (const std::vector<std::string>& n : theirs.keywords)
        for (std::size_t i = 0; i < n.size(); ++i)
            for (std::size_t j = i + 1; j <= n.size(); ++j)
                if (run_together(std::span(n).subspan(i, j - i)) == k && phrase_occurs(n, words)) return true;
    return false;
}

// A keyword of this capability written whole in the question that the other is not called by
// ("MCC", "PCA", "binary cross-entropy", "knn classification", "kmeans inertia"; not "knn",
// shared, nor "k-means" of "k-means step"): it names this capability alone.
bool keyword_tells_apart(const BindingState& s, const CapabilityLexicon& theirs) {
    const std::vector<RunWord> words = run_words(s.tokens);
    return std::any_of(s.lexicon->keywords.begin(), s.lexicon->keywords.end(), [&](const std::vector<std::string>& k) {
        return !inside_their_names(k, theirs, words) && phrase_occurs(k, words);
    });
}

// A keyword of the capability written whole in the question, not inside a longer name of this
// capability's results ("auc" of "precision-recall auc").
std::optional<std::string> keyword_written(const BindingState& s, const Procedure& p) {
    const std::vector<RunWord> words = run_words(s.tokens);
    std::vector<WordRun> own;
    for (const OutputLexicon& out : s.lexicon->outputs)
        for (const std::vector<std::string>& n : out.names)
            for (const WordRun& run : phrase_runs(n, words)) own.push_back(run);
    for (const std::string& k : p.keywords)
        for (const WordRun& run : phrase_runs(phrase_terms(k), words))
            if (std::none_of(own.begin(), own.end(), [&](const WordRun& longer) {
                    return longer.start <= run.start && run.end <= longer.end &&
                           longer.end - longer.start > run.end - run.start;
                }))
                return k;
    return std::nullopt;
}

// This capability's name (its first two words or more) or one of its keywords written whole in
// the question ("one k-means iteration").
bool own_name_written(const BindingState& s) {
    const std::vector<RunWord> words = run_words(s.tokens);
    std::vector<std::string> name = s.lexicon->name;
    for (; name.size() >= 2 && !phrase_occurs(name, words); name.pop_back()) {}
    return name.size() >= 2 || keyword_written(s, s.proc).has_value();
}

// The term written, or a word of its family outside a result's name the question writes
// ("classify" says classification; the "predicted" of "predicted classes" says no prediction).
bool said_in_family(const BindingState& s, const std::string& term) {
    if (s.question_terms.contains(term)) return true;
    const auto family = word_family(term);
    for (std::size_t i = 0; i < s.tokens.size() && !family.empty(); ++i)
        if (s.tokens[i].kind == TokenKind::Word && !s.claims.has(i, Claim::OutputName) &&
            std::find(family.begin(), family.end(), normalize_term(s.tokens[i].lower)) != family.end())
            return true;
    return false;
}

// The output's meaning, two words or more and no formula, written whole in the question.
bool meaning_written(const BindingState& s, const OutputSpec& out) {
    const OutputLexicon* lex = output_in(*s.lexicon, out.symbol);
    return lex != nullptr && !lex->formula_meaning && lex->meaning_phrase.size() >= 2 &&
           phrase_occurs(lex->meaning_phrase, run_words(s.tokens));
}

// A choice the question states ("weighted", "gini") that the other capability does not take.
bool stated_choice_tells_apart(const BindingState& s, const Procedure& other) {
    for (const InputSpec& in : s.proc.inputs) {
        if (in.type != InputType::Choice || !s.bound.contains(in.symbol)) continue;
        if (std::none_of(other.inputs.begin(), other.inputs.end(),
                         [&](const InputSpec& o) { return o.symbol == in.symbol; }))
            return true;
    }
    return false;
}

}  // namespace

void check_same_inputs(BindingState& s) {
    std::vector<std::string> keys;
    for (const InputSignature& signature : {input_signature(s.proc.inputs, true), input_signature(s.proc.inputs, false),
                                             data_signature(s.proc.inputs)}) {
        auto it = s.index.signatures.find(signature);
        if (it == s.index.signatures.end()) continue;
        for (const std::string& k : it->second)
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    if (keys.size() < 2) return;
    const TermSet& own = s.lexicon->name_words;
    const OutputSpec* target = output_named(s.proc, s.reading.target);
    const std::optional<std::string>& asked_head = s.asked.head;
    // A target the question names whole ("parent entropy"), or by its whole meaning of two words
    // or more ("true positives"), is not outweighed by the other's.
    const bool target_named_whole = target != nullptr && (!s.target_said.empty() || meaning_written(s, *target));
    std::size_t compared = 0;
    for (const std::string& k : keys) {
        if (k == s.proc.key) continue;
        if (compared++ == kMaxComparedCapabilities) break;
        const Procedure* other = find_procedure(s.pack.procedures, k);
        const CapabilityLexicon* their_lex = procedure_lexicon(s.index, k);
        if (other == nullptr || their_lex == nullptr || written_symbol_tells_apart(s, *other) ||
            stated_choice_tells_apart(s, *other) || keyword_tells_apart(s, *their_lex))
            continue;
        // The other's keyword written whole, where this capability's name and keywords are not
        // ("roc" of the ROC curve beside "ROC AUC from scores"): the question names the other.
        if (const std::optional<std::string> said = keyword_written(s, *other); said && !own_name_written(s)) {
            s.doubt(quoted_doubt("the question says ", *said, ", a name of " + other->name));
            return;
        }
        const TermSet& theirs = their_lex->name_words;
        // A result of the other whose whole meaning the question asks ("mean absolute error")
        // outweighs this capability's name asked in part ("mean absolute percentage error").
        if (const std::string* missing = name_word_missing(s, own, theirs);
            missing && !target_named_whole && fully_asked_output(s, *other)) {
            s.doubt(quoted_doubt("the question does not say ", written_term(s.proc.name, *missing),
                                 ", which tells this capability from " + other->name));
            return;
        }
        // The asked output, named by the question, is this capability's and not the other's:
        // that tells them apart. One taken from the bare name does not ("softmax" is no
        // log-softmax).
        // So does an output of the other with the same symbol that the asked word does not name
        // ("predicted class" is no k-NN regression's predicted value).
        // A result named whole that the other does not give tells them apart too: the telling
        // word is asked for only between capabilities that both give it ("negative predictive
        // value").
        if (target_named_whole && output_in(*their_lex, *s.reading.target) == nullptr) continue;
        if (target != nullptr && asked_head && contains_family(words_of(s, *target).described, *asked_head)) {
            const OutputLexicon* theirs_named = output_in(*their_lex, *s.reading.target);
            if (theirs_named == nullptr || !contains_family(theirs_named->described, *asked_head)) continue;
        }
        // A word that describes the other capability's data too ("centroids" of both k-means
        // readings) tells nothing; a hyphenated word is told by its pieces. Nor does a word that
        // is by itself a name of the other's result ("classes" of the SVM and of logistic
        // regression; not "log" of log_sum_exp).
        TermSet their_words = theirs;
        for (const InputSpec& in : other->inputs) their_words.merge(input_terms(in));
        for (const OutputLexicon& out : their_lex->outputs)
            for (const std::vector<std::string>& words : out.names)
                if (words.size() == 1) term_set_insert(their_words, words.front());
        std::vector<std::string> differ;
        for (const std::string& t : own)
            if (!their_words.contains(t) && t.find('-') == std::string::npos) differ.push_back(t);
        if (differ.empty()) continue;
        if (std::any_of(differ.begin(), differ.end(), [&](const std::string& t) { return said_in_family(s, t); })) continue;
        sort_strings(differ);
        s.reading.told_from = other->key;
        s.reading.telling_doubt = s.reading.doubts.size();
        s.doubt(quoted_doubt("the question does not say ", written_term(s.proc.name, differ[0]),
                             ", which tells this capability from " + other->name));
        return;
    }
}

void check_asked_phrase(BindingState& s) {
    const PhraseWords& asked = s.asked.phrase;
    const std::vector<std::string>& W = asked.phrase_words;
    const std::vector<std::string>& P = asked.complement_words;
    // A question that opens with the answered result's name written whole ("test fold sizes for
    // n = 11") says it, though its first word may open a question that asks for nothing.
    const OutputSpec* target = output_named(s.proc, s.reading.target);
    const bool opens_with_name = target != nullptr && !s.tokens.empty() &&
                                 s.claims.has(0, Claim::OutputName, target->symbol) && !s.target_said.empty();
    // So does one that closes with it, alone after a colon ("a 2-layer GRU with ...: parameter count").
    bool closes_with_name = false;
    if (target != nullptr) {
        std::size_t end = s.tokens.size();
        while (end > 0 && s.tokens[end - 1].kind == TokenKind::Symbol && ends_clause_only(s.tokens[end - 1].text)) --end;
        std::size_t start = end;
        while (start > 0 && s.claims.has(start - 1, Claim::OutputName, target->symbol)) --start;
        closes_with_name = start < end && start > 0 && s.tokens[start - 1].text == ":";
    }
    if (W.empty() && !opens_with_name && !closes_with_name) s.doubt("the question does not say which quantity it asks for");

    // A name people use for the result ("learning rate") asks for it as much as its meaning.
    const TermSet T = target != nullptr ? words_of(s, *target).described : TermSet{};
    // An asked word of ordinary prose, or one a binding claimed (an input's label or role, a
    // choice: it describes the given data), asks for nothing; a word of the target stays asked.
    auto skipped = [&](const std::string& w, std::size_t token) {
        const std::string n = normalize_term(w);
        return not_asked(w, n) || (s.claims.bound(token) && !T.contains(n));
    };
    TermSet A;
    for (std::size_t k = 0; k < W.size(); ++k)
        if (!skipped(W[k], asked.first_at + k)) add_asked_term(A, W[k]);
    // "for n 28 kernel 5": an input named right before its value is a binding, not the asked thing.
    for (std::size_t k = 0; k < P.size(); ++k)
        if (!skipped(P[k], asked.complement_at[k]) && !names_bound_input(s, asked.complement_at[k]))
            add_asked_term(A, P[k]);
    if (target != nullptr) {
        // The bonus weighs the result's meaning and whole symbol only.
        TermSet meant;
        extend_terms(meant, target->meaning);
        term_set_insert(meant, normalize_term(unicode::lower(target->symbol)));
        s.reading.bonus = static_cast<float>(shared_term_count(A, meant)) + (target->symbol == s.proc.primary ? 1.5f : 0.0f);
        // The capability's own name and keywords ask for its result, even where an input's meaning
        // or symbol shares their words ("schedule" of "length of the schedule", "warmup" of the
        // "warmup cosine schedule").
        TermSet asked_beyond_name = A;
        const TermSet& own_name = s.lexicon->name_terms;
        std::erase_if(asked_beyond_name, [&](const std::string& t) { return own_name.contains(t); });
        const std::size_t shared_beyond_name = shared_term_count(asked_beyond_name, T);
        for (const InputSpec& in : s.proc.inputs)
            if (shared_term_count(asked_beyond_name, input_terms(in)) > shared_beyond_name) {
                s.doubt("the asked quantity is the input " + in.symbol);
                break;
            }
    }

    TermSet V = s.lexicon->name_terms;
    extend_terms(V, s.proc.topic);
    // The words of a name of the result written whole are its words, common ones too ("mean"
    // of "mean squared error").
    std::vector<bool> in_name(s.tokens.size(), false);
    if (target != nullptr) {
        V.insert(words_of(s, *target).described.begin(), words_of(s, *target).described.end());
        const std::vector<RunWord> words = run_words(s.tokens);
        for (const std::vector<std::string>& name : words_of(s, *target).names)
            if (name.size() >= 2)
                for (const WordRun& run : phrase_runs(name, words))
                    for (std::size_t w = run.start; w < run.end; ++w) in_name[words[w].token] = true;
    }
    for (std::size_t k = 0; k < W.size(); ++k) {
        if (in_name[asked.first_at + k]) continue;
        const std::string& w = W[k];
        const WordTerms word = word_terms(w);
        const std::string& n = word.term;
        // Doubts quote the word as the question wrote it, not its normalised term ("bias", not "bia").
        const std::string& written = s.tokens[asked.first_at + k].text;
        if (skipped(w, asked.first_at + k)) continue;
        if (utf8_length(n) < 3 && !is_own_symbol(s.proc, n) && !V.contains(n)) {
            s.doubt(quoted_doubt("the asked quantity is written as the symbol ", written, ""));
            break;
        }
        // A result's own symbol ("F1") is a word of the capability: a doubt names another.
        if (contains_family(V, n) || std::any_of(s.proc.outputs.begin(), s.proc.outputs.end(),
                                                 [&](const OutputSpec& o) { return names_symbol(o.symbol, n); }))
            continue;
        bool known = !word.pieces.empty();
        for (const WordTerms::Piece& piece : word.pieces)
            if (utf8_length(piece.term) >= 3 && !skipped(piece.written, asked.first_at + k) &&
                !contains_family(V, piece.term))
                known = false;
        if (!known) {
            s.doubt(quoted_doubt("the asked ", written, " is not a word of this capability"));
            break;
        }
    }

    if (P.empty()) return;
    TermSet V2 = s.lexicon->name_terms;
    for (const OutputLexicon& out : s.lexicon->outputs) V2.insert(out.described.begin(), out.described.end());
    for (const InputSpec& in : s.proc.inputs) extend_terms(V2, in.meaning);
    for (std::size_t k = 0; k < P.size(); ++k) {
        // A trailing word that names an input followed by its value is no asked result.
        if (names_bound_input(s, asked.complement_at[k])) continue;
        // A bound input's symbol names that input ("the MAE of y_pred and y_true"): the reply's
        // order check reads which is which.
        const std::string& said = s.tokens[asked.complement_at[k]].text;
        if (std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(),
                        [&](const InputSpec& in) { return in.symbol == said && s.value_at(in.symbol).has_value(); }))
            continue;
        // Only a word that names something of the model can ask for another result.
        for (const WordTerms::Piece& piece : word_terms(P[k]).parts()) {
            const std::string& part = piece.term;
            if (!part.empty() && !skipped(piece.written, asked.complement_at[k]) && !contains_family(V2, part) &&
                names_model(s.index, part)) {
                s.doubt(quoted_doubt("the question asks about a result of ", piece.written,
                                     ", which this capability does not name"));
                return;
            }
        }
    }
}

}  // namespace qn::binding

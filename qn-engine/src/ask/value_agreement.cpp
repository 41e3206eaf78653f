// Pass 4, bind (map: README.md here): the words that name an input's value ("F2", "causal"),
// and the check that each agrees with the value the reading bound.
#include "qn/ask/value_agreement.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/question_values.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/terms.h"
#include "qn/base/ascii.h"
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

bool is_word(const QuestionToken& t, WordClasses cls) { return t.kind == TokenKind::Word && has_class(t.lower, cls); }

// "with or without bias", "not counting biases": an "or" or a negation just before.
bool hedged(std::span<const QuestionToken> tk, std::size_t at) {
    for (std::size_t k = at; k > 0 && k + 2 > at; --k)
        if (tk[k - 1].kind == TokenKind::Word && has_class(tk[k - 1].lower, WordClass::ChoiceJoiner | WordClass::Negation))
            return true;
    return false;
}

// The words and their values that name one value of an input, as phrase terms.
struct ValuePhrase {
    std::vector<std::string> terms;
    std::string value;
};

std::vector<ValuePhrase> value_phrases(const InputLexicon& in) {
    std::vector<ValuePhrase> out;
    for (const auto& [words, value] : in.value_words) out.push_back({phrase_terms(words), value});
    std::erase_if(out, [](const ValuePhrase& p) { return p.terms.empty(); });
    return out;
}

std::optional<double> number_text_value(std::string_view text) {
    const std::optional<double> x = parse_float_text(text);
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

// The number a value form reads at the tokens around the number token n: "top-2", "3-fold",
// "ndcg@5"; the tokens [start, end) it spans.
struct FormRead {
    std::size_t start = 0, end = 0;
    std::string number;
};

bool joins_form(const QuestionToken& t) { return t.kind == TokenKind::Symbol && (t.text == "-" || t.text == "@"); }

// Whether the words of the phrase stand right before token `before` (a hyphen or "@" between),
// and where they start.
std::optional<std::size_t> words_before(std::span<const QuestionToken> tk, std::span<const RunWord> words,
                                        std::span<const std::string> phrase, std::size_t before) {
    if (phrase.empty()) return before;
    std::size_t at = before;
    if (at > 0 && joins_form(tk[at - 1])) --at;
    // The run words of the tokens before, the last piece first.
    std::size_t w = words.size();
    while (w > 0 && words[w - 1].token >= at) --w;
    if (w == 0 || words[w - 1].token + 1 != at) return std::nullopt;
    for (std::size_t p = phrase.size(); p > 0; --p, --w)
        if (w == 0 || words[w - 1].term != phrase[p - 1]) return std::nullopt;
    return words[w].token;
}

std::optional<std::size_t> words_after(std::span<const QuestionToken> tk, std::span<const RunWord> words,
                                       std::span<const std::string> phrase, std::size_t after) {
    if (phrase.empty()) return after;
    std::size_t at = after;
    if (at < tk.size() && joins_form(tk[at])) ++at;
    std::size_t w = 0;
    while (w < words.size() && words[w].token < at) ++w;
    if (w == words.size() || words[w].token != at || (w > 0 && words[w - 1].token == at)) return std::nullopt;
    for (const std::string& term : phrase) {
        if (w == words.size() || words[w].term != term) return std::nullopt;
        ++w;
    }
    return words[w - 1].token + 1;
}

// Each reading of the form in the question: "f{}" reads "F2" (and "F0.5"), "{}-fold" reads
// "3-fold" and "3 folds", "top-{}" reads "top-2" and "top 2".
std::vector<FormRead> form_reads(std::span<const QuestionToken> tk, std::span<const RunWord> words, const std::string& form) {
    std::vector<FormRead> out;
    const std::size_t slot = form.find("{}");
    const std::string before = form.substr(0, slot), after = form.substr(slot + 2);
    const bool glued = !before.empty() && after.empty() && is_ascii_letter(static_cast<unsigned char>(before.back()));
    if (glued) {
        for (std::size_t i = 0; i < tk.size(); ++i) {
            if (tk[i].kind != TokenKind::Word || !tk[i].lower.starts_with(before)) continue;
            const std::string digits = tk[i].lower.substr(before.size());
            // Digits with at most one fraction point ("F2", "F0.5").
            if (digits.empty() || !is_ascii_digit(digits.front()) || !is_ascii_digit(digits.back()) ||
                std::count(digits.begin(), digits.end(), '.') > 1 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return is_ascii_digit(c) || c == '.'; }))
                continue;
            out.push_back({i, i + 1, digits});
        }
        return out;
    }
    const std::vector<std::string> pre = phrase_terms(before), post = phrase_terms(after);
    for (std::size_t n = 0; n < tk.size(); ++n) {
        if (tk[n].kind != TokenKind::Number) continue;
        const std::optional<std::size_t> start = words_before(tk, words, pre, n);
        const std::optional<std::size_t> end = words_after(tk, words, post, n + 1);
        if (start && end) out.push_back({*start, *end, tk[n].text});
    }
    return out;
}

// The token range of a run of words.
std::pair<std::size_t, std::size_t> run_tokens(std::span<const RunWord> words, const WordRun& run) {
    return {words[run.start].token, words[run.end - 1].token + 1};
}

bool overlaps(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) { return a0 < b1 && b0 < a1; }

// Whether a binding of another input than `own` claimed a token of the range.
bool claimed_by_another(const WordClaims& claims, std::size_t start, std::size_t end, const std::string& own) {
    for (std::size_t t = start; t < end; ++t)
        for (const std::string& owner : claims.owners(t))
            if (owner != own) return true;
    return false;
}

// Whether a written assignment claims a token of the range ("method = average").
bool assigned(const WordClaims& claims, std::size_t start, std::size_t end) {
    for (std::size_t t = start; t < end; ++t)
        if (claims.has(t, Claim::Assignment)) return true;
    return false;
}

// Whether the input's label claims a token of the range ("causal" of "causal = no").
bool own_label(const WordClaims& claims, std::size_t start, std::size_t end) {
    for (std::size_t t = start; t < end; ++t)
        if (claims.has(t, Claim::InputLabel) && !claims.has(t, Claim::InputValue)) return true;
    return assigned(claims, start, end);
}

// The runs of the question's words that write a value of a choice input beside one of its nouns
// ("euclidean distance"): the words of that input's phrase.
std::vector<std::pair<std::size_t, std::size_t>> noun_phrases(const InputSpec& in, const InputLexicon& lex,
                                                              std::span<const RunWord> words) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (in.type != InputType::Choice) return out;
    const std::vector<std::string> nouns = choice_nouns(in);
    for (const ChoicePhrase& phrase : choice_phrases(in, lex))
        for (const WordRun& run : phrase_runs(phrase.terms, words)) {
            auto [start, end] = run_tokens(words, run);
            if (run.end < words.size() && is_choice_noun(words[run.end].term, nouns)) out.emplace_back(start, words[run.end].token + 1);
            else if (run.start > 0 && is_choice_noun(words[run.start - 1].term, nouns)) out.emplace_back(words[run.start - 1].token, end);
        }
    return out;
}

// The negation word right before the run, if any ("not distance-weighted", "non-causal").
std::optional<std::size_t> negation_before(std::span<const RunWord> words, const WordRun& run) {
    if (run.start == 0) return std::nullopt;
    const RunWord& w = words[run.start - 1];
    if (has_class(w.written, WordClass::Negation | WordClass::NegationPrefix)) return w.token;
    return std::nullopt;
}

void add_choice_mentions(const Procedure& p, const CapabilityLexicon& lex, std::size_t k, std::span<const RunWord> words,
                         const WordClaims& claims, std::vector<ValueMention>& out) {
    const InputSpec& in = p.inputs[k];
    const std::vector<std::string> nouns = choice_nouns(in);
    std::vector<std::pair<std::size_t, std::size_t>> others;
    for (std::size_t j = 0; j < p.inputs.size(); ++j)
        if (j != k)
            for (const auto& range : noun_phrases(p.inputs[j], lex.inputs[j], words)) others.push_back(range);
    for (const ChoicePhrase& phrase : choice_phrases(in, lex.inputs[k]))
        for (const WordRun& run : phrase_runs(phrase.terms, words)) {
            auto [start, end] = run_tokens(words, run);
            const bool beside_own_noun = (run.end < words.size() && is_choice_noun(words[run.end].term, nouns)) ||
                                         (run.start > 0 && is_choice_noun(words[run.start - 1].term, nouns));
            const bool in_other_phrase = std::any_of(others.begin(), others.end(), [&](const auto& r) {
                return overlaps(start, end, r.first, r.second);
            });
            // A value word its meaning's run claimed as the input's label ("quadratic weights")
            // still names that value; only its written assignment is the bound one.
            if ((in_other_phrase && !beside_own_noun) || claimed_by_another(claims, start, end, in.symbol) ||
                assigned(claims, start, end))
                continue;
            bool output_name = false;
            for (std::size_t t = start; t < end; ++t) output_name = output_name || claims.has(t, Claim::OutputName);
            if (output_name) continue;
            const NamedChoice named = named_choice(in, *phrase.choice, words, run);
            if (named.choice == nullptr) continue;
            out.push_back({k, named.negation ? std::min(start, *named.negation) : start, end, *named.choice, named.negation, false});
        }
}

void add_flag_mentions(const Procedure& p, std::size_t k, std::span<const QuestionToken> tk, const WordClaims& claims,
                       std::vector<ValueMention>& out) {
    const InputSpec& in = p.inputs[k];
    for (std::size_t i = 0; i < tk.size(); ++i) {
        // Its name claimed as its label still says a value ("with bias" against "bias = no").
        if (!names_flag(tk[i], in) || assigned(claims, i, i + 1) || claimed_by_another(claims, i, i + 1, in.symbol))
            continue;
        const FlagWords said = flag_words_at(tk, i);
        if (said.read != FlagRead::On && said.read != FlagRead::Off) continue;
        // "bias no", "causal mask disabled": the value written after the name is its end.
        out.push_back({k, std::min(said.start, i), std::max(said.end, i + 1), said.read == FlagRead::On ? "yes" : "no",
                       said.negation, false});
    }
}

// The words the data declare for one value of the input ("heavy ball": no Nesterov momentum).
void add_value_word_mentions(const InputSpec& in, const InputLexicon& in_words, std::size_t k, std::span<const RunWord> words,
                             const WordClaims& claims, std::vector<ValueMention>& out) {
    for (const ValuePhrase& phrase : value_phrases(in_words))
        for (const WordRun& run : phrase_runs(phrase.terms, words)) {
            auto [start, end] = run_tokens(words, run);
            if (!claimed_by_another(claims, start, end, in.symbol) && !own_label(claims, start, end))
                out.push_back({k, start, end, phrase.value, std::nullopt, false});
        }
}

void add_number_mentions(const Procedure& p, const CapabilityLexicon& lex, std::size_t k, std::span<const QuestionToken> tk,
                         std::span<const RunWord> words, const WordClaims& claims, std::vector<ValueMention>& out) {
    const InputSpec& in = p.inputs[k];
    const InputLexicon& in_words = lex.inputs[k];
    auto keep = [&](std::size_t start, std::size_t end) {
        return !claimed_by_another(claims, start, end, in.symbol) && !own_label(claims, start, end);
    };
    add_value_word_mentions(in, in_words, k, words, claims, out);
    for (const std::string& form : in_words.value_forms)
        for (const FormRead& read : form_reads(tk, words, form))
            if (keep(read.start, read.end)) out.push_back({k, read.start, read.end, read.number, std::nullopt, false});
}

// "symbol = value" written for the input: the value written with its name.
void add_written_values(const InputSpec& in, std::size_t k, std::span<const QuestionToken> tk, std::vector<ValueMention>& out) {
    for (std::size_t i = 0; i + 2 < tk.size(); ++i) {
        if (tk[i].kind != TokenKind::Word || tk[i].lower != unicode::lower(in.symbol) || (tk[i + 1].text != "=" && tk[i + 1].text != ":"))
            continue;
        const QuestionToken& v = tk[i + 2];
        std::string value;
        std::size_t end = i + 3;
        if (const std::optional<FlagValueWords> said = flag_value_at(tk, i + 2); in.type == InputType::Boolean && said) {
            value = said->yes ? "yes" : "no";
            end = said->end;
        } else if (in.type == InputType::Boolean && v.kind == TokenKind::Number && (v.text == "1" || v.text == "0"))
            value = v.text == "1" ? "yes" : "no";
        else if (in.type == InputType::Choice && v.kind == TokenKind::Word)
            for (const std::string& c : in.choices)
                if (unicode::lower(c) == v.lower) value = c;
        // A number with a scale, a unit or "%" after it is read by its binding, not here ("40k").
        if ((in.type == InputType::Number || in.type == InputType::Integer) && v.kind == TokenKind::Number &&
            !(i + 3 < tk.size() && tk[i + 3].text == "%") && !read_number_scale(tk, i + 2) && !read_unit_text(tk, i + 2))
            value = v.text;
        if (!value.empty()) out.push_back({k, i, end, value, std::nullopt, true});
    }
}

// The token ranges of the runs that write the capability's name whole, its name before a
// bracket, a keyword or an output's name.
std::vector<std::pair<std::size_t, std::size_t>> naming_runs(const CapabilityLexicon& lex, std::span<const RunWord> words) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const std::vector<std::string>& phrase : lex.naming)
        for (const WordRun& run : phrase_runs(phrase, words)) out.push_back(run_tokens(words, run));
    return out;
}

// The token ranges of the runs that write a documented title (the words before ":" of one of the
// capability's questions): a title serves every value ("RNN parameter count: cell = gru"), so
// it names none.
std::vector<std::pair<std::size_t, std::size_t>> title_runs(const Procedure& p, std::span<const RunWord> words) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const std::string& q : p.questions) {
        const std::size_t colon = q.find(':');
        if (colon == std::string::npos) continue;
        for (const WordRun& run : phrase_runs(phrase_terms(std::string_view(q).substr(0, colon)), words))
            out.push_back(run_tokens(words, run));
    }
    return out;
}

bool same_input_value(const InputSpec& in, const std::string& a, const std::string& b) {
    if (in.type == InputType::Number || in.type == InputType::Integer) {
        const std::optional<double> x = number_text_value(a), y = number_text_value(b);
        return x && y && *x == *y;
    }
    return unicode::lower(a) == unicode::lower(b);
}

// The question's text of the tokens [start, end), blanks where it had them.
std::string written(std::span<const QuestionToken> tk, std::size_t start, std::size_t end) {
    std::string out;
    for (std::size_t t = start; t < end && t < tk.size(); ++t) out += (t > start && tk[t].after_space ? " " : "") + tk[t].text;
    return out;
}

// The tokens that gave the input its bound value: "method = complete", "single linkage", "with
// a bias"; nothing when no binding of the question did.
std::optional<std::pair<std::size_t, std::size_t>> bound_words(const WordClaims& claims, const std::string& symbol) {
    std::optional<std::size_t> first, last;
    auto take = [&](std::size_t t) {
        first = std::min(first.value_or(t), t);
        last = std::max(last.value_or(t), t);
    };
    for (std::size_t t = 0; t < claims.size(); ++t) {
        const std::vector<std::string> owners = claims.owners(t);
        const bool owned = std::find(owners.begin(), owners.end(), symbol) != owners.end();
        if (owned && (claims.has(t, Claim::Assignment) || claims.has(t, Claim::InputValue) || claims.has(t, Claim::Choice) ||
                      claims.has(t, Claim::Flag)))
            take(t);
    }
    if (const std::optional<std::size_t> negation = claims.first(Claim::Negation, symbol)) take(*negation);
    if (!first || *last - *first > 6) return std::nullopt;
    return std::pair{*first, *last + 1};
}

}  // namespace

std::vector<ChoicePhrase> choice_phrases(const InputSpec& in, const InputLexicon& lex) {
    std::vector<ChoicePhrase> out;
    for (const std::string& c : in.choices) out.push_back({phrase_terms(c), &c});
    for (const auto& [words, value] : lex.value_words)
        for (const std::string& c : in.choices)
            if (unicode::lower(c) == unicode::lower(value)) out.push_back({phrase_terms(words), &c});
    std::erase_if(out, [](const ChoicePhrase& p) { return p.terms.empty(); });
    return out;
}

NamedChoice named_choice(const InputSpec& in, const std::string& choice, std::span<const RunWord> words, const WordRun& run) {
    const std::optional<std::size_t> negation = negation_before(words, run);
    if (!negation) return {&choice, std::nullopt};
    if (in.choices.size() != 2) return {};
    return {&choice == &in.choices[0] ? &in.choices[1] : &in.choices[0], negation};
}

bool names_flag(const QuestionToken& t, const InputSpec& flag) {
    if (t.kind != TokenKind::Word) return false;
    const auto labels = [&](const std::string& label) {
        const std::string name = unicode::lower(label);
        if (!t.lower.starts_with(name)) return false;
        const std::string_view rest = std::string_view(t.lower).substr(name.size());
        return rest.empty() || rest == "s" || rest == "es";
    };
    return labels(flag.symbol) || std::any_of(flag.names.begin(), flag.names.end(), labels);
}

bool ends_a_word_value(std::span<const QuestionToken> tokens, std::size_t next) {
    if (next >= tokens.size()) return true;
    const QuestionToken& t = tokens[next];
    if (t.kind == TokenKind::Word) return has_class(t.lower, WordClass::ListJoiner);
    return symbol_has(t.text, SymbolUse::EndsClause | SymbolUse::SeparatesItems);
}

std::optional<FlagValueWords> flag_value_at(std::span<const QuestionToken> tk, std::size_t at) {
    const auto word_at = [&](std::size_t t) { return t < tk.size() && tk[t].kind == TokenKind::Word; };
    constexpr WordClasses kSays = WordClass::FlagOnAfter | WordClass::FlagOffAfter;
    // "turned off", "switched on": the verb says nothing without its word.
    const std::size_t v = word_at(at) && has_class(tk[at].lower, WordClass::FlagVerb) ? at + 1 : at;
    if (!word_at(v)) return std::nullopt;
    const std::string& w = tk[v].lower;
    if (v == at && is_flag_word(w)) return FlagValueWords{has_class(w, WordClass::YesValue), v + 1};
    if (has_class(w, kSays)) return FlagValueWords{has_class(w, WordClass::FlagOnAfter), v + 1};
    return std::nullopt;
}

namespace {

struct ValueAfter {
    FlagRead read;
    std::size_t at, end;
};

// The value written after the name or its noun, with or without a sign ("causal mask = no",
// "bias: false", "bias disabled", "causal mask turned off"), whatever words stand before the name.
std::optional<ValueAfter> value_after_flag(std::span<const QuestionToken> tk, std::size_t i) {
    const auto read_at = [&](std::size_t j) -> std::optional<ValueAfter> {
        const bool sign = j < tk.size() && (tk[j].text == "=" || tk[j].text == ":");
        const std::optional<FlagValueWords> v = flag_value_at(tk, sign ? j + 1 : j);
        // A word that opens a phrase of its own says the value only where it ends the item:
        // "bias on" does, "bidirectional LSTM on 100 inputs" does not.
        if (!v || (!sign && has_class(tk[v->end - 1].lower, WordClass::PhraseEnd) && !ends_a_word_value(tk, v->end)))
            return std::nullopt;
        return ValueAfter{v->yes ? FlagRead::On : FlagRead::Off, j, v->end};
    };
    if (const std::optional<ValueAfter> right_after = read_at(i + 1)) return right_after;
    const bool noun = i + 1 < tk.size() && tk[i + 1].kind == TokenKind::Word && !is_stop_word(tk[i + 1].lower) &&
                      !flag_value_at(tk, i + 1);
    return noun ? read_at(i + 2) : std::nullopt;
}

}  // namespace

FlagWords flag_words_at(std::span<const QuestionToken> tk, std::size_t i) {
    std::size_t b = i;
    while (b > 0 && is_word(tk[b - 1], WordClass::Article)) --b;
    bool on = b > 0 && is_word(tk[b - 1], WordClass::FlagOn);
    bool off = b > 0 && is_word(tk[b - 1], WordClass::FlagOff);
    // "not causal": the negation right before the name clears it.
    const bool negated = !on && !off && b == i && b > 0 && is_word(tk[b - 1], WordClass::Negation) && !hedged(tk, b - 1);
    // "switched off bias", "true causal": a value written right before the name says it too.
    std::size_t from = b > 0 ? b - 1 : b;
    bool valued = false;
    for (std::size_t k = 2; k > 0 && !on && !off && !negated; --k)
        if (b >= k)
            if (const std::optional<FlagValueWords> v = flag_value_at(tk, b - k); v && v->end == b) {
                from = b - k;
                on = v->yes;
                off = !v->yes;
                valued = true;
                break;
            }
    const std::optional<std::size_t> cleared = off && !valued ? std::optional<std::size_t>(from) : std::nullopt;
    if (const std::optional<ValueAfter> after = value_after_flag(tk, i)) {
        // A word leading to the value written after the name ("with a bias no", "with the bias
        // disabled") says none itself; any other word before the name that says one must say the
        // same ("no bias = yes" says both).
        const bool before_says = negated || off || (on && (valued || !has_class(tk[from].lower, WordClass::ValueLead)));
        if (before_says && (on ? FlagRead::On : FlagRead::Off) != after->read) return {FlagRead::Hedged, i, std::nullopt};
        if (before_says) return {after->read, from, negated ? std::optional<std::size_t>(from) : cleared, after->at, after->end, b};
        return {after->read, i, std::nullopt, after->at, after->end};
    }
    if (negated) return {FlagRead::Off, from, from};
    if (hedged(tk, on || off ? from : b)) return {FlagRead::Hedged, i, std::nullopt};
    if (on) return {FlagRead::On, from, std::nullopt, 0, 0, b};
    if (off) return {FlagRead::Off, from, cleared, 0, 0, b};
    if (i + 1 < tk.size() && tk[i + 1].kind == TokenKind::Word) {
        const std::string& next = tk[i + 1].lower;
        // An adjective before its noun ("a bidirectional LSTM", "a causal mask"); never before a
        // word that says a value or negates ("bias without").
        constexpr WordClasses kSays = WordClass::FlagOn | WordClass::FlagOff | WordClass::FlagOnAfter | WordClass::FlagOffAfter |
                                      WordClass::FlagValue | WordClass::FlagVerb | WordClass::Negation;
        if (!is_stop_word(next) && !has_class(next, WordClass::PhraseEnd | kSays)) return {FlagRead::On, i, std::nullopt};
    }
    // The name alone as an item of its own after a value ("2 layers, bidirectional"); after a
    // name it is one of a names list ("lr, momentum, nesterov: ...").
    const auto ends_item = [&](std::size_t t) {
        return t >= tk.size() || (tk[t].kind == TokenKind::Symbol && symbol_has(tk[t].text, SymbolUse::SeparatesItems | SymbolUse::EndsClause));
    };
    const auto value_at = [&](std::size_t t) { return tk[t].kind == TokenKind::Number || tk[t].kind == TokenKind::List; };
    if (b == i && i >= 2 && tk[i - 1].kind == TokenKind::Symbol && symbol_has(tk[i - 1].text, SymbolUse::SeparatesItems) &&
        ends_item(i + 1) && (value_at(i - 2) || (i >= 3 && tk[i - 2].kind == TokenKind::Word && value_at(i - 3))))
        return {FlagRead::On, i, std::nullopt};
    return {FlagRead::Unsaid, i, std::nullopt};
}

bool same_value(const InputSpec& in, const InputValue& bound, const std::string& value) {
    std::string text;
    if (const std::string* t = bound.as_text()) text = *t;
    else if (const std::int64_t* n = bound.as_int()) text = std::to_string(*n);
    else if (const double* x = bound.as_float()) {
        const std::optional<double> y = number_text_value(value);
        return y && *x == *y;
    } else if (const Json* j = bound.as_json()) {
        if (j->is_bool()) text = *j->as_bool() ? "yes" : "no";
        else if (j->is_number()) text = std::string(j->number_text().value_or(""));
        else if (j->is_string()) text = std::string(*j->as_string());
    }
    if (in.type == InputType::Boolean) {
        const std::string lower = unicode::lower(text);
        text = has_class(lower, WordClass::YesValue) ? "yes" : has_class(lower, WordClass::FlagValue) ? "no" : lower;
    }
    return same_input_value(in, text, value);
}

std::vector<ValueMention> value_mentions(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tk,
                                         const WordClaims& claims) {
    const std::vector<RunWord> words = run_words(tk);
    std::vector<ValueMention> all;
    for (std::size_t k = 0; k < p.inputs.size(); ++k) {
        const InputSpec& in = p.inputs[k];
        std::vector<ValueMention> mentions;
        if (k >= lex.inputs.size()) break;
        if (in.type == InputType::Choice) add_choice_mentions(p, lex, k, words, claims, mentions);
        else if (in.type == InputType::Boolean) {
            add_flag_mentions(p, k, tk, claims, mentions);
            add_value_word_mentions(in, lex.inputs[k], k, words, claims, mentions);
        }
        else if (in.type == InputType::Number || in.type == InputType::Integer)
            add_number_mentions(p, lex, k, tk, words, claims, mentions);
        add_written_values(in, k, tk, mentions);
        if (mentions.empty()) continue;
        // A longer run of one input's words names its value: "compound poisson-gamma" over "gamma".
        std::erase_if(mentions, [&](const ValueMention& m) {
            return std::any_of(mentions.begin(), mentions.end(), [&](const ValueMention& o) {
                return &o != &m && o.start <= m.start && m.end <= o.end && o.end - o.start > m.end - m.start;
            });
        });
        // Words of a documented title name no value.
        for (const auto& [start, end] : title_runs(p, words))
            std::erase_if(mentions, [&](const ValueMention& m) { return start <= m.start && m.end <= end; });
        // Values listed together by one word or one naming run name none of them.
        std::vector<std::pair<std::size_t, std::size_t>> lists = naming_runs(lex, words);
        for (std::size_t t = 0; t < tk.size(); ++t) lists.emplace_back(t, t + 1);
        std::vector<bool> dropped(mentions.size(), false);
        for (const auto& [start, end] : lists) {
            std::vector<std::size_t> inside;
            for (std::size_t m = 0; m < mentions.size(); ++m)
                if (start <= mentions[m].start && mentions[m].end <= end) inside.push_back(m);
            const bool several = std::any_of(inside.begin(), inside.end(), [&](std::size_t m) {
                return !same_input_value(in, mentions[m].value, mentions[inside.front()].value);
            });
            if (several)
                for (std::size_t m : inside) dropped[m] = true;
        }
        for (std::size_t m = 0; m < mentions.size(); ++m)
            if (!dropped[m]) all.push_back(std::move(mentions[m]));
    }
    std::sort(all.begin(), all.end(), [](const ValueMention& a, const ValueMention& b) {
        return std::tie(a.start, a.input, a.end) < std::tie(b.start, b.input, b.end);
    });
    return all;
}

void check_value_agreement(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tk,
                           CapabilityReading& reading) {
    for (const ValueMention& m : value_mentions(p, lex, tk, reading.claims)) {
        // A value its binding read after the symbol is the bound one; one written twice is the
        // binding's own doubt.
        if (m.with_symbol && reading.claims.has(m.start, Claim::Assignment)) continue;
        const InputSpec& in = p.inputs[m.input];
        const auto bound = std::find_if(reading.inputs.begin(), reading.inputs.end(),
                                        [&](const auto& entry) { return entry.first == in.symbol; });
        if (bound == reading.inputs.end() || same_value(in, bound->second, m.value)) continue;
        const std::string said = written(tk, m.start, m.end);
        const std::optional<std::pair<std::size_t, std::size_t>> by = bound_words(reading.claims, in.symbol);
        if (by && !overlaps(by->first, by->second, m.start, m.end))
            reading.doubts.push_back("the words '" + said + "' and '" + written(tk, by->first, by->second) +
                                     "' name different values of " + in.symbol);
        else
            reading.doubts.push_back("the words '" + said + "' name another value of " + in.symbol + " than the one read");
        return;
    }
}

}  // namespace qn

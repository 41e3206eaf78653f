// Pass 4, bind (map: README.md here): which binding claimed each token, so that a word one binding
// used is read again neither by another binding nor by the check.
#include "qn/ask/word_claims.h"

#include <algorithm>

#include "qn/ask/question_terms.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/word_classes.h"
#include "qn/ask/word_kinds.h"
#include "qn/unicode/unicode.h"

namespace qn {

void WordClaims::claim(std::size_t token, Claim kind, std::string_view owner) {
    if (token >= by_token_.size()) return;
    std::vector<Entry>& entries = by_token_[token];
    const bool held = std::any_of(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.kind == kind && e.owner == owner; });
    if (!held) entries.push_back({kind, std::string(owner)});
}

void WordClaims::claim_range(std::size_t start, std::size_t end, Claim kind, std::string_view owner) {
    for (std::size_t t = start; t < end; ++t) claim(t, kind, owner);
}

bool WordClaims::has(std::size_t token, Claim kind) const {
    if (token >= by_token_.size()) return false;
    const std::vector<Entry>& entries = by_token_[token];
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind; });
}

bool WordClaims::has(std::size_t token, Claim kind, std::string_view owner) const {
    const std::span<const Entry> entries = at(token);
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind && e.owner == owner; });
}

bool WordClaims::owned(std::size_t token, Claim kind) const {
    if (token >= by_token_.size()) return false;
    const std::vector<Entry>& entries = by_token_[token];
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind && !e.owner.empty(); });
}

namespace {

bool binds_a_value(Claim kind) {
    return kind == Claim::InputLabel || kind == Claim::InputValue || kind == Claim::Assignment || kind == Claim::Choice ||
           kind == Claim::Flag || kind == Claim::Role;
}

}  // namespace

bool WordClaims::bound(std::size_t token) const {
    if (token >= by_token_.size()) return false;
    const std::vector<Entry>& entries = by_token_[token];
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return binds_a_value(e.kind); });
}

std::vector<bool> WordClaims::mask(Claim kind) const {
    std::vector<bool> out(by_token_.size(), false);
    for (std::size_t t = 0; t < by_token_.size(); ++t) out[t] = has(t, kind);
    return out;
}

std::optional<std::size_t> WordClaims::first(Claim kind, std::string_view owner) const {
    for (std::size_t t = 0; t < by_token_.size(); ++t)
        for (const Entry& e : by_token_[t])
            if (e.kind == kind && e.owner == owner) return t;
    return std::nullopt;
}

std::vector<std::string> WordClaims::owners(std::size_t token) const {
    std::vector<std::string> out;
    if (token >= by_token_.size()) return out;
    for (const Entry& e : by_token_[token])
        if (binds_a_value(e.kind) && !e.owner.empty() && std::find(out.begin(), out.end(), e.owner) == out.end())
            out.push_back(e.owner);
    return out;
}

std::vector<std::size_t> WordClaims::claimed_twice() const {
    std::vector<std::size_t> out;
    for (std::size_t t = 0; t < by_token_.size(); ++t)
        if (owners(t).size() >= 2) out.push_back(t);
    return out;
}

namespace {

// Whether every word piece of the token is a word of the meaning; "classes" is "class".
bool token_in_meaning(std::span<const RunWord> words, std::size_t token, std::span<const std::string> meaning) {
    bool any = false;
    for (const RunWord& w : words) {
        if (w.token != token) continue;
        const std::string singular = w.written.ends_with("sses") ? w.written.substr(0, w.written.size() - 2) : w.term;
        const std::span<const std::string_view> family = word_family(w.term);
        if (std::none_of(meaning.begin(), meaning.end(), [&](const std::string& m) {
                return m == w.term || m == singular || std::find(family.begin(), family.end(), m) != family.end();
            }))
            return false;
        any = true;
    }
    return any;
}

// The role a word gives the data beside it ("predictions", "true"), or none.
ListRole word_role(std::string_view word) {
    const bool actual = has_class(word, WordClass::ActualRole | WordClass::ActualQualifier);
    const bool predicted = has_class(word, WordClass::PredictedRole | WordClass::PredictedQualifier);
    return actual == predicted ? ListRole::None : actual ? ListRole::Actual : ListRole::Predicted;
}

// Whether the token holds a word of the capability's name: "top 2 accuracy" writes the name
// "top-k accuracy" around k's value, and its "top" stays the name's.
bool in_name(std::span<const RunWord> words, std::size_t token, std::span<const std::string> name) {
    return std::any_of(words.begin(), words.end(), [&](const RunWord& w) {
        return w.token == token && std::find(name.begin(), name.end(), w.term) != name.end();
    });
}

// The input whose symbol the word is: as written first, else in another case ("x" is no "X"
// when both are inputs).
const InputLexicon* input_written(const CapabilityLexicon& lex, const QuestionToken& t) {
    const InputLexicon* other_case = nullptr;
    for (const InputLexicon& in : lex.inputs) {
        if (in.symbol == t.text) return &in;
        if (in.lower == t.lower && other_case == nullptr) other_case = &in;
    }
    return other_case;
}

// The one input the word is a one-word name of, if one.
const InputLexicon* input_called_by(const CapabilityLexicon& lex, const QuestionToken& t) {
    const InputLexicon* found = nullptr;
    for (const InputLexicon& in : lex.inputs)
        if (std::find(in.called.begin(), in.called.end(), t.lower) != in.called.end()) {
            if (found != nullptr) return nullptr;
            found = &in;
        }
    return found;
}

// Whether a value, "=" or ":" stands at the token.
bool gives_a_value(std::span<const QuestionToken> tokens, std::size_t at) {
    const QuestionToken& t = tokens[at];
    return t.kind == TokenKind::Number || t.kind == TokenKind::List || t.text == "=" || t.text == ":";
}

// Whether the token is a word of the input's meaning outside the capability's name written
// whole, and not another input's symbol ("epoch" of "T_max 100 epoch 50" is the epoch's, though
// T_max's meaning holds the word); beside a bare value (no symbol names the input) no single
// word of the name either.
bool meaning_word(const WordClaims& claims, std::span<const QuestionToken> tokens, std::span<const RunWord> words,
                  const CapabilityLexicon& lex, bool bare, std::string_view input, std::span<const std::string> meaning,
                  std::size_t t) {
    if (tokens[t].kind != TokenKind::Word || claims.has(t, Claim::CapabilityName)) return false;
    // A meaning writing both values of a yes/no input ("(yes or no)") names its values with them,
    // not the input: "no bias = yes" says two values.
    const auto says = [&](bool yes) {
        return std::any_of(meaning.begin(), meaning.end(), [&](const std::string& w) {
            return has_class(w, WordClass::FlagValue) && has_class(w, WordClass::YesValue) == yes;
        });
    };
    if (has_class(tokens[t].lower, WordClass::FlagValue) && says(true) && says(false)) return false;
    // Another input's symbol is a word of this meaning only where it labels no value of its own
    // ("use Nesterov momentum nesterov = yes").
    if (const InputLexicon* other = input_written(lex, tokens[t]);
        other != nullptr && other->symbol != input && (t + 1 >= tokens.size() || gives_a_value(tokens, t + 1)))
        return false;
    return (!bare || !in_name(words, t, lex.name)) && token_in_meaning(words, t, meaning);
}

// Claims the run of the meaning's words that ends right before token `end`; where it starts.
std::size_t claim_meaning_run(WordClaims& claims, const CapabilityLexicon& lex, bool bare, std::string_view input,
                       std::span<const QuestionToken> tokens, std::span<const RunWord> words,
                       std::span<const std::string> meaning, std::size_t end) {
    std::size_t start = end;
    auto of_meaning = [&](std::size_t t) { return meaning_word(claims, tokens, words, lex, bare, input, meaning, t); };
    // Before a written symbol a comma the meaning writes stays inside the run ("predicted label
    // indicators, same shape Y_pred = ..."); beside a bare value it ends the run.
    while (start > 0 && (of_meaning(start - 1) || (!bare && symbol_has(tokens[start - 1].text, SymbolUse::SeparatesItems) &&
                                                   start >= 2 && start < end && of_meaning(start - 2))))
        --start;
    claims.claim_range(start, end, Claim::InputLabel, input);
    return start;
}

}  // namespace

bool supposes_labelled_value(std::span<const QuestionToken> tk, const WordClaims& claims, std::size_t t) {
    if (t >= tk.size() || tk[t].kind != TokenKind::Word) return false;
    std::size_t k = t + 1;
    if (has_class(tk[t].lower, WordClass::Starting)) {
        if (k >= tk.size() || tk[k].kind != TokenKind::Word || !has_class(tk[k].lower, WordClass::ValueLead)) return false;
        ++k;
    } else if (!has_class(tk[t].lower, WordClass::Supposition)) {
        return false;
    }
    std::string owner;
    const std::size_t label = k;
    for (; k < tk.size() && tk[k].kind == TokenKind::Word && !has_class(tk[k].lower, WordClass::Copula); ++k) {
        const auto at = claims.at(k);
        const auto entry = std::find_if(at.begin(), at.end(), [](const WordClaims::Entry& e) {
            return e.kind == Claim::InputLabel || e.kind == Claim::Assignment;
        });
        if (entry == at.end()) return false;
        for (const WordClaims::Entry& e : at)
            if ((e.kind == Claim::InputLabel || e.kind == Claim::Assignment) && !e.owner.empty()) {
                if (!owner.empty() && e.owner != owner) return false;
                owner = e.owner;
            }
    }
    if (k == label) return false;
    if (k < tk.size() && (tk[k].text == "=" || tk[k].text == ":" || has_class(tk[k].lower, WordClass::Copula))) ++k;
    if (k >= tk.size() || (tk[k].kind != TokenKind::List && tk[k].kind != TokenKind::Number)) return false;
    return owner.empty() ? claims.owned(k, Claim::InputValue) : claims.has(k, Claim::InputValue, owner);
}

bool labels_a_value(const CapabilityLexicon& lex, std::span<const QuestionToken> tokens, std::span<const RunWord> words,
                    std::size_t t, const InputLexicon* only) {
    const QuestionToken& tok = tokens[t];
    if (tok.kind != TokenKind::Word) return false;
    // A word that changes a value labels none, though it be a stop word or a data noun ("w = above
    // [...]", "grad number [...]"), nor an input's name right after another's "=" ("w = gradient
    // [...]"); a meaning's "log" of "natural log" still changes a list written after it. Only a
    // rule that reads its meaning reads it.
    const bool changes = has_class(tok.lower, WordClass::ChangesResult);
    if (!changes || t == 0 || (tokens[t - 1].text != "=" && tokens[t - 1].text != ":")) {
        if (const InputLexicon* in = input_written(lex, tok); in != nullptr && (only == nullptr || in == only)) return true;
        if (const InputLexicon* in = input_called_by(lex, tok); in != nullptr && (only == nullptr || in == only)) return true;
    }
    if (changes) return false;
    if (is_stop_word(tok.lower) || has_class(tok.lower, WordClass::Neutral)) return true;
    if (has_class(tok.lower, WordClass::ActualRole | WordClass::PredictedRole | WordClass::ActualQualifier |
                                 WordClass::PredictedQualifier | WordClass::DataSetNoun) ||
        is_data_set_noun(normalize_term(tok.lower)))
        return true;
    if (only != nullptr) return token_in_meaning(words, t, only->meaning);
    return std::any_of(lex.inputs.begin(), lex.inputs.end(),
                       [&](const InputLexicon& in) { return token_in_meaning(words, t, in.meaning); });
}

WordClaims claim_named_words(const CapabilityLexicon& lex, const Procedure& p, std::span<const QuestionToken> tokens) {
    WordClaims claims(tokens.size());
    const std::vector<RunWord> words = run_words(tokens);
    auto claim_runs = [&](std::span<const std::string> phrase, Claim kind, std::string_view owner, std::size_t least) {
        for (const WordRun& run : phrase_runs(phrase, words))
            if (run.end - run.start >= least)
                for (std::size_t w = run.start; w < run.end; ++w) claims.claim(words[w].token, kind, owner);
    };
    // The name by its longest leading run written ("Bias-variance decomposition" of a longer
    // name), each keyword whole.
    std::vector<std::string> name = lex.name;
    for (; name.size() >= 2 && !phrase_occurs(name, words); name.pop_back()) {}
    claim_runs(name, Claim::CapabilityName, p.key, 2);
    // The name whole, a word that changes nothing put inside it: its bracket is the name's too.
    if (name.size() < lex.name.size())
        for (const WordRun& run : runs_passing_over(lex.name, words))
            for (std::size_t w = run.start; w < run.end; ++w) claims.claim(words[w].token, Claim::CapabilityName, p.key);
    for (const std::vector<std::string>& k : lex.keywords) claim_runs(k, Claim::CapabilityName, p.key, 2);
    for (const OutputLexicon& out : lex.outputs)
        for (const std::vector<std::string>& n : out.names) claim_runs(n, Claim::OutputName, out.symbol, 1);

    // A word before "=", an input's symbol before ":", a word right before a list; only a word
    // that may label a value or a name's: "minus [1, 2, 3]" is no label.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        const std::string& next = tokens[i + 1].text;
        const InputLexicon* input = input_written(lex, tokens[i]);
        // A name people write for an input right before a list labels it ("weights [0.5, -1]").
        if (input == nullptr && tokens[i + 1].kind == TokenKind::List) input = input_called_by(lex, tokens[i]);
        if ((next == "=" || (next == ":" && input != nullptr) || tokens[i + 1].kind == TokenKind::List) &&
            (labels_a_value(lex, tokens, words, i) || claims.has(i, Claim::CapabilityName) || claims.has(i, Claim::OutputName)))
            claims.claim(i, Claim::InputLabel, input != nullptr ? std::string_view(input->symbol) : std::string_view());
    }
    // The words of an input's meaning written right before its symbol ("decay factor gamma").
    // A role word of the input's own role right before it is its label too ("multi-label
    // predictions Y_pred = ..."), and so is its meaning joined by "is" ("the true class is y = 0").
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const InputLexicon* in = tokens[i].kind == TokenKind::Word ? input_written(lex, tokens[i]) : nullptr;
        if (in == nullptr || !gives_a_value(tokens, i + 1)) continue;
        claims.claim(i, Claim::InputLabel, in->symbol);
        auto role_word = [&](std::size_t at) {
            return at > 0 && in->role != ListRole::None && tokens[at - 1].kind == TokenKind::Word &&
                   word_role(tokens[at - 1].lower) == in->role && !claims.has(at - 1, Claim::CapabilityName);
        };
        std::size_t end = i;
        if (role_word(end)) claims.claim(--end, Claim::InputLabel, in->symbol);
        if (end >= 2 && has_class(tokens[end - 1].lower, WordClass::Copula) &&
            meaning_word(claims, tokens, words, lex, false, in->symbol, in->meaning, end - 2))
            claims.claim(--end, Claim::InputLabel, in->symbol);
        // And one before its meaning's words ("actual labels y_true = ...").
        if (const std::size_t start = claim_meaning_run(claims, lex, false, in->symbol, tokens, words, in->meaning, end);
            role_word(start))
            claims.claim(start - 1, Claim::InputLabel, in->symbol);
    }
    // Each choice value written with its input's noun beside it ("manhattan distance"), and that
    // noun: words bound to an input, that name no result.
    for (std::size_t k = 0; k < p.inputs.size(); ++k) {
        const std::vector<std::string>& nouns = lex.inputs[k].choice_nouns;
        // The noun in another form of its family ("arithmetic normalization" of a "normaliser"),
        // where it is no word of the capability's name.
        auto noun_at = [&](std::size_t w) {
            if (is_choice_noun(words[w].term, nouns)) return true;
            const std::span<const std::string_view> family = word_family(words[w].term);
            return !claims.has(words[w].token, Claim::CapabilityName) &&
                   std::any_of(nouns.begin(), nouns.end(), [&](const std::string& n) {
                       return std::find(family.begin(), family.end(), n) != family.end();
                   });
        };
        for (const std::string& choice : p.inputs[k].choices)
            for (const WordRun& run : phrase_runs(phrase_terms(choice), words)) {
                const bool after = run.end < words.size() && noun_at(run.end);
                const bool before = run.start > 0 && noun_at(run.start - 1);
                if (!after && !before) continue;
                for (std::size_t w = run.start; w < run.end; ++w) claims.claim(words[w].token, Claim::Choice);
                const std::size_t noun = after ? run.end : run.start - 1;
                // A noun in another form is read as this input's, as its exact form is by the binding.
                const bool exact = is_choice_noun(words[noun].term, nouns);
                claims.claim(words[noun].token, Claim::Choice, exact ? std::string_view() : std::string_view(p.inputs[k].symbol));
            }
    }
    return claims;
}

namespace {

// The meaning's words right before a placed value, with one word between; false when a word
// that changes the value stands between it and a label ("X = per [...]"): no word is then its label.
bool claim_before_value(WordClaims& claims, const CapabilityLexicon& lex, const InputLexicon& input,
                        std::span<const QuestionToken> tokens, std::span<const RunWord> words, std::size_t value_at) {
    auto names_it = [&](std::size_t t) { return meaning_word(claims, tokens, words, lex, true, input.symbol, input.meaning, t); };
    std::size_t end = value_at;
    // One word between the meaning and its number belongs to the binding too; an "and" ends the
    // run instead ("10 false negatives and 55 true negatives"). Before a list such a word changes
    // the values ("true labels complements [...]"), and so does one that changes a result before a
    // number ("bias minus 2"): only a rule that reads its meaning reads it.
    if (end >= 2 && tokens[value_at].kind == TokenKind::Number && tokens[end - 1].kind == TokenKind::Word && !is_stop_word(tokens[end - 1].lower) &&
        !names_it(end - 1) && names_it(end - 2) && !claims.has(end - 1, Claim::CapabilityName)) {
        if (!has_class(tokens[end - 1].lower, WordClass::ChangesResult)) claims.claim(end - 1, Claim::InputLabel, input.symbol);
        --end;
    }
    // A word that changes the value, between a label and the value, labels nothing though the
    // meaning holds it ("X = per [...]", "p each [...]"); one that goes on the meaning's phrase
    // stays its label ("epoch number 65"), and so does it after no label ("final 0").
    auto ends_label = [&](std::size_t k) {
        return tokens[k].text == "=" || input_written(lex, tokens[k]) != nullptr ||
               (tokens[k].text == ":" && k > 0 && input_written(lex, tokens[k - 1]) != nullptr);
    };
    auto term_at = [&](std::size_t k) {
        const auto w = std::find_if(words.begin(), words.end(), [&](const RunWord& r) { return r.token == k; });
        return w != words.end() ? w->term : std::string();
    };
    auto goes_on_meaning = [&](std::size_t k) {
        const std::vector<std::string>& m = input.meaning;
        for (std::size_t i = 0; i + 1 < m.size(); ++i)
            if (m[i] == term_at(k - 1) && m[i + 1] == term_at(k)) return true;
        return false;
    };
    if (end >= 2 && tokens[end - 1].kind == TokenKind::Word && has_class(tokens[end - 1].lower, WordClass::ChangesResult) &&
        ends_label(end - 2) && !goes_on_meaning(end - 1))
        return false;
    claim_meaning_run(claims, lex, true, input.symbol, tokens, words, input.meaning, end);
    return true;
}

// The meaning's words right after a number ("5 bins"); not after a list, and not a word that
// changes the result ("y = [0, 1] number of ...").
void claim_after_number(WordClaims& claims, const CapabilityLexicon& lex, const InputLexicon& input,
                        std::span<const QuestionToken> tokens, std::span<const RunWord> words, std::size_t value_at) {
    auto names_it = [&](std::size_t t) { return meaning_word(claims, tokens, words, lex, true, input.symbol, input.meaning, t); };
    auto after = [&](std::size_t t) {
        return names_it(t) && !has_class(tokens[t].lower, WordClass::ChangesResult) && !claims.has(t, Claim::OutputName);
    };
    // Its percent sign, and the stop words between its meaning's words, up to the last of them
    // ("20 % of the samples are used for testing"); a joiner to the next value ends the run.
    std::size_t t = value_at + 1;
    if (t < tokens.size() && tokens[t].text == "%") ++t;
    std::size_t last = value_at + 1;
    for (; t < tokens.size(); ++t) {
        if (after(t)) last = t + 1;
        else if (tokens[t].kind != TokenKind::Word || !is_stop_word(tokens[t].lower) || claims.bound(t) ||
                 has_class(tokens[t].lower, WordClass::TrailJoiner))
            break;
    }
    for (std::size_t k = value_at + 1; k < last; ++k)
        if (tokens[k].text != "%") claims.claim(k, Claim::InputLabel, input.symbol);
}

}  // namespace

void claim_meaning_before(WordClaims& claims, const CapabilityLexicon& lex, const InputLexicon& input,
                          std::span<const QuestionToken> tokens, std::size_t value_at, LabelSide side) {
    if (value_at == 0 || value_at >= tokens.size()) return;
    const std::vector<RunWord> words = run_words(tokens);
    if (side != LabelSide::After && !claim_before_value(claims, lex, input, tokens, words, value_at)) return;
    if (side == LabelSide::Before || tokens[value_at].kind != TokenKind::Number) return;
    claim_after_number(claims, lex, input, tokens, words, value_at);
}

}  // namespace qn

#include "qn/ask/word_claims.h"

#include <algorithm>

#include "qn/ask/question_terms.h"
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

namespace {

bool binds_a_value(Claim kind) {
    return kind == Claim::InputLabel || kind == Claim::InputValue || kind == Claim::Choice || kind == Claim::Flag;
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

std::vector<std::size_t> WordClaims::claimed_twice() const {
    std::vector<std::size_t> out;
    for (std::size_t t = 0; t < by_token_.size(); ++t) {
        const std::string* owner = nullptr;
        for (const Entry& e : by_token_[t]) {
            if (!binds_a_value(e.kind) || e.owner.empty()) continue;
            if (owner != nullptr && *owner != e.owner) {
                out.push_back(t);
                break;
            }
            owner = &e.owner;
        }
    }
    return out;
}

namespace {

// Whether every word piece of the token is a word of the meaning.
bool token_in_meaning(std::span<const RunWord> words, std::size_t token, std::span<const std::string> meaning) {
    bool any = false;
    for (const RunWord& w : words) {
        if (w.token != token) continue;
        if (std::find(meaning.begin(), meaning.end(), w.term) == meaning.end()) return false;
        any = true;
    }
    return any;
}

// Whether the token holds a word of the capability's name: "top 2 accuracy" writes the name
// "top-k accuracy" around k's value, and its "top" stays the name's.
bool in_name(std::span<const RunWord> words, std::size_t token, std::span<const std::string> name) {
    return std::any_of(words.begin(), words.end(), [&](const RunWord& w) {
        return w.token == token && std::find(name.begin(), name.end(), w.term) != name.end();
    });
}

// Whether the token is a word of the input's meaning outside the capability's name written
// whole; beside a bare value (no symbol names the input) no single word of the name either.
bool meaning_word(const WordClaims& claims, std::span<const QuestionToken> tokens, std::span<const RunWord> words,
                  const CapabilityLexicon* bare, std::span<const std::string> meaning, std::size_t t) {
    return tokens[t].kind == TokenKind::Word && !claims.has(t, Claim::CapabilityName) &&
           (bare == nullptr || !in_name(words, t, bare->name)) && token_in_meaning(words, t, meaning);
}

// Claims the run of the meaning's words that ends right before token `end`.
void claim_meaning_run(WordClaims& claims, const CapabilityLexicon* bare, std::string_view input,
                       std::span<const QuestionToken> tokens, std::span<const RunWord> words,
                       std::span<const std::string> meaning, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && meaning_word(claims, tokens, words, bare, meaning, start - 1)) --start;
    claims.claim_range(start, end, Claim::InputLabel, input);
}

// Whether a value, "=" or ":" stands at the token.
bool gives_a_value(std::span<const QuestionToken> tokens, std::size_t at) {
    const QuestionToken& t = tokens[at];
    return t.kind == TokenKind::Number || t.kind == TokenKind::List || t.text == "=" || t.text == ":";
}

}  // namespace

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
    for (const std::vector<std::string>& k : lex.keywords) claim_runs(k, Claim::CapabilityName, p.key, 2);
    for (const OutputLexicon& out : lex.outputs)
        for (const std::vector<std::string>& n : out.names) claim_runs(n, Claim::OutputName, out.symbol, 1);

    // A word before "=", an input's symbol before ":", a word right before a list.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        const std::string& next = tokens[i + 1].text;
        const InputLexicon* input = nullptr;
        for (const InputLexicon& in : lex.inputs)
            if (in.lower == tokens[i].lower) input = &in;
        if (next == "=" || (next == ":" && input != nullptr) || tokens[i + 1].kind == TokenKind::List)
            claims.claim(i, Claim::InputLabel, input != nullptr ? std::string_view(input->symbol) : std::string_view());
    }
    // The words of an input's meaning written right before its symbol ("decay factor gamma").
    for (const InputLexicon& in : lex.inputs)
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i].kind == TokenKind::Word && tokens[i].lower == in.lower && gives_a_value(tokens, i + 1)) {
                claims.claim(i, Claim::InputLabel, in.symbol);
                claim_meaning_run(claims, nullptr, in.symbol, tokens, words, in.meaning, i);
            }
    std::vector<bool> chosen(words.size(), false);
    mark_choice_words(p, words, chosen);
    for (std::size_t w = 0; w < words.size(); ++w)
        if (chosen[w]) claims.claim(words[w].token, Claim::Choice);
    return claims;
}

void claim_meaning_before(WordClaims& claims, const CapabilityLexicon& lex, const InputLexicon& input,
                          std::span<const QuestionToken> tokens, std::size_t value_at) {
    if (value_at == 0 || value_at >= tokens.size()) return;
    const std::vector<RunWord> words = run_words(tokens);
    auto names_it = [&](std::size_t t) { return meaning_word(claims, tokens, words, &lex, input.meaning, t); };
    std::size_t end = value_at;
    // One word between the meaning and its value belongs to the binding too.
    if (end >= 2 && tokens[end - 1].kind == TokenKind::Word && !names_it(end - 1) && names_it(end - 2) &&
        !claims.has(end - 1, Claim::CapabilityName)) {
        claims.claim(end - 1, Claim::InputLabel, input.symbol);
        --end;
    }
    claim_meaning_run(claims, &lex, input.symbol, tokens, words, input.meaning, end);
    // And the meaning's words right after it ("5 bins").
    for (std::size_t t = value_at + 1; t < tokens.size() && names_it(t); ++t) claims.claim(t, Claim::InputLabel, input.symbol);
}

}  // namespace qn

// Pass 4, bind (map: README.md here).
// Values written in words: yes/no inputs ("with a bias", "no bias", "a bidirectional LSTM") and
// the value words of number inputs ("F2", "3-fold").
#include <algorithm>

#include "binding_state.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/reading_competition.h"
#include "qn/ask/value_agreement.h"
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn::binding {

namespace {

// A word the data gives for one of the values of a yes/no input whose name is not written
// ("unidirectional" for bidirectional = no): every such word saying the same value sets it.
void bind_flag_value_word(BindingState& s, const InputSpec& in) {
    const std::size_t k = static_cast<std::size_t>(&in - s.proc.inputs.data());
    std::vector<const ValueMention*> said;
    const std::vector<ValueMention> mentions = value_mentions(s.proc, *s.lexicon, s.tokens, s.claims);
    for (const ValueMention& m : mentions)
        if (m.input == k && !m.with_symbol) said.push_back(&m);
    if (said.empty()) return;
    for (const ValueMention* m : said) {
        if (m->value != said.front()->value) return;
        for (std::size_t t = m->start; t < m->end; ++t)
            if (s.taken(t)) return;
    }
    bind_value(s.bound, in.symbol, InputValue::text(said.front()->value));
    for (const ValueMention* m : said) s.claims.claim_range(m->start, m->end, Claim::Flag, in.symbol);
}

}  // namespace

void bind_flags(BindingState& s) {
    for (const InputSpec& in : s.proc.inputs) {
        if (in.type != InputType::Boolean || s.bound.contains(in.symbol)) continue;
        std::optional<FlagRead> value;
        std::optional<std::size_t> negation;
        bool unclear = false;
        std::vector<FlagWords> said;
        std::vector<std::size_t> names;
        for (std::size_t i = 0; i < s.tokens.size() && !unclear; ++i) {
            if (s.taken(i) || !names_flag(s.tokens[i], in)) continue;
            const FlagWords here = flag_words_at(s.tokens, i);
            if (here.read == FlagRead::Unsaid) continue;
            said.push_back(here);
            names.push_back(i);
            unclear = here.read == FlagRead::Hedged || (value && *value != here.read);
            value = here.read;
            if (here.negation) negation = here.negation;
        }
        if (unclear) continue;
        if (!value) {
            bind_flag_value_word(s, in);
            continue;
        }
        bind_value(s.bound, in.symbol, InputValue::text(*value == FlagRead::On ? "yes" : "no"));
        const InputLexicon& words_of = s.lexicon->inputs[static_cast<std::size_t>(&in - s.proc.inputs.data())];
        const std::vector<RunWord> words = run_words(s.tokens);
        for (std::size_t n = 0; n < said.size(); ++n) {
            const std::size_t i = names[n];
            s.claims.claim(i, Claim::Flag, in.symbol);
            // The words that set it are read with it ("with a bias", "biases included", "bias
            // turned off", "causal mask = no").
            if (said[n].start < i && !said[n].negation) {
                s.claims.claim(said[n].start, Claim::Flag, in.symbol);
                // "switched off": the verb's word too.
                if (said[n].start + 1 < said[n].before_end && has_class(s.tokens[said[n].start].lower, WordClass::FlagVerb))
                    s.claims.claim(said[n].start + 1, Claim::Flag, in.symbol);
            }
            s.claims.claim_range(said[n].value_at, said[n].end, Claim::Flag, in.symbol);
            // The flag's own noun after it is its label ("a causal mask"); another input's symbol
            // is not ("nesterov momentum" with momentum = 0.9).
            const auto symbol_of_another = [&](std::size_t t) {
                return std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [&](const InputSpec& other) {
                    return &other != &in && unicode::lower(other.symbol) == s.tokens[t].lower;
                });
            };
            if (i + 1 < s.tokens.size() && s.tokens[i + 1].kind == TokenKind::Word && !is_stop_word(s.tokens[i + 1].lower) &&
                (i + 1 < said[n].value_at || i + 1 >= said[n].end) && !s.taken(i + 1) && !symbol_of_another(i + 1) &&
                labels_a_value(*s.lexicon, s.tokens, words, i + 1, &words_of))
                s.claims.claim(i + 1, Claim::InputLabel, in.symbol);
        }
        if (negation) s.claims.claim(*negation, Claim::Negation, in.symbol);
    }
}

void bind_value_words(BindingState& s) {
    const std::vector<ValueMention> mentions = value_mentions(s.proc, *s.lexicon, s.tokens, s.claims);
    const std::vector<RunWord> words = run_words(s.tokens);
    // The input's meaning words right after a value word are its label ("Laplace smoothing"); not
    // after a form that writes the number ("F1 score").
    auto claim_label_after = [&](std::size_t k, const ValueMention& m) {
        for (std::size_t t = m.start; t < m.end; ++t)
            if (s.tokens[t].text.find_first_of("0123456789") != std::string::npos) return;
        for (std::size_t t = m.end; t < s.tokens.size() && s.tokens[t].kind == TokenKind::Word &&
                                    !is_stop_word(s.tokens[t].lower) && !s.claims.bound(t) &&
                                    !s.claims.has(t, Claim::CapabilityName) &&
                                    labels_a_value(*s.lexicon, s.tokens, words, t, &s.lexicon->inputs[k]);
             ++t)
            s.claims.claim(t, Claim::InputLabel, s.proc.inputs[k].symbol);
    };
    for (std::size_t k = 0; k < s.proc.inputs.size(); ++k) {
        const InputSpec& in = s.proc.inputs[k];
        if (in.type != InputType::Number && in.type != InputType::Integer) continue;
        if (const auto bound = s.bound.find(in.symbol); bound != s.bound.end()) {
            // The bound value written again in a form ("top-2" beside "k = 2") is read with it.
            for (const ValueMention& m : mentions)
                if (m.input == k && !m.with_symbol && same_value(in, bound->second, m.value)) {
                    for (std::size_t t = m.start; t < m.end; ++t)
                        if (s.tokens[t].kind == TokenKind::Number) s.claims.claim(t, Claim::InputValue, in.symbol);
                    claim_label_after(k, m);
                }
            continue;
        }
        const ValueMention* first = nullptr;
        bool agree = true;
        for (const ValueMention& m : mentions) {
            // A value written after the symbol is the written assignments' to read.
            if (m.input != k || m.with_symbol) continue;
            if (first == nullptr) first = &m;
            else agree = agree && m.value == first->value;
        }
        if (first == nullptr || !agree) continue;
        bool taken = false;
        for (std::size_t t = first->start; t < first->end; ++t) taken = taken || s.taken(t);
        const std::optional<double> value = parse_float_text(first->value);
        if (taken || !value) continue;
        // The number of a form ("2" of "top-2") is the value, or the word that holds it ("F2");
        // the form's other words stay free to name the capability and its results.
        std::size_t at = first->start;
        for (std::size_t t = first->start; t < first->end; ++t)
            if (s.tokens[t].kind == TokenKind::Number) at = t;
        if (s.tokens[at].kind == TokenKind::Word) s.claims.claim(at, Claim::InputLabel, in.symbol);
        s.bind(in.symbol, plain_number_value(in, *value, first->value), at);
        claim_label_after(k, *first);
    }
}

}  // namespace qn::binding

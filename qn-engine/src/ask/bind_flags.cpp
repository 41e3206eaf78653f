// Yes/no inputs written in words: "with a bias", "no bias", "a bidirectional LSTM".
#include "binding_state.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/reading_competition.h"
#include "qn/unicode/unicode.h"

namespace qn::binding {

namespace {

// Words before a flag's name set it ("with a bias") or clear it ("without bias"), an article
// between (WordClass::FlagOn, FlagOff, Article).
enum class FlagRead { Unsaid, On, Off, Hedged };

struct FlagWords {
    FlagRead read = FlagRead::Unsaid;
    std::optional<std::size_t> negation;  // the negation word that gave the value
};

bool is_word(const QuestionToken& t, std::uint32_t cls) {
    return t.kind == TokenKind::Word && has_class(t.lower, cls);
}

// Whether the written word is the flag's name or its plural ("bias", "biases").
bool names_flag(const QuestionToken& t, const std::string& name) {
    if (t.kind != TokenKind::Word || !t.lower.starts_with(name)) return false;
    const std::string_view rest = std::string_view(t.lower).substr(name.size());
    return rest.empty() || rest == "s" || rest == "es";
}

// "with or without bias", "not counting biases": an "or" or a negation just before.
bool hedged(std::span<const QuestionToken> tk, std::size_t at) {
    for (std::size_t k = at; k > 0 && k + 2 > at; --k)
        if (tk[k - 1].kind == TokenKind::Word && (tk[k - 1].lower == "or" || has_class(tk[k - 1].lower, WordClass::Negation)))
            return true;
    return false;
}

// What the words around a flag's name at token i say of it.
FlagWords flag_words_at(std::span<const QuestionToken> tk, std::size_t i) {
    std::size_t b = i;
    while (b > 0 && is_word(tk[b - 1], WordClass::Article)) --b;
    const bool on = b > 0 && is_word(tk[b - 1], WordClass::FlagOn);
    const bool off = b > 0 && is_word(tk[b - 1], WordClass::FlagOff);
    if (hedged(tk, on || off ? b - 1 : b)) return {FlagRead::Hedged, std::nullopt};
    if (on) return {FlagRead::On, std::nullopt};
    if (off) return {FlagRead::Off, b - 1};
    if (i + 1 < tk.size() && tk[i + 1].kind == TokenKind::Word) {
        const std::string& next = tk[i + 1].lower;
        if (next == "included") return {FlagRead::On, std::nullopt};
        if (next == "excluded") return {FlagRead::Off, std::nullopt};
        // An adjective before its noun ("a bidirectional LSTM", "a causal mask").
        if (!is_stop_word(next) && !has_class(next, WordClass::PhraseEnd)) return {FlagRead::On, std::nullopt};
    }
    return {};
}

}  // namespace

void bind_flags(BindingState& s) {
    for (const InputSpec& in : s.proc.inputs) {
        if (in.type != InputType::Boolean || s.bound.contains(in.symbol)) continue;
        const std::string name = unicode::lower(in.symbol);
        std::optional<FlagRead> value;
        std::optional<std::size_t> negation;
        bool unclear = false;
        std::vector<std::size_t> said;
        for (std::size_t i = 0; i < s.tokens.size() && !unclear; ++i) {
            if (s.taken(i) || !names_flag(s.tokens[i], name)) continue;
            const FlagWords here = flag_words_at(s.tokens, i);
            if (here.read == FlagRead::Unsaid) continue;
            said.push_back(i);
            unclear = here.read == FlagRead::Hedged || (value && *value != here.read);
            value = here.read;
            if (here.negation) negation = here.negation;
        }
        if (unclear || !value) continue;
        bind_value(s.bound, in.symbol, InputValue::text(*value == FlagRead::On ? "yes" : "no"));
        for (std::size_t i : said) s.claims.claim(i, Claim::Flag, in.symbol);
        if (negation) s.claims.claim(*negation, Claim::Negation, in.symbol);
    }
}

}  // namespace qn::binding

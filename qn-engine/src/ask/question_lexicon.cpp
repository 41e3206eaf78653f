// Pass 1, tokenise (map: README.md here): the fixed word tables of content words and the readers
// of the phrase a question asks with, read by the binding and the check.
#include "qn/ask/question_lexicon.h"

#include <algorithm>
#include <optional>

#include "qn/ask/symbol_table.h"
#include "qn/ask/terms.h"
#include "qn/ask/word_kinds.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

constexpr std::size_t kMaxPhraseWords = 8;
constexpr std::size_t kMaxComplementWords = 6;

bool is_clause_end(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && symbol_has(t.text, SymbolUse::EndsClause);
}

}  // namespace

bool word_in(std::span<const std::string_view> table, std::string_view word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

bool is_data_set_noun(std::string_view word) { return has_class(word, WordClass::DataSetNoun); }

bool changes_nothing(std::string_view word) {
    constexpr WordClasses kNothing = WordClass::Neutral | WordClass::Filler | WordClass::Harmless | WordClass::Ordinary |
                                     WordClass::Stop | WordClass::Article;
    constexpr WordClasses kTells = WordClass::ChangesResult | WordClass::Direction | WordClass::BeforeStep |
                                   WordClass::AfterStep | WordClass::Each | WordClass::Per | WordClass::SampleAxis |
                                   WordClass::FeatureAxis | WordClass::AlongAxis | WordClass::AxisDeterminer |
                                   WordClass::CountNoun | WordClass::AskingVerb | WordClass::QuestionWord;
    return has_class(word, kNothing) && !has_class(word, kTells);
}

std::vector<std::string> question_words(std::span<const QuestionToken> tokens) {
    std::vector<std::string> words;
    for (const QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        std::string_view rest = t.lower;
        while (true) {
            const std::size_t dash = rest.find('-');
            const std::string_view piece = rest.substr(0, dash);
            if (!piece.empty()) words.push_back(without_apostrophes(piece));
            if (dash == std::string_view::npos) break;
            rest.remove_prefix(dash + 1);
        }
    }
    return words;
}

std::vector<std::string> phrase_words(std::string_view text) {
    std::string lower = unicode::lower(text);
    std::replace(lower.begin(), lower.end(), '-', ' ');
    std::replace(lower.begin(), lower.end(), '_', ' ');
    return question_words(tokenize_question(lower));
}

bool value_follows(std::span<const QuestionToken> tokens, std::size_t at) {
    auto value = [&](std::size_t i) {
        return i < tokens.size() && (tokens[i].kind == TokenKind::Number || tokens[i].kind == TokenKind::List);
    };
    if (at + 1 >= tokens.size()) return false;
    const QuestionToken& next = tokens[at + 1];
    return next.text == "=" || value(at + 1) || (next.text == ":" && value(at + 2));
}

namespace {

// An input's label before its value: one word, or a symbol of two written apart ("input size 10"
// of input_size).
bool label_before_value(std::span<const QuestionToken> tokens, std::size_t i, const TermSet& labels) {
    if (labels.contains(tokens[i].lower)) return value_follows(tokens, i);
    return i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
           labels.contains(tokens[i].lower + "_" + tokens[i + 1].lower) && value_follows(tokens, i + 1);
}

}  // namespace

PhraseWords content_words(std::span<const QuestionToken> tokens, std::size_t start, std::size_t end,
                          const TermSet* labels) {
    PhraseWords out;
    end = std::min(end, tokens.size());
    std::size_t i = start;
    for (; i < end; ++i) {
        const QuestionToken& t = tokens[i];
        const bool begun = !out.phrase_words.empty();
        if (t.kind != TokenKind::Word) {
            if (!begun && (t.kind == TokenKind::Number || t.text == "'" || t.text == "%")) continue;
            break;
        }
        std::string w = without_apostrophes(t.lower);
        // Before the phrase, a word that changes nothing and the "of" after it lead to what is
        // asked: "the value of the Gini split", "the distribution of the softmax".
        if (!begun && i + 2 < end && tokens[i + 1].kind == TokenKind::Word &&
            has_class(tokens[i + 1].lower, WordClass::OfLead) && tokens[i + 2].kind == TokenKind::Word &&
            changes_nothing(w)) {
            ++i;
            continue;
        }
        if (!begun && has_class(w, WordClass::Filler)) continue;
        if (begun && has_class(w, WordClass::PhraseEnd)) break;
        // An input's label before its value ends the name before it ("batch norm X = ...").
        if (begun && labels != nullptr && label_before_value(tokens, i, *labels)) break;
        if (!begun) out.first_at = i;
        out.end_at = i + 1;
        out.phrase_words.push_back(std::move(w));
        if (out.phrase_words.size() == kMaxPhraseWords) {
            ++i;
            break;
        }
    }
    if (i >= end || tokens[i].kind != TokenKind::Word || !has_class(tokens[i].lower, WordClass::ComplementOpener))
        return out;
    for (++i; i < end && out.complement_words.size() < kMaxComplementWords; ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word) break;
        std::string w = without_apostrophes(t.lower);
        if (has_class(w, WordClass::ComplementSkip)) continue;
        if (has_class(w, WordClass::PhraseEnd)) break;
        if (labels != nullptr && label_before_value(tokens, i, *labels)) break;
        out.complement_words.push_back(std::move(w));
        out.complement_at.push_back(i);
    }
    return out;
}

namespace {

// "What bias does logistic regression give (compute, find ...) for ...": the words between
// "what" and "does" are the asked result; the verb after the capability's name asks nothing more. The values may
// stand between the auxiliary and "give" ("How many test samples does a split of n = 100
// give?"), not before the auxiliary.
std::optional<std::size_t> asked_before_auxiliary(std::span<const QuestionToken> tokens, std::size_t verb) {
    std::optional<std::size_t> auxiliary, value;
    for (std::size_t i = verb; i-- > 0;) {
        const QuestionToken& t = tokens[i];
        if (is_clause_end(t)) return std::nullopt;
        // Numbers may be words of the name ("2-D convolution"); a list or "=" is a value.
        if (t.kind == TokenKind::List || t.text == "=") value = i;
        if (has_class(t.lower, WordClass::Auxiliary)) auxiliary = i;
        if (has_class(t.lower, WordClass::QuestionWord))
            return auxiliary && *auxiliary > i + 1 && (!value || *value > *auxiliary) ? std::optional<std::size_t>(i)
                                                                                    : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

AskedSpan asked_span(std::span<const QuestionToken> tokens) {
    AskedSpan span{0, tokens.size()};
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && has_class(tokens[i].lower, WordClass::AskingVerb)) span.start = i;
    // Any asking verb after "what <result> does <capability>" asks nothing more.
    if (span.start > 0)
        if (const std::optional<std::size_t> what = asked_before_auxiliary(tokens, span.start)) span.start = *what;
    for (std::size_t i = span.start + 1; i < tokens.size(); ++i)
        if (is_clause_end(tokens[i])) {
            span.end = i;
            break;
        }
    return span;
}

bool starts_with_asking_verb(std::span<const QuestionToken> tokens, const AskedSpan& span) {
    return span.start < tokens.size() && tokens[span.start].kind == TokenKind::Word &&
           has_class(tokens[span.start].lower, WordClass::AskingVerb);
}

namespace {

// "How good is my fit by R^2": the measure after "by", before any value, is what is asked;
// the words before it say only that a quality is judged.
std::optional<std::size_t> judged_by(std::span<const QuestionToken> tokens, const AskedSpan& span) {
    if (!has_class(tokens[span.start].lower, WordClass::HowWord) || span.start + 1 >= span.end ||
        !has_class(tokens[span.start + 1].lower, WordClass::Quality))
        return std::nullopt;
    for (std::size_t i = span.start + 2; i + 1 < span.end; ++i) {
        if (tokens[i].kind == TokenKind::Number || tokens[i].kind == TokenKind::List) return std::nullopt;
        if (tokens[i].kind == TokenKind::Word && has_class(tokens[i].lower, WordClass::By)) return i;
    }
    return std::nullopt;
}

// "X = [...], y = [...]: threshold?", "[1, 2, 3] softmax": with no asking verb, the words after
// the values name what is asked when they follow a colon, or when the question opens with its
// values or a label of one. Gives where those words start.
std::optional<std::size_t> name_after_values(std::span<const QuestionToken> tokens) {
    // A number glued into a name ("R^2", "2-D") is no value.
    auto in_name = [&](std::size_t i) {
        const bool after_sign = i > 0 && !tokens[i].after_space && tokens[i - 1].kind == TokenKind::Symbol &&
                                (tokens[i - 1].text == "^" || tokens[i - 1].text == "-");
        const bool before_word = i + 2 < tokens.size() && tokens[i + 1].text == "-" && !tokens[i + 1].after_space &&
                                 tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].after_space;
        return after_sign || before_word;
    };
    std::optional<std::size_t> last_value;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if ((tokens[i].kind == TokenKind::Number && !in_name(i)) || tokens[i].kind == TokenKind::List || tokens[i].text == "=")
            last_value = i;
    if (!last_value) return std::nullopt;
    // A list at the end, after a colon and words only, is the name's own ("…: min-max scaling to
    // [0, 1]?"): the phrase after the colon is asked.
    if (tokens[*last_value].kind == TokenKind::List && *last_value > 0 && tokens[*last_value - 1].kind == TokenKind::Word &&
        (*last_value + 1 >= tokens.size() || is_clause_end(tokens[*last_value + 1]))) {
        std::size_t colon = *last_value;
        while (colon > 0 && tokens[colon - 1].kind == TokenKind::Word) --colon;
        if (colon > 1 && tokens[colon - 1].text == ":")
            for (std::size_t i = colon - 1; i-- > 0;)
                if ((tokens[i].kind == TokenKind::Number && !in_name(i)) || tokens[i].kind == TokenKind::List ||
                    tokens[i].text == "=") {
                    last_value = i;
                    break;
                }
    }
    std::size_t start = *last_value + 1;
    // "method = geometric: NMI?": the words right after "=" are its value, up to a colon.
    if (tokens[*last_value].text == "=") {
        while (start < tokens.size() &&
               (tokens[start].kind == TokenKind::Word || symbol_has(tokens[start].text, SymbolUse::SeparatesItems)))
            ++start;
        if (start >= tokens.size() || tokens[start].text != ":") return std::nullopt;
    }
    const bool colon = start < tokens.size() && tokens[start].text == ":";
    if (colon) ++start;
    // Only in the clause of the values: a sentence after them asks in its own way.
    if (start >= tokens.size() || is_clause_end(tokens[start])) return std::nullopt;
    if (std::none_of(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end(),
                     [](const QuestionToken& t) { return t.kind == TokenKind::Word; }))
        return std::nullopt;
    // "kernel 3, stride 1: ..." opens with a label and its value as well.
    const bool opens_with_value = tokens[0].kind != TokenKind::Word ||
                                  (tokens.size() > 1 && (tokens[1].text == "=" || tokens[1].text == ":" ||
                                                         tokens[1].kind == TokenKind::Number || tokens[1].kind == TokenKind::List));
    // Without a colon, only after a written value ("[1, 2, 3] softmax", "z = 2 sigmoid"): a bare
    // count opens a noun phrase ("3 values of the kappa").
    const std::size_t v = *last_value;
    const bool written = tokens[v].kind == TokenKind::List || (v > 0 && tokens[v - 1].text == "=");
    if (!colon && (!opens_with_value || !written)) return std::nullopt;
    if (colon && !opens_with_value) {
        // The phrase before the values keeps the question when it names something already
        // ("Softmax of z = [...]: report it"); only a phrase that is a label of a value yields.
        const PhraseWords leading = content_words(tokens, 0, tokens.size());
        if (!leading.phrase_words.empty() && leading.end_at < tokens.size() && tokens[leading.end_at].text != "=") return std::nullopt;
    }
    return start;
}

}  // namespace

PhraseWords asked_phrase_words(std::span<const QuestionToken> tokens, const TermSet* labels) {
    const AskedSpan span = asked_span(tokens);
    if (starts_with_asking_verb(tokens, span)) {
        if (const std::optional<std::size_t> by = judged_by(tokens, span)) return content_words(tokens, *by + 1, span.end, labels);
        // A verb of a result's family right before a label and its value asks for that result:
        // "predict x_query = [4]" asks for the prediction, not for x_query.
        const std::size_t next = span.start + 1;
        if (!word_family(normalize_term(tokens[span.start].lower)).empty() && next < span.end &&
            tokens[next].kind == TokenKind::Word &&
            ((labels != nullptr && label_before_value(tokens, next, *labels)) || value_follows(tokens, next)))
            return content_words(tokens, span.start, next, labels);
        return content_words(tokens, span.start + 1, span.end, labels);
    }
    if (const std::optional<std::size_t> after = name_after_values(tokens)) {
        std::size_t end = *after;
        while (end < tokens.size() && !is_clause_end(tokens[end])) ++end;
        return content_words(tokens, *after, end, labels);
    }
    // "I need …", "I want …" ask for what follows.
    if (tokens.size() > 2 && has_class(tokens[0].lower, WordClass::FirstPerson) &&
        has_class(tokens[1].lower, WordClass::Wanting))
        return content_words(tokens, 2, span.end, labels);
    if (tokens.empty() || tokens[0].kind != TokenKind::Word || has_class(tokens[0].lower, WordClass::Opening)) return {};
    return content_words(tokens, 0, span.end, labels);
}

std::vector<std::string> asked_words(std::span<const QuestionToken> tokens) {
    return asked_phrase_words(tokens).phrase_words;
}

}  // namespace qn

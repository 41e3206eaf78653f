// Pass 3, the formula capabilities' own path (map: README.md here): what the vocabulary pass reads
// from a question once for every formula candidate (this model has no formulas).
#include "qn/ask/question_pass.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_values.h"
#include "qn/ask/search_index.h"

namespace qn {

namespace {

std::string wording_note(std::string_view wording) {
    return "the wording '" + std::string(wording) + "' is not read by this reader";
}

// A one-word "sign" or "refine" wording of six bytes or more also stands for the words it
// begins ("normalis" for "normalised"), so that each spelling of an ending is caught.
bool wording_begins_a_word(std::string_view wording, std::span<const std::string> words) {
    if (words.empty()) return false;
    const std::vector<std::string> phrase = phrase_words(wording);
    if (phrase.size() != 1 || phrase[0].size() < 6) return false;
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(phrase[0]); });
}

// Every number of the question with the unit after it; a list is only noted, and an
// exponent ("x^2") is no stated value.
void read_stated_values(std::span<const QuestionToken> tokens, QuestionPass& q) {
    std::size_t i = 0;
    while (i < tokens.size()) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::List) {
            q.notes.emplace_back("a list of values");
            ++i;
            continue;
        }
        if (t.kind != TokenKind::Number || (i > 0 && tokens[i - 1].text == "^")) {
            ++i;
            continue;
        }
        StatedValue v;
        std::size_t unit_tokens = 0;
        if (std::optional<UnitReading> unit = read_unit_text(tokens, i)) {
            v.text = t.text + " " + unit->unit_text;
            v.dimension = unit->unit.dim;
            unit_tokens = unit->token_count;
        } else if (percent_follows(tokens, i)) {
            v.text = t.text + " %";  // the word "percent" as the sign
            unit_tokens = 1;
        } else if (std::optional<NumberScale> scale = read_number_scale(tokens, i)) {
            if (!scale->readable) {
                q.notes.push_back(unread_number_doubt(*scale));
                i += scale->token_count + 1;
                continue;
            }
            v.text = Json(scale->value).to_string();
            unit_tokens = scale->token_count;
        } else {
            v.text = t.text;
        }
        v.nearby = nearby_terms(tokens, i, unit_tokens);
        q.values.push_back(std::move(v));
        i += unit_tokens + 1;
    }
}

// The longest label whose phrase the asked words hold; two longest ones that name different
// quantities leave the question without a label.
std::optional<AskedLabel> find_asked_label(const ModelPack& pack, std::span<const std::string> asked) {
    // By phrase, so that the walk does not depend on the map's order.
    std::map<std::string_view, const std::pair<std::string, std::string>*> labels;
    for (const auto& [phrase, kind_role] : pack.labels) labels.emplace(phrase, &kind_role);

    std::optional<AskedLabel> best;
    bool ambiguous = false;
    for (const auto& [phrase, kind_role] : labels) {
        std::vector<std::string> words = phrase_words(phrase);
        const std::size_t best_length = best ? best->words.size() : 0;
        if (words.size() < best_length || !phrase_occurs(words, asked)) continue;
        if (words.size() > best_length) {
            best = AskedLabel{std::move(words), kind_role->first, kind_role->second};
            ambiguous = false;
        } else if (std::tie(kind_role->first, kind_role->second) != std::tie(best->kind, best->role)) {
            ambiguous = true;
        }
    }
    if (ambiguous) return std::nullopt;
    return best;
}

}  // namespace

bool phrase_occurs(std::span<const std::string> phrase, std::span<const std::string> words) {
    if (phrase.empty() || phrase.size() > words.size()) return false;
    return std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

bool phrase_occurs(std::string_view phrase, std::span<const std::string> words) {
    return phrase_occurs(phrase_words(phrase), words);
}

QuestionPass read_question_pass(std::span<const QuestionToken> tokens, const ModelPack& pack,
                                const TermVocabulary& vocabulary) {
    QuestionPass q;
    q.words = question_words(tokens);

    for (const std::string& wording : vocabulary.unsupported)
        if (phrase_occurs(wording, q.words)) q.notes.push_back(wording_note(wording));
    for (const auto* table : {&vocabulary.sign, &vocabulary.refine})
        for (const std::string& wording : *table)
            if (phrase_occurs(wording, q.words) || wording_begins_a_word(wording, q.words))
                q.notes.push_back(wording_note(wording));

    for (const ContextTag& c : vocabulary.context)
        if (phrase_occurs(c.phrase, q.words)) q.tags.insert(c.tag);

    read_stated_values(tokens, q);

    for (const auto& [kind_name, tag] : vocabulary.kind_tags) {
        const auto kind = pack.kinds.find(kind_name);
        if (kind == pack.kinds.end() || kind->second.dim.is_dimensionless()) continue;
        if (std::any_of(q.values.begin(), q.values.end(),
                        [&](const StatedValue& v) { return v.dimension == kind->second.dim; }))
            q.tags.insert(tag);
    }
    for (const std::string& tag : vocabulary.role_default_tags)
        if (q.tags.contains(tag)) q.notes.emplace_back("the wording sets which state a stated quantity belongs to");

    // "how" opens the asked phrase of «how long», «how fast»: the labels may hold it.
    const AskedSpan span = asked_span(tokens);
    if (span.start < tokens.size() && tokens[span.start].kind == TokenKind::Word &&
        has_class(tokens[span.start].lower, WordClass::HowWord))
        q.asked_words.emplace_back("how");
    for (const std::string& word : asked_words(tokens)) {
        std::string_view rest = word;
        while (true) {
            const std::size_t dash = rest.find('-');
            if (std::string_view part = rest.substr(0, dash); !part.empty()) q.asked_words.emplace_back(part);
            if (dash == std::string_view::npos) break;
            rest.remove_prefix(dash + 1);
        }
    }
    for (const std::string& word : q.asked_words)
        if (std::string term = normalize_term(word); !is_stop_word(term)) q.asked_terms.insert(std::move(term));

    q.label = find_asked_label(pack, q.asked_words);
    TermSet label_terms;
    if (q.label)
        for (const std::string& word : q.label->words) label_terms.insert(normalize_term(word));
    for (const std::string& term : q.asked_terms)
        if (!label_terms.contains(term)) q.remainder.push_back(term);
    sort_strings(q.remainder);
    return q;
}

}  // namespace qn

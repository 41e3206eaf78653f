// Pass 3, the formula capabilities' own path (map: README.md here): the quantity asked for and the
// stated values placed on a formula's quantities (this model has no formulas).
#include "qn/ask/formula_readings.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "qn/ask/formula_records.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_pass.h"
#include "qn/ask/term_vocabulary.h"
#include "qn/ask/value_assignment.h"
#include "qn/py/num.h"

namespace qn {

namespace {

// A stated value must beat every rival input (and an input every rival value) by this much.
constexpr float kPlacementMargin = 1.25f;

std::size_t overlap_count(std::string_view text, const TermSet& terms) {
    TermSet own;
    for (std::string& term : add_text_terms(text)) own.insert(std::move(term));
    return std::count_if(own.begin(), own.end(), [&](const std::string& t) { return terms.contains(t); });
}

// The symbol the label names; among several, the one whose meaning shares most with the
// asked terms, and none when that is no clear winner.
const RelationSymbol* asked_symbol(const Relation& formula, const AskedLabel& label, const TermSet& asked) {
    std::vector<const RelationSymbol*> matching;
    for (const RelationSymbol& s : formula.symbols)
        if (s.kind == label.kind && (label.role == "plain" || s.role == label.role)) matching.push_back(&s);
    if (matching.size() <= 1) return matching.empty() ? nullptr : matching[0];

    std::vector<std::pair<std::size_t, const RelationSymbol*>> ranked;
    for (const RelationSymbol* s : matching) ranked.emplace_back(overlap_count(s->desc, asked), s);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (ranked[0].first > 0 && ranked[0].first > ranked[1].first) return ranked[0].second;
    return nullptr;
}

bool holds_any(const std::unordered_set<std::string>& tags, std::span<const std::string> wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& t) { return tags.contains(t); });
}

// The words an input is known by: its meaning and every label that names its kind and role.
TermSet input_words(const RelationSymbol& input, const ModelPack& pack) {
    TermSet terms;
    term_set_extend(terms, add_text_terms(input.desc));
    for (const auto& [phrase, kind_role] : pack.labels)
        if (kind_role.first == input.kind && kind_role.second == input.role) term_set_extend(terms, add_text_terms(phrase));
    return terms;
}

const Dimension* kind_dimension(const ModelPack& pack, const std::string& kind) {
    const auto it = pack.kinds.find(kind);
    return it == pack.kinds.end() ? nullptr : &it->second.dim;
}

// One row per stated value, one column per input: how well the words around the value name
// the input, when their dimensions agree; an input that alone has the value's dimension
// earns 1.0 more.
ScoreTable placement_scores(const QuestionPass& q, std::span<const RelationSymbol* const> inputs,
                            const ModelPack& pack, const SearchIndex& index) {
    std::vector<const Dimension*> dims;
    std::vector<TermSet> words;
    for (const RelationSymbol* input : inputs) {
        dims.push_back(kind_dimension(pack, input->kind));
        words.push_back(input_words(*input, pack));
    }
    ScoreTable table(q.values.size(), std::vector<float>(inputs.size(), 0.0f));
    for (std::size_t r = 0; r < q.values.size(); ++r) {
        const Dimension& dim = q.values[r].dimension;
        const auto fits = [&](const Dimension* d) { return d && *d == dim; };
        const bool alone = std::count_if(dims.begin(), dims.end(), fits) == 1;
        for (std::size_t c = 0; c < inputs.size(); ++c) {
            if (!fits(dims[c])) continue;
            table[r][c] = term_overlap_score(q.values[r].nearby, words[c], index.idf) + (alone ? 1.0f : 0.0f);
        }
    }
    return table;
}

// The first asked term that neither the target's meaning, kind nor role covers.
std::optional<std::string> stray_asked_term(const QuestionPass& q, const RelationSymbol& target) {
    TermSet covered;
    term_set_extend(covered, add_text_terms(target.desc));
    term_set_extend(covered, split_terms(target.kind, '_'));
    term_set_extend(covered, split_terms(target.role, '_'));
    for (const std::string& term : q.remainder)
        if (!covered.contains(term) && !is_data_set_noun(term)) return term;
    return std::nullopt;
}

std::string spaced_tag(std::string tag) {
    std::replace(tag.begin(), tag.end(), '_', ' ');
    return tag;
}

std::optional<CapabilityReading> read_formula(const Relation& formula, float score, const QuestionPass& q,
                                              const TermVocabulary& vocabulary, const ModelPack& pack,
                                              const SearchIndex& index) {
    if (!q.label) return std::nullopt;
    CapabilityReading reading;
    reading.key = formula.key;
    reading.score = score;

    const RelationSymbol* target = asked_symbol(formula, *q.label, q.asked_terms);
    if (!target) return std::nullopt;
    reading.target = target->name;

    for (const std::string& tag : formula.requires_)
        if (!q.tags.contains(tag)) reading.doubts.push_back("the situation '" + spaced_tag(tag) + "' is not stated");
    if (holds_any(q.tags, formula.excludes)) return std::nullopt;

    std::vector<const RelationSymbol*> inputs;
    for (const RelationSymbol& s : formula.symbols)
        if (s.name != target->name) inputs.push_back(&s);

    // Every stated value must find its input, or the formula does not read this question.
    const MarginAssignment placed = assign_by_score(placement_scores(q, inputs, pack, index), kPlacementMargin);
    if (!placed.rows.empty()) return std::nullopt;
    std::vector<std::optional<std::string>> bound(inputs.size());
    for (const auto& [row, column] : placed.pairs) bound[column] = q.values[row].text;

    for (const ImpliedValue& implied : vocabulary.implied) {
        if (!phrase_occurs(implied.phrase, q.words)) continue;
        for (std::size_t c = 0; c < inputs.size(); ++c) {
            if (bound[c] || inputs[c]->kind != implied.kind || inputs[c]->role != implied.role) continue;
            bound[c] = float_repr(implied.value) + " " + implied.unit;
            break;
        }
    }

    for (std::size_t c = 0; c < inputs.size(); ++c) {
        const RelationSymbol& input = *inputs[c];
        if (bound[c]) {
            reading.inputs.emplace_back(input.name, InputValue::text(std::move(*bound[c])));
        } else if (!input.default_ || holds_any(q.tags, input.default_->unless)) {
            reading.needs.push_back(input.name);
        }
    }
    reading.doubts.insert(reading.doubts.end(), q.notes.begin(), q.notes.end());
    if (std::optional<std::string> stray = stray_asked_term(q, *target))
        reading.doubts.push_back("the asked '" + *stray + "' is not part of " + target->desc);
    return reading;
}

}  // namespace

FormulaPass apply_terms(const ModelPack& pack, const SearchIndex& index, std::span<const QuestionToken> tokens,
                        std::span<const ScoredEntry> candidates) {
    const TermVocabulary vocabulary = read_term_vocabulary(pack.terms);
    const QuestionPass q = read_question_pass(tokens, pack, vocabulary);
    FormulaPass pass;
    for (const ScoredEntry& candidate : candidates.first(std::min(candidates.size(), kMaxFormulaCandidates))) {
        // Candidates come from this index; a position outside it gives nothing rather than a crash.
        if (candidate.entry >= index.entries.size()) continue;
        const Relation* formula = find_formula(pack, index.entries[candidate.entry].key);
        if (!formula) continue;
        if (std::optional<CapabilityReading> r = read_formula(*formula, candidate.score, q, vocabulary, pack, index))
            pass.readings.push_back(std::move(*r));
    }
    pass.notes = q.notes;
    if (!q.label) pass.notes.emplace_back("the asked quantity is not named");
    return pass;
}

}  // namespace qn

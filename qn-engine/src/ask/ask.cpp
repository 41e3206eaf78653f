// The question reader's entry, ask(), and the passes it runs itself: the documented matches
// (pass 2), the query terms and the candidates (3), binding each (4) with its check (5), and
// the competition of the readings (6). The map of every pass is README.md here.
#include "qn/ask/ask.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "qn/ask/asked_output.h"
#include "qn/ask/bind_question.h"
#include "qn/ask/form_match.h"
#include "qn/ask/form_values.h"
#include "qn/ask/formula_readings.h"
#include "qn/ask/formula_records.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/index_cache.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_values.h"
#include "qn/ask/reading_competition.h"
#include "qn/ask/reading_check.h"
#include "qn/ask/reading_reply.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/terms.h"
#include "qn/ask/value_agreement.h"
#include "qn/ask/word_kinds.h"
#include "qn/base/join.h"
#include "qn/base/utf8.h"
#include "qn/engine/compute.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

constexpr std::size_t kMaxMatches = 17;
constexpr std::size_t kMaxQueryTerms = 60;
constexpr std::size_t kMaxBound = 12;
constexpr float kBindThreshold = 0.3f;
constexpr std::size_t kMaxAlternatives = 4;
constexpr float kUncleanTopFactor = 1.5f;
// How the binding's doubt of a result qualifier the question does not say begins.
constexpr std::string_view kUnsaidResult = "the result is the '";

// A character takes at most four bytes, so a longer text is over the limit without decoding
// it; an invalid byte counts as one character, as the tokenizer reads it.
bool longer_than(std::string_view text, std::size_t chars) {
    if (text.size() > 4 * chars) return true;
    if (text.size() <= chars) return false;
    return decode_utf8(text).size() > chars;
}

constexpr std::string_view kRefused = "!INVALID_INPUT";

std::string match_key(const FormReader& reader) { return reader.key.empty() ? "!" + reader.outcome : reader.key; }

// Numbers by their value: a form whose slot held 0.5 reads "2" as the float 2.0, one whose
// slot held 2 as the integer 2, and both read the same question alike.
bool same_json_value(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return a == b || a.as_double() == b.as_double();
    if (!a.is_array() || !b.is_array()) return a == b;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_json_value(a.items()[i], b.items()[i])) return false;
    return true;
}

bool same_values(const InputPairs& a, const InputPairs& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first ||
            !same_json_value(input_value_to_json(a[i].second), input_value_to_json(b[i].second)))
            return false;
    return true;
}

bool all_agree(std::span<const DocumentedMatch> matches) {
    const DocumentedMatch& first = matches.front();
    return std::all_of(matches.begin() + 1, matches.end(), [&](const DocumentedMatch& m) {
        return m.reader->target == first.reader->target && same_values(m.values, first.values);
    });
}

// Replaces the computed reply's outcome and message and drops its answer.
void make_ambiguous(Json& reply, std::string message) {
    reply.set("outcome", Json("AMBIGUOUS"));
    remove_answer(reply);
    reply.set("message", Json(std::move(message)));
}

std::vector<DocumentedMatch> documented_matches(const SearchIndex& index, std::span<const QuestionToken> trimmed) {
    std::vector<DocumentedMatch> matches;
    for (const FormReader& reader : index.form_readers) {
        std::optional<InputPairs> values = read_with_form(reader, trimmed);
        if (!values) continue;
        matches.push_back({&reader, std::move(*values)});
        if (matches.size() == kMaxMatches) break;
    }
    return matches;
}

// The final check of a reading of the procedure, with the capability's words from the index.
void check_reading_words(const SearchIndex& index, const Procedure& procedure, std::span<const QuestionToken> tokens,
                         std::span<const RunWord> words, const AskedWords& asked,
                         std::span<const CapabilityRuns> named, CapabilityReading& r) {
    const CapabilityLexicon* indexed = procedure_lexicon(index, procedure.key);
    const CapabilityLexicon own = indexed != nullptr ? CapabilityLexicon{} : capability_lexicon(procedure);
    check_and_apply({index, procedure, indexed != nullptr ? *indexed : own, tokens, words, asked, named}, r);
}

// The word telling a capability from another is not needed when the other cannot read the
// question's values (it lacks an input, leaves one unplaced or refuses them) or gives the same
// value for the asked output: the question is then answered alike whichever it means.
template <class Read>
void settle_told_apart(const ModelPack& pack, std::vector<CapabilityReading>& readings, const Read& read) {
    for (CapabilityReading& r : readings) {
        if (!r.telling_doubt || !r.needs.empty() || r.unread > 0 || r.doubts.size() != 1) continue;
        const std::string& key = r.told_from;
        std::optional<CapabilityReading> unbound;
        const CapabilityReading* other = nullptr;
        for (const CapabilityReading& o : readings)
            if (o.key == key) other = &o;
        const Procedure* theirs = find_procedure(pack.procedures, key);
        if (theirs == nullptr) continue;
        if (other == nullptr) other = &unbound.emplace(read(*theirs));
        if (!rival_agrees(pack, r, *other)) continue;
        r.doubts.erase(r.doubts.begin() + static_cast<std::ptrdiff_t>(*r.telling_doubt));
        r.telling_doubt.reset();
    }
}

std::vector<CapabilityReading> bind_candidates(const SearchIndex& index, const ModelPack& pack,
                                               std::span<const QuestionToken> tokens, const AskedWords& asked,
                                               std::span<const ScoredEntry> candidates,
                                               std::span<const std::string> notes) {
    std::vector<CapabilityReading> readings;
    const std::vector<RunWord> words = run_words(tokens);
    // The runs that name a capability are found once and read by every reading's check.
    const std::vector<CapabilityRuns> named = named_capabilities(index, words);
    auto read = [&](const Procedure& procedure) {
        CapabilityReading r = bind_question(index, pack, procedure, tokens, asked);
        check_reading_words(index, procedure, tokens, words, asked, named, r);
        return r;
    };
    const std::size_t n = candidates_to_bind(candidates);
    for (std::size_t i = 0; i < n; ++i) {
        const Procedure* procedure = find_procedure(pack.procedures, index.entries[candidates[i].entry].key);
        if (procedure == nullptr) continue;
        CapabilityReading r = read(*procedure);
        r.score = candidates[i].score + r.bonus;
        // Of the formula pass's notes, only the refused wordings concern a procedure too.
        for (const std::string& note : notes)
            if (note.starts_with("the wording")) r.doubts.push_back(note);
        readings.push_back(std::move(r));
    }
    settle_told_apart(pack, readings, read);
    return readings;
}

// A clean formula reading outranks every procedure's reading of the question.
void prefer_formula_readings(const ModelPack& pack, std::vector<CapabilityReading>& readings) {
    if (pack.relations.empty()) return;
    for (const CapabilityReading& r : readings)
        if (is_clean(r) && find_formula(pack, r.key) != nullptr) {
            keep_readings_of(readings, pack.relations);
            return;
        }
}

}  // namespace

std::vector<std::string> query_terms(std::span<const QuestionToken> tokens) {
    std::vector<std::string> terms;
    TermSet seen;
    for (const QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        std::string term = normalize_term(without_apostrophes(t.lower));
        if (is_stop_word(term) || seen.contains(term)) continue;
        seen.insert(term);
        terms.push_back(std::move(term));
        if (terms.size() == kMaxQueryTerms) break;
    }
    return terms;
}

namespace {

// The final check of a documented question's reading: the form's value slots are its claims,
// and its words outside them are checked as any question's.
void check_form_reading(const SearchIndex& index, const Procedure& p, const FormReader& form,
                        std::span<const QuestionToken> tokens, CapabilityReading& r) {
    // The index's words of the capability, with the value words its vocabularies declare.
    const CapabilityLexicon* indexed = procedure_lexicon(index, p.key);
    const CapabilityLexicon lexicon = indexed != nullptr ? *indexed : capability_lexicon(p);
    r.claims = claim_named_words(lexicon, p, tokens);
    const std::size_t start = trim_question(tokens).first;
    for (const auto& [symbol, input] : form.inputs) {
        const FormSlot* slot = std::get_if<FormSlot>(&input);
        if (slot == nullptr || start + slot->position >= tokens.size()) continue;
        r.claims.claim(start + slot->position, Claim::InputValue, symbol);
        // A slot the form writes right after the input's symbol is held by that label.
        std::size_t label = slot->position;
        while (label > 0 && symbol_has(form.tokens[label - 1].text, SymbolUse::LabelsValue)) --label;
        if (label == 0 || form.tokens[label - 1].text != symbol) note_in_doubt(r, symbol);
    }
    check_value_agreement(p, lexicon, tokens, r);
    // A value the form writes itself is matched as written: the form's fixed input reads it.
    for (std::size_t i = 0; i < form.tokens.size() && start + i < tokens.size(); ++i)
        if ((i < form.unit_mask.size() && form.unit_mask[i] != 0) || tokens[start + i].kind == TokenKind::Number ||
            tokens[start + i].kind == TokenKind::List)
            r.claims.claim(start + i, Claim::InputValue);
    // The form read a number written as a percentage with its sign ("test_size = 20%").
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t)
        if (tokens[t].kind == TokenKind::Number && percent_follows(tokens, t)) r.claims.claim(t + 1, Claim::InputValue);
    const AskedWords asked = read_asked_words(tokens, &index.input_labels);
    const std::vector<RunWord> words = run_words(tokens);
    const std::vector<CapabilityRuns> named = named_capabilities(index, words);
    check_and_apply({index, p, lexicon, tokens, words, asked, named}, r);
}

}  // namespace

Json answer_from_forms(const ModelPack& pack, std::span<const DocumentedMatch> matches,
                       std::span<const QuestionToken> tokens) {
    std::vector<std::string> keys;
    for (const DocumentedMatch& m : matches) keys.push_back(match_key(*m.reader));
    sort_strings(keys);
    dedup_strings(keys);
    // A refused question worded like an answered one of the same capability is that
    // capability's question: the engine gives the real reason.
    std::vector<DocumentedMatch> answered;
    if (std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return !k.starts_with('!'); }) == 1 &&
        std::all_of(keys.begin(), keys.end(), [](const std::string& k) { return !k.starts_with('!') || k == kRefused; })) {
        std::erase(keys, std::string(kRefused));
        for (const DocumentedMatch& m : matches)
            if (match_key(*m.reader) != kRefused) answered.push_back(m);
        matches = answered;
    }

    if (keys.size() == 1 && all_agree(matches)) {
        const FormReader& first = *matches.front().reader;
        if (keys.front().starts_with('!')) {
            Json reply = simple_reply(first.outcome.empty() ? "UNRECOGNIZED_FORMAT" : first.outcome,
                                      "This documented question is not answered by the package: see the "
                                      "capability's guide for what it computes.");
            reply.set("reading", Json("form"));
            return reply;
        }
        CapabilityReading r;
        r.key = keys.front();
        r.inputs = clone_named_values(matches.front().values);
        if (const Procedure* p = find_procedure(pack.procedures, r.key)) {
            // The index's words of the capability, not a lexicon built again for this question.
            const SearchIndex& index = *ask_index(pack);
            const CapabilityLexicon* lex = procedure_lexicon(index, p->key);
            const CapabilityLexicon own = lex == nullptr ? capability_lexicon(*p) : CapabilityLexicon{};
            take_asked_result(r, lex == nullptr ? asked_result(*p, own, tokens, read_asked_words(tokens), claim_named_words(own, *p, tokens))
                                                : asked_result(*p, *lex, tokens, read_asked_words(tokens, &index.input_labels),
                                                               claim_named_words(*lex, *p, tokens)));
            check_form_reading(index, *p, first, tokens, r);
        }
        return reading_reply(pack, r, "form", Json::array());
    }

    std::erase_if(keys, [](const std::string& k) { return k.starts_with('!'); });
    Json reply = simple_reply("AMBIGUOUS",
                              "This question matches documented questions of different capabilities, or reads its "
                              "values differently: choose one.");
    reply.set("alternatives", alternatives_list(pack, keys));
    reply.set("reading", Json("form"));
    return reply;
}

std::size_t candidates_to_bind(std::span<const ScoredEntry> candidates) {
    if (candidates.empty()) return 0;
    const float threshold = candidates.front().score * kBindThreshold;
    std::size_t n = 0;
    while (n < candidates.size() && n < kMaxBound && !(candidates[n].score < threshold)) ++n;
    return n;
}

Json out_of_scope_reply(const ModelPack& pack, const SearchIndex& index, std::span<const ScoredEntry> candidates,
                        std::string message) {
    Json reply = simple_reply("OUT_OF_SCOPE", std::move(message) + ". Search the capabilities, or use a documented example.");
    reply.set("alternatives", alternatives_list(pack, candidate_keys(candidates, index, kMaxAlternatives)));
    return reply;
}

Json out_of_scope_reply(const ModelPack& pack, const SearchIndex& index, std::span<const ScoredEntry> candidates,
                        std::span<const std::string> notes) {
    const std::string detail = notes.empty() ? std::string() : " (" + join_texts(notes, "; ") + ")";
    return out_of_scope_reply(pack, index, candidates, "No capability of this model reads this question" + detail);
}

// The asked phrase from a word of the model to its head, when no name holds the head and no
// phrase of the model holds that word together with the head: "variance inflation factor" and
// "entropy change" ask for things of other names, not for the variance or the entropy.
std::optional<std::string> asked_compound_outside_model(const SearchIndex& index, std::span<const QuestionToken> tokens,
                                                        const AskedWords& asked) {
    const PhraseWords& phrase = asked.phrase;
    if (phrase.phrase_words.size() < 2) return std::nullopt;
    const std::vector<RunWord> words = run_words(tokens.subspan(phrase.first_at, phrase.end_at - phrase.first_at));
    std::size_t head = words.size();
    while (head > 0 && (is_stop_word(words[head - 1].term) || is_data_set_noun(words[head - 1].term))) --head;
    if (head < 2) return std::nullopt;
    const std::string& h = words[head - 1].term;
    std::vector<std::vector<std::string>> phrases;
    for (const IndexEntry& e : index.entries) {
        if (e.kind != "procedure") continue;
        for (const std::vector<std::string>& name : e.lexicon.naming) {
            for (const WordRun& run : phrase_runs(name, words))
                if (run.start < head && run.end >= head) return std::nullopt;
            phrases.push_back(name);
        }
        for (const OutputLexicon& out : e.lexicon.outputs) phrases.push_back(out.meaning_phrase);
        for (const InputLexicon& in : e.lexicon.inputs) phrases.push_back(in.meaning);
    }
    // A word of the same family counts ("one-hot encode" of the one-hot encoding).
    auto holds = [](const std::vector<std::string>& phrase, const std::string& term) {
        const auto family = word_family(term);
        return std::any_of(phrase.begin(), phrase.end(), [&](const std::string& w) {
            return w == term || std::find(family.begin(), family.end(), w) != family.end();
        });
    };
    for (std::size_t m = 0; m + 1 < head; ++m) {
        const std::string& word = words[m].term;
        if (is_stop_word(word) || !std::any_of(phrases.begin(), phrases.end(), [&](const auto& f) { return holds(f, word); }))
            continue;
        if (std::none_of(phrases.begin(), phrases.end(), [&](const auto& f) { return holds(f, word) && holds(f, h); })) {
            // Quoted as written, whole words: the "chi" of "chi-square statistic" stays.
            std::string quoted;
            for (std::size_t t = words[m].token; t <= words[head - 1].token; ++t)
                quoted += (t == words[m].token ? "" : " ") + tokens[phrase.first_at + t].text;
            return quoted;
        }
    }
    return std::nullopt;
}

// The asked head word, when the question asks for a thing the model does not compute: that word
// names nothing of the model, no capability's name, keyword or result name is written whole, and
// no input is given by its symbol. Such a question would only open an unrelated form.
std::optional<std::string> asked_outside_model(const ModelPack& pack, const SearchIndex& index,
                                               std::span<const QuestionToken> tokens, const AskedWords& asked) {
    // A model with formulas reads its own words through its vocabularies.
    if (!pack.relations.empty()) return std::nullopt;
    const std::optional<std::string>& head = asked.head;
    if (!head) return std::nullopt;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && (tokens[i + 1].text == "=" || tokens[i + 1].text == ":") &&
            index.input_symbols.contains(tokens[i].lower))
            return std::nullopt;
    // Without "=", a label with its value right after the asked phrase, where a capability the
    // phrase names takes that input ("AdamW step w [1, 2], ..."), not a noun before the data ("of
    // the predictions [...]").
    const PhraseWords& phrase = asked.phrase;
    const std::size_t label = phrase.end_at;
    if (!phrase.phrase_words.empty() && label < tokens.size() && tokens[label].kind == TokenKind::Word &&
        index.input_labels.contains(tokens[label].lower) && value_follows(tokens, label)) {
        const std::vector<RunWord> named = run_words(tokens.subspan(phrase.first_at, label - phrase.first_at));
        for (const IndexEntry& e : index.entries) {
            const bool takes = std::any_of(e.lexicon.inputs.begin(), e.lexicon.inputs.end(), [&](const InputLexicon& in) {
                return in.lower == tokens[label].lower ||
                       std::find(in.called.begin(), in.called.end(), tokens[label].lower) != in.called.end();
            });
            if (takes && std::any_of(e.lexicon.naming.begin(), e.lexicon.naming.end(),
                                     [&](const std::vector<std::string>& n) { return phrase_occurs(n, named); }))
                return std::nullopt;
        }
    }
    if (std::optional<std::string> compound = asked_compound_outside_model(index, tokens, asked)) return compound;
    if (contains_family(index.model_terms, *head) || index.input_symbols.contains(*head)) return std::nullopt;
    // A word right before a list or a value names the data given, not the thing asked ("the
    // matrix [[1, 2], [3, 4]]").
    std::vector<RunWord> words = run_words(tokens);
    std::erase_if(words, [&](const RunWord& w) {
        const std::size_t next = w.token + 1;
        return next < tokens.size() &&
               (tokens[next].kind == TokenKind::List || tokens[next].text == "=" || tokens[next].text == ":");
    });
    for (const IndexEntry& e : index.entries)
        for (const std::vector<std::string>& phrase : e.lexicon.naming)
            if (phrase_occurs(phrase, words)) return std::nullopt;
    return head;
}

// A choice's value is a word ("sigmoid") that may only name another capability: it reads no
// data unless counted. Values read but left in doubt are the question's data all the same.
bool took_a_required_input(const ModelPack& pack, const CapabilityReading& r, bool choices_count = true) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    if (p == nullptr || !r.in_doubt.empty()) return true;
    for (const auto& [symbol, value] : r.inputs)
        for (const InputSpec& in : p->inputs)
            if (in.required && in.symbol == symbol && (choices_count || in.type != InputType::Choice)) return true;
    return false;
}

// Whether an unclean reading's only tie to the question is an input's symbol or a word of an
// input's meaning, while the asked word names nothing of the capability: "logit of p = 0.8" is
// no question about the adjusted R squared, nor "cosine of 60 degrees" one about the polynomial kernel.
bool reads_only_bare_words(const ModelPack& pack, const SearchIndex& index, const CapabilityReading& r,
                           std::span<const QuestionToken> tokens, const std::optional<std::string>& asked) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    const CapabilityLexicon* lex = procedure_lexicon(index, r.key);
    if (!asked || is_clean(r) || p == nullptr || lex == nullptr) return false;
    // The values are all written under symbols the capability has no input of ("p = 0.8").
    bool foreign_values_only = r.inputs.empty();
    bool assigned = false;
    for (std::size_t t = 0; t + 1 < tokens.size() && foreign_values_only; ++t) {
        if (tokens[t].kind != TokenKind::Word || tokens[t + 1].text != "=") continue;
        assigned = true;
        foreign_values_only = std::none_of(p->inputs.begin(), p->inputs.end(),
                                           [&](const InputSpec& in) { return unicode::lower(in.symbol) == tokens[t].lower; });
    }
    foreign_values_only = foreign_values_only && assigned;
    // An output named by the asked word alone, no word of the capability's name, is no evidence
    // beside such values: "logit of p = 0.8" asks for no log-odds of a logistic regression.
    foreign_values_only = foreign_values_only && !contains_family(lex->name_terms, *asked);
    auto asked_name_alone = [&](std::size_t t) {
        const auto one_word = [&](std::size_t at) {
            return at >= tokens.size() || !r.claims.has(at, Claim::OutputName);
        };
        if (!foreign_values_only || tokens[t].kind != TokenKind::Word || (t > 0 && !one_word(t - 1)) || !one_word(t + 1))
            return false;
        // The asked word is the word or, for "log-odds", one of its pieces.
        const WordTerms word = word_terms(tokens[t].lower);
        const std::vector<WordTerms::Piece> parts = word.parts();
        return word.term == *asked ||
               std::any_of(parts.begin(), parts.end(), [&](const WordTerms::Piece& piece) { return piece.term == *asked; });
    };
    bool named_alone = false;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (r.claims.has(t, Claim::OutputName) && asked_name_alone(t)) {
            named_alone = true;
            continue;
        }
        if (r.claims.has(t, Claim::CapabilityName) || r.claims.has(t, Claim::OutputName) || r.claims.owned(t, Claim::Choice) ||
            r.claims.has(t, Claim::Flag) || r.claims.has(t, Claim::Role))
            return false;
    }
    if (named_alone) return true;
    TermSet own = lex->name_terms;
    term_set_extend(own, add_text_terms(p->topic));
    for (const OutputLexicon& out : lex->outputs) own.insert(out.described.begin(), out.described.end());
    for (const InputSpec& in : p->inputs) own.merge(input_terms(in));
    return !contains_family(own, *asked);
}

// Whether the reading took one of its capability's required inputs, or the question writes the
// capability's name, a keyword or an output's name: then the question is about the model.
bool reads_something(const ModelPack& pack, const SearchIndex& index, const CapabilityReading& r,
                     std::span<const RunWord> words) {
    if (took_a_required_input(pack, r)) return true;
    const CapabilityLexicon* lex = procedure_lexicon(index, r.key);
    return lex != nullptr && std::any_of(lex->naming.begin(), lex->naming.end(), [&](const std::vector<std::string>& phrase) {
               return phrase_occurs(phrase, words);
           });
}

// Whether a reading that lacks inputs read the rest of the question whole: no value unplaced, no
// word in doubt.
bool only_lacks_inputs(const ModelPack& pack, const CapabilityReading& r) {
    return !r.needs.empty() && r.unread == 0 && r.doubts.empty() && took_a_required_input(pack, r) &&
           values_fit_types(pack, r);
}

// The number of words of the longest run that writes the capability's name (whole or a leading
// run of it), a keyword or an output's name; words the reading claimed for an input's label, and
// words some reading claimed for a choice (`chosen`, by token; empty for none), are left out. 0
// for none.
std::size_t longest_naming_run(const CapabilityLexicon& lex, const CapabilityReading& r, std::span<const RunWord> words,
                               const std::vector<bool>& chosen, bool with_outputs = true) {
    auto longest = [&](std::span<const std::string> phrase) {
        std::size_t n = 0;
        for (const WordRun& run : phrase_runs(phrase, words)) {
            bool free = true;
            for (std::size_t w = run.start; w < run.end; ++w)
                free = free && !r.claims.has(words[w].token, Claim::InputLabel) &&
                       !(words[w].token < chosen.size() && chosen[words[w].token]);
            if (free) n = std::max(n, run.end - run.start);
        }
        return n;
    };
    std::size_t best = 0;
    // The name whole or a leading run of it ("ROC curve" of "ROC curve points"). A part that
    // ends on a word like "with" names nothing yet ("cross-entropy with" of "Cross-entropy with
    // label smoothing").
    const std::vector<std::string>& name = lex.name;
    for (std::size_t k = name.size(); k > 0 && best == 0; --k)
        if (k == name.size() || !is_stop_word(name[k - 1])) best = longest(std::span(name).first(k));
    for (const std::vector<std::string>& keyword : lex.keywords) best = std::max(best, longest(keyword));
    if (!with_outputs) return best;
    for (const OutputLexicon& out : lex.outputs)
        for (const std::vector<std::string>& n : out.names) best = std::max(best, longest(n));
    return best;
}

// A reading that reads every value but one, written after the label of an input a clean rival
// takes ("Adam step: …, weight_decay = 0.5"), where the question names its capability by its
// name or a keyword written whole, one word included: the capability named takes no such input,
// and the rival is not the one asked for. The rival named by as long a run of words stays the
// other's match ("the softmax … at temperature T = 2").
const CapabilityReading* named_beside_sibling_label(const SearchIndex& index, std::span<const CapabilityReading> readings,
                                                    std::span<const QuestionToken> tokens, std::span<const RunWord> words) {
    // The sibling is clean but for naming no capability the question names.
    auto clean_but_unnamed = [](const CapabilityReading& r) {
        return is_clean(r) || (r.needs.empty() && r.unread == 0 && r.doubts.size() == 1 && r.refused_by == kOtherNamedCheck);
    };
    auto all_but_a_siblings = [&](const CapabilityReading& own, const CapabilityReading& other) {
        if (own.unread != 1 || !own.needs.empty() || !clean_but_unnamed(other) || other.inputs.size() != own.inputs.size() + 1)
            return false;
        for (const auto& [symbol, value] : other.inputs) {
            if (std::any_of(own.inputs.begin(), own.inputs.end(), [&](const auto& in) { return in.first == symbol; }))
                continue;
            for (std::size_t t = 0; t + 1 < tokens.size(); ++t)
                if (tokens[t].text == symbol && symbol_has(tokens[t + 1].text, SymbolUse::LabelsValue)) return true;
        }
        return false;
    };
    auto written_whole = [&](const CapabilityReading& r) {
        const CapabilityLexicon* lex = procedure_lexicon(index, r.key);
        return lex != nullptr && (phrase_occurs(lex->name, words) ||
                                  std::any_of(lex->keywords.begin(), lex->keywords.end(),
                                              [&](const std::vector<std::string>& k) { return phrase_occurs(k, words); }));
    };
    auto naming_run = [&](const CapabilityReading& r) {
        const CapabilityLexicon* lex = procedure_lexicon(index, r.key);
        return lex != nullptr ? longest_naming_run(*lex, r, words, {}) : 0;
    };
    for (const CapabilityReading& r : readings)
        if (!is_clean(r) && written_whole(r) && std::any_of(readings.begin(), readings.end(), [&](const CapabilityReading& o) {
                return !written_whole(o) && naming_run(o) < naming_run(r) && all_but_a_siblings(r, o);
            }))
            return &r;
    return nullptr;
}

// The reading of the capability the question names, the one rule that decides it: the one named
// beside a sibling's label, else the one named by a longer run of words than any other reading's
// ("ROC curve of ..." is the curve, whatever scores higher). An unclean one opens its form.
const CapabilityReading* named_reading(const ModelPack& pack, const SearchIndex& index,
                                       std::span<const CapabilityReading> readings, std::span<const QuestionToken> tokens,
                                       std::span<const RunWord> words) {
    if (const CapabilityReading* r = named_beside_sibling_label(index, readings, tokens, words)) return r;
    // A choice written with its noun ("manhattan distance") is bound to an input in a reading
    // that has it: it names no capability.
    std::vector<bool> chosen(tokens.size(), false);
    for (const CapabilityReading& r : readings)
        for (std::size_t t = 0; t < tokens.size(); ++t)
            if (r.claims.has(t, Claim::Choice)) chosen[t] = true;
    // (run length, the capability's whole name written): "of the Softmax" names the softmax
    // beside a result of the log-softmax named by one word as well.
    using Rank = std::pair<std::size_t, bool>;
    const CapabilityReading* best = nullptr;
    // The runs of the readings named by an output's name alone, not by their own name.
    std::vector<std::size_t> by_output_only;
    Rank top{0, false};
    bool tie = false;
    for (const CapabilityReading& r : readings) {
        const CapabilityLexicon* lex = procedure_lexicon(index, r.key);
        if (lex == nullptr) continue;
        const Rank n{longest_naming_run(*lex, r, words, chosen), phrase_occurs(lex->name, words)};
        if (n.first == 0) continue;
        if (!n.second && longest_naming_run(*lex, r, words, chosen, false) < n.first) by_output_only.push_back(n.first);
        if (n > top) best = &r, top = n, tie = false;
        else if (n == top) tie = true;
    }
    // Another reading named by as long a run of an output's name only: "logsumexp of the
    // Softmax" is the softmax's, and the log-softmax, named by that result's name alone, must
    // not answer in its place.
    const bool won_by_whole_name = top.second && std::find(by_output_only.begin(), by_output_only.end(), top.first) !=
                                                     by_output_only.end();
    // One word names too little to outweigh the reading's other evidence; the capability's
    // whole name in one word only picks its reading among the clean ones, or keeps out a
    // reading it won over. A reading named by an output's name alone is not preferred when
    // it lacks something: the output may be a by-product ("conditional entropy" of mutual
    // information).
    if (tie || (top.first < 2 && !(top.second && (is_clean(*best) || won_by_whole_name)))) return nullptr;
    if (!is_clean(*best) && longest_naming_run(*procedure_lexicon(index, best->key), *best, words, chosen, false) < top.first)
        return nullptr;
    // A clean reading that read more is not given up for one only named by a longer run.
    if (!is_clean(*best) && std::any_of(readings.begin(), readings.end(), [&](const CapabilityReading& r) {
            return is_clean(r) && r.inputs.size() > best->inputs.size();
        }))
        return nullptr;
    // Nor is a named one whose lists its inputs cannot take.
    return values_fit_types(pack, *best) ? best : nullptr;
}

std::vector<std::string> other_keys(std::span<const CapabilityReading> readings, const std::string& key) {
    std::vector<std::string> others;
    for (std::size_t i = 0; i < readings.size() && others.size() < kMaxAlternatives; ++i)
        if (readings[i].key != key) others.push_back(readings[i].key);
    return others;
}

Json answer_from_readings(const ModelPack& pack, const SearchIndex& index, std::span<const ScoredEntry> candidates,
                          const std::vector<CapabilityReading>& readings, std::span<const std::string> notes,
                          std::span<const QuestionToken> tokens) {
    if (readings.empty()) return out_of_scope_reply(pack, index, candidates, notes);

    const CapabilityReading& top = readings.front();
    const std::vector<RunWord> words = run_words(tokens);
    // A capability the question names is its reading; without a target it is not answered,
    // and never by another capability's result.
    const CapabilityReading* named = named_reading(pack, index, readings, tokens, words);
    if (named != nullptr && !is_clean(*named))
        return reading_reply(pack, *named, "reader", alternatives_list(pack, other_keys(readings, named->key)));
    std::vector<const CapabilityReading*> clean;
    if (named != nullptr) clean.push_back(named);
    for (const CapabilityReading& r : readings)
        if (is_clean(r) && &r != named) clean.push_back(&r);
    // A reading whose lists cannot fill its inputs does not compete with one whose lists can.
    if (std::any_of(clean.begin(), clean.end(), [&](const CapabilityReading* r) { return values_fit_types(pack, *r); }))
        std::erase_if(clean, [&](const CapabilityReading* r) { return !values_fit_types(pack, *r); });

    if (clean.empty()) {
        // Every reading is looked at: the top one may come from a word that bound nothing
        // ("my fit") while another read the data.
        // One that read the data comes before one that only shares a word with the question
        // ("the F1 score, not the precision" of confusion counts).
        // Never one of a capability the question does not name while it names another read here,
        // by its name whole or a name of two words or more of it or its result ("Softmax: z =
        // above [...]" opens no log-softmax form, "euclidean distance between (1, 2), (4, 6) and
        // (0, 0)" no triplet loss's).
        auto name_written = [&](const CapabilityReading& r) {
            const CapabilityLexicon* lex = procedure_lexicon(index, r.key);
            return lex != nullptr &&
                   (phrase_occurs(lex->name, words) || longest_naming_run(*lex, r, words, {}) >= 2);
        };
        // A named one whose lists its inputs cannot take keeps out nothing; one that leaves a value
        // unplaced keeps out only readings that placed values by their order alone
        // ("conditional entropy for P = [[...]]" names a result of the label measure, which takes
        // no matrix, and keeps out no joint-entropy form that reads P by its label).
        bool named_whole = false, named_short = false;
        for (const CapabilityReading& r : readings)
            if (name_written(r) && values_fit_types(pack, r)) (r.unread == 0 ? named_whole : named_short) = true;
        auto another_named = [&](const CapabilityReading& r) {
            return !name_written(r) && (named_whole || (named_short && !r.placed_in_doubt.empty()));
        };
        auto first = [&](auto&& fits) {
            return std::find_if(readings.begin(), readings.end(),
                                [&](const CapabilityReading& r) { return !another_named(r) && fits(r); });
        };
        // One that read every value and word and only lacks inputs comes first: it can take the
        // question's values where a higher one leaves them unread.
        auto about = first([&](const CapabilityReading& r) { return only_lacks_inputs(pack, r); });
        // Then one whose lists its inputs can take before one they cannot ("labels" of fractions).
        if (about == readings.end())
            about = first([&](const CapabilityReading& r) {
                return took_a_required_input(pack, r, false) && values_fit_types(pack, r);
            });
        if (about == readings.end())
            about = first([&](const CapabilityReading& r) { return took_a_required_input(pack, r, false); });
        if (about == readings.end())
            about = first([&](const CapabilityReading& r) { return reads_something(pack, index, r, words); });
        if (about == readings.end()) return out_of_scope_reply(pack, index, candidates, notes);
        return reading_reply(pack, *about, "reader", alternatives_list(pack, other_keys(readings, about->key)));
    }

    const CapabilityReading& best = *clean.front();
    CompetitionState competition{index, best, std::span<const CapabilityReading* const>(clean).subspan(1)};
    std::vector<std::string> competitors;
    std::vector<const CapabilityReading*> gathered{&best};
    while (const CapabilityReading* r = next_competing_reading(competition)) {
        competitors.push_back(r->key);
        gathered.push_back(r);
    }
    // Capabilities that give the same value for the asked output are one answer ("macro F1" of
    // the averaged metrics and of the classification report).
    const bool alike = one_asked_value(pack, gathered).has_value();
    const std::span<const CapabilityReading* const> rivals = std::span(gathered).subspan(1);
    // Of those, the one the question's words fit without the telling word answers, else the one
    // that reads fewer of them as settings ("macro F1" the report's result, not a choice of the
    // averaged metrics).
    const CapabilityReading* answering = &best;
    if (alike && !competitors.empty() && !best.told_from.empty())
        for (const CapabilityReading* r : clean)
            if (r->told_from.empty() && best.told_from == r->key) answering = r;
    if (alike && answering == &best)
        for (const CapabilityReading* r : rivals)
            if (r->inputs.size() < answering->inputs.size()) answering = r;
    if (alike) competitors.clear();

    if (!competitors.empty()) {
        Json reply = reading_reply(pack, best, "reader", alternatives_list(pack, competitors));
        std::vector<std::string> keys{best.key};
        keys.insert(keys.end(), competitors.begin(), competitors.end());
        make_ambiguous(reply, "This question can be read by several capabilities (" + join_texts(keys, ", ") +
                                  "): choose one.");
        return reply;
    }

    // A top reading whose result the question does not say ("the result is the 'balanced' one")
    // reads another result than the one asked: no rival.
    const bool top_unsaid = std::any_of(top.doubts.begin(), top.doubts.end(), [](const std::string& d) {
        return d.starts_with(kUnsaidResult);
    });
    // Nor is one that leaves values unread which the clean one reads: its inputs cannot take them
    // ("conditional entropy of x = [...], y = [...]" gives no joint matrix).
    const bool top_cannot_take = top.unread > 0 && best.unread == 0;
    if (top.key == best.key || named == &best || top.score < best.score * kUncleanTopFactor || top_unsaid ||
        top_cannot_take)
        return reading_reply(pack, *answering, "reader", Json::array());

    // A strong reading that lacks something beats the clean one too clearly to just compute it.
    const std::vector<std::string> rival{best.key};
    Json reply = reading_reply(pack, top, "reader", alternatives_list(pack, rival));
    make_ambiguous(reply, "This could be " + capability_name(pack, top.key).first + " or " +
                              capability_name(pack, best.key).first + ": choose one.");
    return reply;
}

Json ask(const ModelPack& pack, std::string_view question) {
    if (longer_than(question, kMaxQuestionChars))
        return simple_reply("INVALID_INPUT",
                            "The question is longer than " + std::to_string(kMaxQuestionChars) + " characters.");

    const std::vector<QuestionToken> tokens = tokenize_question(question);
    if (tokens.size() >= kMaxQuestionTokens) return simple_reply("INVALID_INPUT", "The question is too long to read.");
    if (tokens.empty())
        return simple_reply("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");

    const std::shared_ptr<const SearchIndex> index = ask_index(pack);
    const auto [start, end] = trim_question(tokens);
    const std::span<const QuestionToken> trimmed = std::span<const QuestionToken>(tokens).subspan(start, end - start);

    std::vector<DocumentedMatch> matches = documented_matches(*index, trimmed);
    if (matches.empty()) {
        // A documented decimal written as a percentage is the same question.
        const std::vector<QuestionToken> fractions = percents_as_fractions(trimmed);
        if (fractions.size() != trimmed.size()) matches = documented_matches(*index, fractions);
    }
    if (!matches.empty()) {
        if (ask_debug_enabled())
            for (const DocumentedMatch& m : matches)
                std::fprintf(stderr, "[ask] read by a documented question's form: %s (%s)\n",
                             m.reader->key.empty() ? "no capability" : m.reader->key.c_str(), m.reader->outcome.c_str());
        return answer_from_forms(pack, matches, tokens);
    }

    // What the question asks for is read once and handed to every reading.
    const AskedWords asked = read_asked_words(tokens, &index->input_labels);
    std::vector<QueryTerm> query;
    for (std::string& term : query_terms(trimmed)) query.push_back({TermExpansion{std::move(term), 1.0f}});
    const std::vector<ScoredEntry> candidates = score_capabilities(*index, query);
    if (candidates.empty())
        return simple_reply("UNRECOGNIZED_FORMAT",
                            "No capability of this model matches these words. Search the capabilities or use one of "
                            "the documented examples.");

    if (const std::optional<std::string> outside = asked_outside_model(pack, *index, tokens, asked))
        return out_of_scope_reply(pack, *index, candidates, "No capability of this model computes the asked '" + *outside + "'");

    FormulaPass formula;
    if (!pack.relations.empty()) formula = apply_terms(pack, *index, tokens, candidates);
    std::vector<CapabilityReading>& readings = formula.readings;
    std::vector<CapabilityReading> bound = bind_candidates(*index, pack, tokens, asked, candidates, formula.notes);
    readings.insert(readings.end(), std::make_move_iterator(bound.begin()), std::make_move_iterator(bound.end()));
    if (readings.size() >= 2) rank_readings(readings);
    note_negation_words(tokens, readings);
    std::erase_if(readings, [&](const CapabilityReading& r) { return reads_only_bare_words(pack, *index, r, tokens, asked.head); });
    prefer_formula_readings(pack, readings);
    write_ask_trace(readings, tokens);
    return answer_from_readings(pack, *index, candidates, readings, formula.notes, tokens);
}

}  // namespace qn

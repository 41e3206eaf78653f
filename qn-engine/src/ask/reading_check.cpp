// Pass 5, check (map: README.md here).
// The final check of a reading: every word of the question agrees with it. The checks run in
// the order of kReadingChecks; each reads only the reading, its claims, the asked words and the
// capability's words, and notes what disagrees.
#include "qn/ask/reading_check.h"

#include <algorithm>
#include <cctype>

#include "qn/ask/asked_output.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_values.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/value_agreement.h"
#include "qn/ask/word_kinds.h"
#include "qn/base/ascii.h"
#include "qn/base/join.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// A run of words [start, end) of the question, with what it names.
struct NamingRun {
    WordRun run;
    std::size_t output = 0;
    bool by_meaning = false;  // the output's meaning phrase, not one of its names
    bool by_capability = false;  // the capability's own name, naming its bare name's output
    bool listed = false;         // a name of a result the capability's name lists
};

bool inside(const WordRun& a, const WordRun& b) { return b.start <= a.start && a.end <= b.end; }
bool overlap(const WordRun& a, const WordRun& b) { return a.start < b.end && b.start < a.end; }
std::size_t length(const WordRun& r) { return r.end - r.start; }

// The words of the run, as the question writes them.
std::string written_run(const ReadingCheckInput& in, const WordRun& run) {
    std::string out;
    for (std::size_t t = in.words[run.start].token; t <= in.words[run.end - 1].token; ++t)
        out += (out.empty() || !in.tokens[t].after_space ? "" : " ") + in.tokens[t].text;
    return out;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The runs that name the reading's own capability, from the question's shared ones.
std::vector<WordRun> own_runs(const ReadingCheckInput& in) {
    for (const CapabilityRuns& c : in.named)
        if (c.key == in.procedure.key) return c.runs;
    // A capability outside the index (a test's own pack) is read by its own words.
    if (procedure_lexicon(in.index, in.procedure.key) == nullptr) return capability_runs(in.lexicon, in.words);
    return {};
}

// Whether an input's binding read the token: its label, value, flag or role, or a choice the
// reading bound (a choice's noun that no input took names no choice).
bool read_by_input(const CapabilityReading& r, std::size_t t) {
    const WordClaims& c = r.claims;
    return c.has(t, Claim::InputLabel) || c.has(t, Claim::InputValue) || c.has(t, Claim::Assignment) ||
           c.has(t, Claim::Flag) || c.has(t, Claim::Role) || c.owned(t, Claim::Choice);
}

// Whether an input took the token: as read_by_input, but the label claim no input owns (a word
// right before a list, "pooling [[...]]") is none: it may still name the capability or a result.
bool taken_by_input(const CapabilityReading& r, std::size_t t) {
    const WordClaims& c = r.claims;
    return c.owned(t, Claim::InputLabel) || c.has(t, Claim::InputValue) || c.has(t, Claim::Assignment) ||
           c.has(t, Claim::Flag) || c.has(t, Claim::Role) || c.owned(t, Claim::Choice);
}

// An input's meaning terms as run words, for matching a phrase against them.
std::vector<RunWord> meaning_words(const std::vector<std::string>& terms) {
    std::vector<RunWord> words;
    for (std::size_t k = 0; k < terms.size(); ++k) words.push_back({terms[k], terms[k], k});
    return words;
}

// The input whose label is the next one after the token, in the same clause.
const InputLexicon* next_labelled_input(const ReadingCheckInput& in, const CapabilityReading& r, std::size_t after) {
    for (std::size_t t = after + 1; t < in.tokens.size(); ++t) {
        const QuestionToken& tok = in.tokens[t];
        if (tok.kind == TokenKind::Symbol && (ends_clause_only(tok.text) || tok.text == ":"))
            return nullptr;
        if (tok.kind == TokenKind::Number || tok.kind == TokenKind::List) return nullptr;
        for (const WordClaims::Entry& e : r.claims.at(t))
            if (e.kind == Claim::InputLabel && !e.owner.empty())
                for (const InputLexicon& i : in.lexicon.inputs)
                    if (i.symbol == e.owner) return &i;
    }
    return nullptr;
}

// Whether the run holds every piece of the word at token t: a piece too short to be a run word
// ("q" of "q-fbeta") still belongs to the word.
bool whole_pieces(const ReadingCheckInput& in, const WordRun& run, std::size_t t) {
    const WordTerms terms = word_terms(in.tokens[t].lower);
    if (terms.pieces.size() < 2) return true;
    std::size_t held = 0;
    for (std::size_t w = run.start; w < run.end; ++w) held += in.words[w].token == t ? 1 : 0;
    return held >= terms.pieces.size();
}

// The runs that name an output: one of its names, or its meaning's whole phrase of more than one
// word when the meaning is no formula. A run with a word an input claimed names nothing, nor
// one inside the capability's name; of overlapping runs the longest wins.
std::vector<NamingRun> output_runs(const ReadingCheckInput& in, const CapabilityReading& r,
                                   std::vector<NamingRun>* every = nullptr) {
    const CapabilityLexicon& lex = in.lexicon;
    const std::vector<WordRun> named_capability = own_runs(in);
    std::vector<NamingRun> runs;
    auto add = [&](const std::vector<std::string>& phrase, std::size_t o, bool by_meaning) {
        for (const WordRun& run : phrase_runs(phrase, in.words)) {
            // Whole words only: "min" and "max" of "min-max" are pieces of one word.
            if ((run.start > 0 && in.words[run.start - 1].token == in.words[run.start].token) ||
                (run.end < in.words.size() && in.words[run.end].token == in.words[run.end - 1].token) ||
                !whole_pieces(in, run, in.words[run.start].token) || !whole_pieces(in, run, in.words[run.end - 1].token))
                continue;
            bool claimed = false;
            for (std::size_t w = run.start; w < run.end; ++w) claimed = claimed || taken_by_input(r, in.words[w].token);
            if (claimed) continue;
            // A name is not written across a value ("R^2 squared" is no "r squared").
            bool across = false;
            for (std::size_t t = in.words[run.start].token; t < in.words[run.end - 1].token; ++t)
                across = across || in.tokens[t].kind == TokenKind::Number || in.tokens[t].kind == TokenKind::List;
            if (across) continue;
            if (std::any_of(named_capability.begin(), named_capability.end(),
                            [&](const WordRun& c) { return inside(run, c); }))
                continue;
            if (every != nullptr && !by_meaning) every->push_back({run, o, false});
            // Words of the meaning of the input labelled next ("category values, written as ...
            // categories = [...]") describe that input's data: they name no output.
            // A single word counts with the word after it ("category values").
            std::vector<std::string> said(phrase.begin(), phrase.end());
            if (said.size() == 1 && run.end < in.words.size()) said.push_back(in.words[run.end].term);
            // A result the capability's name lists is named by its name there all the same.
            const bool listed = std::any_of(lex.listed.begin(), lex.listed.end(),
                                            [&](const auto& l) { return l.second == o && l.first == phrase; });
            if (const InputLexicon* next = next_labelled_input(in, r, in.words[run.end - 1].token);
                !listed && next != nullptr && said.size() >= 2 && phrase_occurs(said, meaning_words(next->meaning)))
                continue;
            runs.push_back({run, o, by_meaning, false, listed});
        }
    };
    for (std::size_t o = 0; o < lex.outputs.size(); ++o) {
        const OutputLexicon& out = lex.outputs[o];
        // A one-letter symbol names its output only as written, alone ("Ridge regression: b, X = ...").
        if (utf8_length(out.symbol) == 1)
            for (std::size_t w = 0; w < in.words.size(); ++w) {
                const QuestionToken& t = in.tokens[in.words[w].token];
                if (t.kind == TokenKind::Word && t.text == out.symbol && !r.claims.bound(in.words[w].token) &&
                    !is_stop_word(t.lower)) {
                    runs.push_back({{w, w + 1}, o, false});
                    if (every != nullptr) every->push_back(runs.back());
                }
            }
        for (const std::vector<std::string>& name : out.names) add(name, o, false);
        if (out.meaning_phrase.size() > 1 && !out.formula_meaning) add(out.meaning_phrase, o, true);
    }
    // A name beats a meaning phrase of the same words ("cosine similarity" is that output's
    // name, and only words of another's meaning).
    std::vector<NamingRun> kept;
    for (const NamingRun& a : runs) {
        const bool beaten = std::any_of(runs.begin(), runs.end(), [&](const NamingRun& b) {
            // Of two as long, the one ending later holds the head noun ("information gain ratio").
            return overlap(a.run, b.run) &&
                   (length(b.run) > length(a.run) ||
                    (length(b.run) == length(a.run) && a.by_meaning && !b.by_meaning) ||
                    (length(b.run) == length(a.run) && a.output != b.output && b.run.end > a.run.end));
        });
        if (!beaten) kept.push_back(a);
    }
    // A result the capability's name lists, written first and before a colon, stands as the
    // capability's title when another result is named after it ("Entropy: perplexity of ...").
    const auto first = std::find_if(kept.begin(), kept.end(), [](const NamingRun& n) { return n.run.start == 0; });
    if (first != kept.end() && first->listed) {
        const NamingRun title = *first;
        const std::size_t after = in.words[title.run.end - 1].token + 1;
        const bool titled = after < in.tokens.size() && in.tokens[after].text == ":";
        if (titled && std::any_of(kept.begin(), kept.end(), [&](const NamingRun& n) { return n.output != title.output; }))
            std::erase_if(kept, [&](const NamingRun& n) { return n.run.start == 0 && n.run.end == title.run.end; });
    }
    if (kept.empty() && r.target) {
        // A result whose names the question writes only inside the capability's own name is no
        // result named: that name names the bare name's output ("Label encoding and one-hot
        // encoding of categories" asks for the one-hot rows, not the label codes). A documented
        // title keeps its documented result.
        std::vector<WordRun> name_runs;
        for (const std::vector<std::string>* name : {&lex.name, &lex.before_bracket})
            if (!name->empty() && std::find(lex.titles.begin(), lex.titles.end(), *name) == lex.titles.end())
                for (const WordRun& c : phrase_runs(*name, in.words)) name_runs.push_back(c);
        const std::string& bare = in.procedure.name_outputs.empty() ? in.procedure.primary : in.procedure.name_outputs.front();
        const auto at = [&](const std::string& symbol) {
            return std::find_if(lex.outputs.begin(), lex.outputs.end(), [&](const OutputLexicon& o) { return o.symbol == symbol; });
        };
        const auto target = at(*r.target), headline = at(bare);
        std::vector<WordRun> target_runs;
        if (target != lex.outputs.end())
            for (const std::vector<std::string>& name : target->names)
                for (const WordRun& n : phrase_runs(name, in.words)) target_runs.push_back(n);
        const bool only_in_name = !target_runs.empty() && std::all_of(target_runs.begin(), target_runs.end(), [&](const WordRun& n) {
            return std::any_of(name_runs.begin(), name_runs.end(), [&](const WordRun& c) { return inside(n, c); });
        });
        if (only_in_name && headline != lex.outputs.end() && target != headline)
            kept.push_back({name_runs.front(), static_cast<std::size_t>(headline - lex.outputs.begin()), false, true});
    }
    return kept;
}

// The last content word of the asked phrase that no input claimed ("encode" of "one-hot encode
// categories = [...]").
std::optional<std::string> unclaimed_asked_head(const ReadingCheckInput& in, const CapabilityReading& r) {
    const PhraseWords& phrase = in.asked.phrase;
    if (phrase.phrase_words.empty()) return std::nullopt;
    for (std::size_t t = phrase.end_at; t-- > phrase.first_at;) {
        if (in.tokens[t].kind != TokenKind::Word || r.claims.bound(t)) continue;
        std::string term = word_terms(in.tokens[t].lower).term;
        if (!is_stop_word(term) && !is_data_set_noun(term)) return term;
    }
    return std::nullopt;
}

// A preposition that leads from an asked result to what it is computed for ("at z = 0").
bool leads_to_values(const QuestionToken& t) {
    return t.kind == TokenKind::Word && has_class(t.lower, WordClass::ValueLead);
}

// What a reading's checks share, found once per reading: the runs that name its capability
// (and the tokens they cover) and the runs that name one of its outputs.
struct ReadingRuns {
    std::vector<WordRun> own;
    std::vector<bool> by_name;
    std::vector<NamingRun> outputs;
    std::vector<NamingRun> every_output;  // outputs and the runs the longer ones beat
};

ReadingRuns reading_runs(const ReadingCheckInput& in, const CapabilityReading& r) {
    ReadingRuns runs{own_runs(in), std::vector<bool>(in.tokens.size(), false), {}, {}};
    runs.outputs = output_runs(in, r, &runs.every_output);
    for (const WordRun& c : runs.own)
        for (std::size_t k = c.start; k < c.end; ++k) runs.by_name[in.words[k].token] = true;
    return runs;
}

// Whether the run stands as a phrase of its own: after the question's start, a separator, an
// asking word or the capability's name, and before the values, a separator, or a preposition
// that leads to them ("derivative at z = 0"). Not before a complement of its own ("silhouette of
// each sample"), nor as one of several things listed ("label and one-hot encoding"), nor inside
// another phrase ("the gradient of the MSE loss").
bool stands_alone(const ReadingCheckInput& in, const CapabilityReading& r, const std::vector<bool>& by_name,
                  const WordRun& run) {
    auto is = [&](std::size_t t, std::initializer_list<std::string_view> texts) {
        return ends_clause_only(in.tokens[t].text) || symbol_has(in.tokens[t].text, SymbolUse::SeparatesItems) ||
               std::find(texts.begin(), texts.end(), in.tokens[t].text) != texts.end();
    };
    auto article = [&](std::size_t t) {
        return in.tokens[t].kind == TokenKind::Word && has_class(in.tokens[t].lower, WordClass::Article);
    };
    std::size_t before = in.words[run.start].token;
    while (before > 0 && article(before - 1)) --before;
    if (before > 0) {
        const std::size_t t = before - 1;
        const bool opens = in.tokens[t].kind == TokenKind::Symbol
                               ? is(t, {":", "("})
                               : by_name[t] || has_class(in.tokens[t].lower, WordClass::AskingVerb | WordClass::QuestionWord |
                                                                                 WordClass::Auxiliary | WordClass::Filler);
        if (!opens) return false;
    }
    const std::size_t after = in.words[run.end - 1].token + 1;
    if (after >= in.tokens.size()) return true;
    if (in.tokens[after].kind == TokenKind::Symbol) return is(after, {":", "(", ")"});
    if (read_by_input(r, after) || by_name[after] || has_class(in.tokens[after].lower, WordClass::Auxiliary)) return true;
    if (!leads_to_values(in.tokens[after])) return false;
    std::size_t next = after + 1;
    while (next < in.tokens.size() && article(next)) ++next;
    if (next >= in.tokens.size()) return false;
    const QuestionToken& tok = in.tokens[next];
    return read_by_input(r, next) || by_name[next] || tok.kind == TokenKind::Number || tok.kind == TokenKind::List ||
           (tok.kind == TokenKind::Word && is_data_set_noun(tok.lower));
}

TermSet capability_words(const ReadingCheckInput& in);

// A word of several pieces in the asked words that the reading reads by one piece only
// ("r-squared" read as bias_squared, "z-scores" as the Brier score): a piece that is no word
// of the capability's says it asks for something else.
std::optional<std::string> pieced_asked_word(const ReadingCheckInput& in, const CapabilityReading& r,
                                             const std::vector<WordRun>& own, const std::vector<NamingRun>& runs) {
    if (!r.target) return std::nullopt;
    std::vector<bool> named(in.tokens.size(), false);
    // A name read in a piece of a word ("fbeta" of "q-fbeta") does not name that word.
    for (const WordRun& c : own)
        if (whole_pieces(in, c, in.words[c.start].token) && whole_pieces(in, c, in.words[c.end - 1].token))
            for (std::size_t k = c.start; k < c.end; ++k) named[in.words[k].token] = true;
    for (const NamingRun& n : runs)
        for (std::size_t k = n.run.start; k < n.run.end; ++k) named[in.words[k].token] = true;
    const TermSet known = capability_words(in);
    const PhraseWords& phrase = in.asked.phrase;
    const bool has_phrase = !phrase.phrase_words.empty();
    for (std::size_t t = has_phrase ? phrase.first_at : 0; t < (has_phrase ? phrase.end_at : in.tokens.size()); ++t) {
        const QuestionToken& tok = in.tokens[t];
        if (tok.kind != TokenKind::Word || named[t] || read_by_input(r, t)) continue;
        const WordTerms terms = word_terms(tok.lower);
        if (terms.pieces.size() < 2) continue;
        // Written whole by the capability ("offdiagonal" of mean_offdiagonal).
        std::string joined;
        for (const WordTerms::Piece& piece : terms.pieces) joined += piece.term;
        if (contains_family(known, joined)) continue;
        for (const WordTerms::Piece& piece : terms.pieces)
            if (!contains_family(known, piece.term)) return tok.text;
    }
    return std::nullopt;
}

// Whether run b follows run a in one list: only "and", "or", commas and articles between.
bool listed_together(const ReadingCheckInput& in, const WordRun& a, const WordRun& b) {
    const std::size_t from = in.words[a.end - 1].token + 1, to = in.words[b.start].token;
    if (from > to) return false;
    bool joined = false;
    for (std::size_t t = from; t < to; ++t) {
        const QuestionToken& tok = in.tokens[t];
        const bool joins = symbol_has(tok.text, SymbolUse::SeparatesItems) ||
                           has_class(tok.lower, WordClass::ListJoiner | WordClass::ChoiceJoiner) || tok.text == "&";
        if (!joins && !(tok.kind == TokenKind::Word && has_class(tok.lower, WordClass::Article))) return false;
        joined = joined || joins;
    }
    return joined;
}

// Whether the run follows "using" or "via" ("using the median"): it says how the result is
// computed, not which result is asked.
bool names_a_method(const ReadingCheckInput& in, const WordRun& run) {
    std::size_t t = in.words[run.start].token;
    while (t > 0 && in.tokens[t - 1].kind == TokenKind::Word && has_class(in.tokens[t - 1].lower, WordClass::Article)) --t;
    return t > 0 && has_class(in.tokens[t - 1].lower, WordClass::MethodLead);
}

bool same_words(const ReadingCheckInput& in, const WordRun& a, const WordRun& b) {
    if (a.end - a.start != b.end - b.start) return false;
    for (std::size_t k = 0; k < a.end - a.start; ++k)
        if (in.tokens[in.words[a.start + k].token].lower != in.tokens[in.words[b.start + k].token].lower) return false;
    return true;
}

// Whether only words that list or join stand between the two runs ("and", "as well as", "vs",
// ";", "with", "and its", brackets).
bool joined(const ReadingCheckInput& in, const CapabilityReading& r, const WordRun& a, const WordRun& b) {
    constexpr std::string_view kJoiners[] = {",", ";", "&", "(", ")", "+", "/"};
    const std::size_t from = in.words[a.end - 1].token + 1, to = in.words[b.start].token;
    if (from >= to) return false;
    // A choice's word may stand before the second ("f1 and macro f1").
    for (std::size_t t = from; t < to; ++t)
        if (!has_class(in.tokens[t].lower, WordClass::RunJoiner) &&
            std::find(std::begin(kJoiners), std::end(kJoiners), in.tokens[t].lower) == std::end(kJoiners) &&
            !(t > from && r.claims.has(t, Claim::Choice)))
            return false;
    return true;
}

// Whether the one-word run, itself a word of the capability's name, stands glued to another
// word of that name that names none of its results ("loss" of "logistic loss", "matrix" of
// "confusion matrix"): that run names the capability, not a second result.
bool glued_to_name(const ReadingCheckInput& in, const WordRun& run) {
    if (length(run) != 1 || !in.lexicon.name_terms.contains(in.words[run.start].term)) return false;
    auto names_capability_only = [&](std::size_t w) {
        const std::string& term = in.words[w].term;
        if (!in.lexicon.name_terms.contains(term)) return false;
        return std::none_of(in.lexicon.outputs.begin(), in.lexicon.outputs.end(), [&](const OutputLexicon& o) {
            return std::any_of(o.names.begin(), o.names.end(), [&](const std::vector<std::string>& n) {
                return std::find(n.begin(), n.end(), term) != n.end();
            });
        });
    };
    const std::size_t t = in.words[run.start].token;
    const bool before = run.start > 0 && in.words[run.start - 1].token + 1 == t && names_capability_only(run.start - 1);
    const bool after = run.end < in.words.size() && in.words[run.end].token == t + 1 && names_capability_only(run.end);
    return before || after;
}

// Two different outputs named by their names outside the capability's run, or a run of the
// capability that is an output's name listed with another output's name ("hamming loss and exact
// match ratio"): a reading answers one, so it answers neither.
std::optional<std::string> two_results_named(const ReadingCheckInput& in, const CapabilityReading& r,
                                             const ReadingRuns& shared, const std::vector<NamingRun>& runs) {
    std::vector<NamingRun> by_name;
    for (const NamingRun& n : runs)
        if (!n.by_meaning && !n.by_capability && !glued_to_name(in, n.run)) by_name.push_back(n);
    // One result named twice in a list asks for two of its values ("f1 and macro f1"); its other
    // name in brackets right after it says it again ("recall (sensitivity)", "correct predictions
    // (trace of the confusion matrix)").
    auto bracketed_again = [&](const WordRun& a, const WordRun& b) {
        const std::size_t open = in.words[a.end - 1].token + 1;
        if (same_words(in, a, b) || open + 1 != in.words[b.start].token || in.tokens[open].text != "(") return false;
        for (std::size_t t = in.words[b.end - 1].token + 1; t < in.tokens.size(); ++t) {
            if (in.tokens[t].text == ")") return true;
            if (in.tokens[t].kind != TokenKind::Word) return false;
        }
        return false;
    };
    for (const NamingRun& a : by_name)
        for (const NamingRun& b : by_name)
            if (a.output == b.output && a.run.end <= b.run.start && joined(in, r, a.run, b.run) && !bracketed_again(a.run, b.run))
                return "the question names " + quoted(written_run(in, a.run)) + " twice, and a reading answers one";
    const CapabilityLexicon& lex = in.lexicon;
    const std::vector<std::string>& name_outputs = in.procedure.name_outputs;
    for (const WordRun& c : shared.own) {
        std::vector<std::string> terms;
        for (std::size_t k = c.start; k < c.end; ++k) terms.push_back(in.words[k].term);
        auto ends_in_name = [&](std::size_t o) {
            const auto& names = lex.outputs[o].names;
            return std::any_of(names.begin(), names.end(), [&](const std::vector<std::string>& n) {
                return !n.empty() && n.size() <= terms.size() && std::equal(n.rbegin(), n.rend(), terms.rbegin());
            });
        };
        bool any_output = false;
        for (std::size_t o = 0; o < lex.outputs.size(); ++o) any_output = any_output || ends_in_name(o);
        for (std::size_t o = 0; o < lex.outputs.size(); ++o) {
            const auto& names = lex.outputs[o].names;
            const bool whole = std::find(names.begin(), names.end(), terms) != names.end();
            // A run that writes more of the name before the result's name is the result's when a
            // word that lists joins the other to it ("focal loss and its gradient"), not a bracket
            // or "with" ("NDCG@k (... gain) with dcg@2"); so is the capability's name naming no
            // result, for the one result its name answers ("the recall and the F-beta score").
            const bool ends_in = !whole && (any_output ? ends_in_name(o)
                                                       : name_outputs.size() == 1 && name_outputs[0] == lex.outputs[o].symbol);
            if (!whole && !ends_in) continue;
            auto listed_between = [&](const WordRun& a, const WordRun& b) {
                for (std::size_t t = in.words[a.end - 1].token + 1; t < in.words[b.start].token; ++t)
                    if (in.tokens[t].kind == TokenKind::Word && has_class(in.tokens[t].lower, WordClass::ListJoiner)) return true;
                return false;
            };
            if (std::any_of(by_name.begin(), by_name.end(), [&](const NamingRun& n) {
                    return n.output != o && ((joined(in, r, c, n.run) && (whole || listed_between(c, n.run))) ||
                                             (joined(in, r, n.run, c) && (whole || listed_between(n.run, c))));
                }))
                by_name.push_back({c, o, false, false});
        }
    }
    std::vector<std::size_t> outputs;
    std::vector<std::string> said;
    for (const NamingRun& n : by_name)
        if (std::find(outputs.begin(), outputs.end(), n.output) == outputs.end()) {
            outputs.push_back(n.output);
            said.push_back(quoted(written_run(in, n.run)));
        }
    if (outputs.size() < 2) return std::nullopt;
    return "the question names " + join_texts(said, " and ") + ", several results, and a reading answers one";
}

// A word that holds an input's value and stands for the variable of the capability's name ("F1"
// bound to the beta of "F-beta score") names the capability with that value: it asks for the
// output the name names.
std::optional<std::string> named_by_value_word(const ReadingCheckInput& in, const CapabilityReading& r) {
    const std::vector<std::string>& name = in.lexicon.name;
    auto in_name = [&](const std::string& symbol) {
        const std::string term = normalize_term(unicode::lower(symbol));
        return std::any_of(name.begin(), name.end(), [&](const std::string& n) {
            const std::vector<std::string> parts = split_terms(n, '-');
            return n == term || std::find(parts.begin(), parts.end(), term) != parts.end();
        });
    };
    // A word the binding read as a result's name ("recall" of "recall of F2") leaves the asked
    // result to the other checks.
    for (std::size_t t = 0; t < in.tokens.size(); ++t)
        if (r.claims.has(t, Claim::OutputName)) return std::nullopt;
    for (std::size_t t = 0; t < in.tokens.size(); ++t) {
        if (in.tokens[t].kind != TokenKind::Word) continue;
        for (const InputSpec& input : in.procedure.inputs)
            if (r.claims.has(t, Claim::InputLabel, input.symbol) && r.claims.has(t, Claim::InputValue, input.symbol) &&
                in_name(input.symbol))
                return in.procedure.name_outputs.empty() ? in.procedure.primary : in.procedure.name_outputs.front();
    }
    return std::nullopt;
}

bool says_percent(const ReadingCheckInput& in, const CapabilityReading& r, std::size_t t);

// (a) The output the question names is the output answered (asked_result decides it from the
// runs that name a result, found here once the claims are whole); its refusals are the reading's.
void check_named_output(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                        ReadingCheck& check) {
    const std::vector<NamingRun>& runs = shared.outputs;
    NamedResults named;
    for (const NamingRun& n : runs) {
        ResultRun run{n.output, written_run(in, n.run), in.words[n.run.start].token, n.by_capability,
                      names_a_method(in, n.run), stands_alone(in, r, shared.by_name, n.run), {}};
        run.last = in.words[n.run.end - 1].token;
        for (std::size_t b = 0; b < runs.size(); ++b)
            if (listed_together(in, n.run, runs[b].run) || listed_together(in, runs[b].run, n.run)) run.listed_with.push_back(b);
        named.runs.push_back(std::move(run));
    }
    auto kept_runs = [&](const std::vector<std::size_t>& kept) {
        std::vector<NamingRun> out;
        for (std::size_t k : kept) out.push_back(runs[k]);
        return out;
    };
    named.several_named = [&](const std::vector<std::size_t>& kept) { return two_results_named(in, r, shared, kept_runs(kept)); };
    // With no result named outside the capability's name, a pieced asked word names none.
    named.pieced_word = [&](const std::vector<std::size_t>& kept) -> std::optional<std::string> {
        const std::vector<NamingRun> left = kept_runs(kept);
        const std::vector<WordRun>& own = shared.own;
        const bool named_outside = std::any_of(left.begin(), left.end(), [&](const NamingRun& n) {
            return std::none_of(own.begin(), own.end(), [&](const WordRun& c) { return inside(n.run, c); });
        });
        if (named_outside) return std::nullopt;
        return pieced_asked_word(in, r, own, left);
    };
    named.by_value_word = named_by_value_word(in, r);
    named.asked_head = unclaimed_asked_head(in, r);
    named.by_name = shared.by_name;
    for (std::size_t t = 0; t < in.tokens.size(); ++t) named.percent_said = named.percent_said || says_percent(in, r, t);
    check.asked = asked_result(in.procedure, in.lexicon, in.tokens, in.asked, r.target, named);
    if (check.asked->refusal) check.refusals.push_back(*check.asked->refusal);
}

// Whether the word at token t follows a run naming the capability ("leave-one-out MSE", "…
// regression (PRESS) mse") and is a word of the name's own result's names: the name says which
// result the general word is the quantity of, as that result's qualified name does.
// The capability's name from its first word on, two words or more, ending at token `last`
// ("leave-one-out cross-validation" of "Leave-one-out cross-validation of linear regression").
std::optional<WordRun> name_lead_ending(const ReadingCheckInput& in, std::size_t last) {
    const std::span<const std::string> name = in.lexicon.name;
    for (std::size_t n = name.size(); n >= 2; --n)
        for (const WordRun& run : phrase_runs(name.first(n), in.words))
            if (in.words[run.end - 1].token == last) return run;
    return std::nullopt;
}

bool qualified_by_name(const ReadingCheckInput& in, const std::vector<WordRun>& own, const OutputLexicon& out,
                       std::size_t t) {
    const Procedure& p = in.procedure;
    if (t == 0 || p.name_outputs.empty() || p.name_outputs.front() != out.symbol) return false;
    const std::string term = word_terms(in.tokens[t].lower).term;
    if (std::none_of(out.given.begin(), out.given.end(), [&](const std::vector<std::string>& name) {
            return std::find(name.begin(), name.end(), term) != name.end();
        }))
        return false;
    std::size_t before = t - 1;
    if (in.tokens[before].text == ")" && before > 0) --before;
    return name_lead_ending(in, before) ||
           std::any_of(own.begin(), own.end(), [&](const WordRun& c) { return in.words[c.end - 1].token == before; });
}

// (a) Words written where a result is asked, right after the capability's name ("Adam
// optimizer: weights, w = ...", "sigmoid H Y for z = 0"), name a result of this reading: the
// bare name's result never answers a word that names none.
void check_words_after_name(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                            ReadingCheck& check) {
    const std::vector<bool>& in_name = shared.by_name;
    const std::vector<WordRun>& names = shared.own;
    // A result named outside the capability's name is the named-output check's to read.
    const std::vector<NamingRun>& outputs = shared.outputs;
    if (std::any_of(outputs.begin(), outputs.end(), [&](const NamingRun& n) {
            return std::none_of(names.begin(), names.end(), [&](const WordRun& c) { return inside(n.run, c); });
        }))
        return;
    constexpr WordClasses kPassed = WordClass::Article | WordClass::Filler | WordClass::DataSetNoun | WordClass::Ordinary |
                                    WordClass::AskingVerb | WordClass::QuestionWord | WordClass::Auxiliary |
                                    WordClass::Harmless;
    // The answered result's arguments written in its order after the name ("KL divergence p||q").
    const std::vector<bool> in_order = direction_read(in.procedure, r.target, in.tokens);
    for (const WordRun& c : names) {
        std::size_t t = in.words[c.end - 1].token + 1;
        if (t < in.tokens.size() && in.tokens[t].text == ")") ++t;
        if (t < in.tokens.size() && in.tokens[t].kind == TokenKind::Symbol &&
            (in.tokens[t].text == ":" || symbol_has(in.tokens[t].text, SymbolUse::SeparatesItems)))
            ++t;
        std::vector<std::size_t> asked;
        for (; t < in.tokens.size() && in.tokens[t].kind == TokenKind::Word; ++t) {
            const QuestionToken& tok = in.tokens[t];
            if (in_name[t] || read_by_input(r, t) || r.claims.bound(t) || leads_to_values(tok)) break;
            if (in_order[t]) continue;
            // A word the binding read as the answered result's name names it ("… cosine decay
            // learning rate for lr_max = …", though the peak rate's meaning holds the words too).
            if (r.target && r.claims.has(t, Claim::OutputName, *r.target)) continue;
            if (r.target && std::any_of(in.lexicon.outputs.begin(), in.lexicon.outputs.end(), [&](const OutputLexicon& o) {
                    return o.symbol == *r.target && qualified_by_name(in, names, o, t);
                }))
                continue;
            const std::string term = word_terms(tok.lower).term;
            // A word of the name's own ("network" after "parameter count of a dense").
            // A lone letter is a symbol ("H Y", "w"), never a stop word here.
            const bool letter = utf8_length(tok.lower) == 1 && !has_class(tok.lower, WordClass::Article);
            if (!letter && (is_stop_word(term) || has_class(tok.lower, kPassed) || contains_family(in.lexicon.name_terms, term)))
                continue;
            asked.push_back(t);
        }
        if (asked.empty()) continue;
        // Quoted as written, with the words passed over between ("first and second moments").
        std::string said;
        for (std::size_t k = asked.front(); k <= asked.back(); ++k)
            said += (said.empty() || !in.tokens[k].after_space ? "" : " ") + in.tokens[k].text;
        check.refusals.push_back("the question asks for " + quoted(said) + ", which names no result of this capability");
        return;
    }
}

// The value written after "symbol =" for each assignment the input's binding read.
std::vector<std::string> assigned_values(const ReadingCheckInput& in, const CapabilityReading& r,
                                         const std::string& symbol) {
    std::vector<std::string> values;
    for (std::size_t t = 0; t + 2 < in.tokens.size(); ++t)
        if (r.claims.has(t, Claim::Assignment, symbol) && (in.tokens[t + 1].text == "=" || in.tokens[t + 1].text == ":"))
            values.push_back(in.tokens[t + 2].text);
    return values;
}

// (c) Every number is read by exactly one input; an input given two values keeps neither.
void check_numbers(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns&, ReadingCheck& check) {
    for (const InputSpec& input : in.procedure.inputs) {
        std::vector<std::string> values = assigned_values(in, r, input.symbol);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        if (values.size() < 2) continue;
        check.doubted.push_back(input.symbol);
        check.refusals.push_back(input.symbol + " is given twice");
    }
    for (std::size_t t = 0; t < in.tokens.size(); ++t) {
        const QuestionToken& tok = in.tokens[t];
        if (tok.kind != TokenKind::Number && tok.kind != TokenKind::List) continue;
        if (r.claims.has(t, Claim::InputValue) || r.claims.has(t, Claim::StatedValue) ||
            r.claims.has(t, Claim::Assignment))
            continue;
        // A number inside a name ("2-D convolution") or an exponent ("R^2") is no value.
        if (r.claims.has(t, Claim::CapabilityName) || r.claims.has(t, Claim::OutputName)) continue;
        if (t > 0 && in.tokens[t - 1].text == "^") continue;
        // A number written inside a word ("2-D", "F2", "3-fold") is that word's.
        auto glued_word = [&](std::size_t at) {
            return at < in.tokens.size() && !in.tokens[at].after_space && in.tokens[at].kind == TokenKind::Word;
        };
        if (glued_word(t + 1) || (t + 1 < in.tokens.size() && in.tokens[t + 1].text == "-" && glued_word(t + 2) &&
                                  !in.tokens[t + 1].after_space))
            continue;
        if (t > 0 && in.tokens[t - 1].kind == TokenKind::Word && !tok.after_space) continue;
        check.refusals.push_back("the value " + quoted(tok.text) + " is read by no input");
        return;
    }
}

// The capability's words: a content word among them is read by the reading.
TermSet capability_words(const ReadingCheckInput& in) {
    const CapabilityLexicon& lex = in.lexicon;
    TermSet words = lex.name_terms;
    words.insert(lex.name_words.begin(), lex.name_words.end());
    term_set_extend(words, add_text_terms(in.procedure.topic));
    for (const std::vector<std::string>& k : lex.keywords) words.insert(k.begin(), k.end());
    for (const std::vector<std::string>& title : lex.titles) words.insert(title.begin(), title.end());
    for (const OutputLexicon& out : lex.outputs) {
        words.insert(out.described.begin(), out.described.end());
        words.insert(out.terms.begin(), out.terms.end());
    }
    for (std::size_t i = 0; i < in.procedure.inputs.size(); ++i) {
        const InputSpec& input = in.procedure.inputs[i];
        words.merge(input_terms(input));
        for (const std::string& c : input.choices)
            for (std::string& t : phrase_terms(c)) words.insert(std::move(t));
        for (const std::string& noun : lex.inputs[i].choice_nouns) words.insert(noun);
    }
    return words;
}

// The output the reading answers, as asked_result's verdict stands at this check.
std::optional<std::string> answered_output(const CapabilityReading& r, const ReadingCheck& check) {
    if (!check.asked) return r.target;
    return check.percent_read ? check.asked->target : check.asked->named;
}

const OutputSpec* output_spec(const Procedure& p, const std::optional<std::string>& symbol) {
    if (!symbol) return nullptr;
    for (const OutputSpec& o : p.outputs)
        if (o.symbol == *symbol) return &o;
    return nullptr;
}

// Whether the token says "per cent": "%" outside a value, or the word.
bool says_percent(const ReadingCheckInput& in, const CapabilityReading& r, std::size_t t) {
    const QuestionToken& tok = in.tokens[t];
    if (r.claims.any(t)) return false;
    return tok.text == "%" || (tok.kind == TokenKind::Word && has_class(tok.lower, WordClass::PercentName));
}

// (b) "%" and "in percent" ask for the output given in percent (asked_result's step of "%",
// read by the named-output check): the checks from here on read that output.
void check_percent(const ReadingCheckInput&, const CapabilityReading&, const ReadingRuns&, ReadingCheck& check) {
    check.percent_read = true;
}

// A superscript, a subscript or a fraction glued into a word ("unit¾", "k-means⁴", "R²"): a
// digit of its own that no rule reads apart from the word.
bool carries_digit_mark(std::string_view word) {
    for (std::size_t i = 0; i < word.size();) {
        const auto lead = static_cast<unsigned char>(word[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t c = lead & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
        for (std::size_t k = 1; k < n && i + k < word.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(word[i + k]) & 0x3Fu);
        if (unicode::is_numeric(c)) return true;
        i += n;
    }
    return false;
}

// Whether the capability's own data writes the word so ("R^2" is the word "r²").
bool data_writes(const Procedure& p, std::string_view lower) {
    auto writes = [&](std::string_view text) {
        const std::vector<QuestionToken> tokens = tokenize_question(text);
        return std::any_of(tokens.begin(), tokens.end(), [&](const QuestionToken& t) { return t.lower == lower; });
    };
    auto any_writes = [&](const std::vector<std::string>& texts) { return std::any_of(texts.begin(), texts.end(), writes); };
    if (writes(p.name) || any_writes(p.keywords)) return true;
    for (const InputSpec& in : p.inputs)
        if (writes(in.symbol) || any_writes(in.names) || any_writes(in.choices)) return true;
    for (const OutputSpec& out : p.outputs)
        if (writes(out.symbol) || any_writes(out.names)) return true;
    return false;
}

// Words that open with a count's noun and "of" ("number of weights").
bool count_of_lead(std::span<const std::string> words) {
    return words.size() >= 2 && has_class(words[0], WordClass::CountNoun) && has_class(words[1], WordClass::OfLead);
}

// Whether the output's value is a whole-number count: its symbol is "n_..." or its meaning says
// "number of", or a name of it says "count" or "number of".
bool is_count(const OutputSpec& o) {
    if (o.symbol.starts_with("n_") || count_of_lead(phrase_words(o.meaning))) return true;
    return std::any_of(o.names.begin(), o.names.end(), [](const std::string& n) {
        const std::vector<std::string> words = phrase_words(n);
        return std::any_of(words.begin(), words.end(), [](const std::string& w) { return has_class(w, WordClass::CountNoun); });
    });
}

// The number a number word says.
std::optional<double> number_word_value(std::string_view w) {
    constexpr std::pair<std::string_view, double> kNumbers[] = {{"one", 1},    {"single", 1}, {"two", 2},   {"double", 2},
                                                                {"twice", 2},  {"pair", 2},   {"three", 3}, {"half", 0.5}};
    for (const auto& [word, value] : kNumbers)
        if (w == word) return value;
    return std::nullopt;
}

// Whether a bound value is the number.
bool bound_number(const InputValue& v, double value) {
    if (const std::int64_t* n = v.as_int()) return static_cast<double>(*n) == value;
    if (const double* x = v.as_float()) return *x == value;
    return false;
}

// The words an input's meaning starts with, up to its first bracket or clause ("momentum buffer
// before the step" of "momentum buffer before the step (zeros at the start)").
std::vector<std::string> meaning_head(const InputSpec& input) {
    std::string_view m = input.meaning;
    for (std::string_view cut : {" (", ":", ";", ","})
        if (const std::size_t at = m.find(cut); at != std::string_view::npos) m = m.substr(0, at);
    return phrase_terms(m);
}

// What the final check reads of one reading: every token it has read, and why not the others.
class TokenReading {
public:
    TokenReading(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared, const ReadingCheck& check)
        : in_(in), r_(r), target_(answered_output(r, check)), read_(in.tokens.size(), false),
          answered_run_(in.tokens.size(), false), other_output_(in.tokens.size(), false),
          shared_head_(in.tokens.size(), false), percent_read_(in.tokens.size(), false),
          own_name_(in.tokens.size(), false) {
        for (const WordRun& c : shared.own) {
            mark(c, read_);
            mark(c, own_name_);
        }
        for (const NamingRun& n : shared.outputs) {
            const bool answered = target_ && in.lexicon.outputs[n.output].symbol == *target_;
            if (answered || n.by_capability) mark(n.run, read_);
            if (answered) mark(n.run, answered_run_);
        }
        // Another output's name, even one a longer run beats ("split information gain ratio") or one
    // taken for the words of an input's meaning.
        // The answered output's meaning as a phrase before its complement ("maximum calibration
        // error" of "maximum calibration error over non-empty bins") names it too.
        for (const OutputLexicon& o : in.lexicon.outputs) {
            if (!target_ || o.symbol != *target_ || o.meaning_words.size() < 2) continue;
            std::string said;
            for (const std::string& w : o.meaning_words) said += (said.empty() ? "" : " ") + w;
            TermSet named_by;
            for (const std::vector<std::string>& name : o.names) named_by.insert(name.begin(), name.end());
            const std::vector<std::string> phrase = phrase_terms(said);
            for (WordRun run : phrase_runs(phrase, in.words))
                if (whole_pieces(in, run, in.words[run.start].token) && whole_pieces(in, run, in.words[run.end - 1].token)) {
                    // A word of its names right before it completes the name ("expected" of
                    // "expected mse" before "mean squared error"); one that changes the result
                    // ("exp logsumexp") or one the phrase holds already ("mean mean squared
                    // error") does not.
                    if (run.start > 0 && named_by.contains(in.words[run.start - 1].term) &&
                        !has_class(in.words[run.start - 1].written, WordClass::ChangesResult) &&
                        std::find(phrase.begin(), phrase.end(), in.words[run.start - 1].term) == phrase.end() &&
                        in.words[run.start - 1].token + 1 == in.words[run.start].token)
                        --run.start;
                    mark(run, read_);
                    mark(run, answered_run_);
                }
        }
        // The unit the answered output's meaning ends with, written right after a name that asks
        // for it ("log loss in nats" of "mean log loss in nats"), is read by that name.
        if (const OutputSpec* answered = output_spec(in.procedure, target_)) {
            const std::vector<QuestionToken> m = tokenize_question(answered->meaning);
            if (m.size() >= 2 && has_class(m[m.size() - 2].lower, WordClass::UnitLead) && m.back().kind == TokenKind::Word)
                for (std::size_t t = 1; t + 1 < in.tokens.size(); ++t)
                    if ((answered_run_[t - 1] || own_name_[t - 1]) && has_class(in.tokens[t].lower, WordClass::UnitLead) &&
                        in.tokens[t + 1].kind == TokenKind::Word && in.tokens[t + 1].lower == m.back().lower)
                        read_[t] = read_[t + 1] = true;
        }
        // A run the answered output's longer or later run beats names nothing ("information gain
        // ratio").
        for (const NamingRun& n : shared.every_output) {
            if (target_ && in.lexicon.outputs[n.output].symbol == *target_) continue;
            if (renamed_by_direction(in.procedure, in.tokens, target_, n.output, in.words[n.run.start].token,
                                     in.words[n.run.end - 1].token)) {
                mark(n.run, read_);
                continue;
            }
            const bool beaten = std::any_of(shared.outputs.begin(), shared.outputs.end(), [&](const NamingRun& a) {
                return target_ && in.lexicon.outputs[a.output].symbol == *target_ && overlap(a.run, n.run);
            });
            // One glued to a word of the capability's name is read by that name ("logistic loss");
            // one added after the values by "with" is a result the capability computes on the way
            // ("…, with intercept"), read as agreeing with it.
            const bool added = joined_after_values(in.tokens, in.words[n.run.start].token) == AfterValues::Modifier;
            if (!beaten) mark(n.run, glued_to_name(in, n.run) || (target_ && added) ? read_ : other_output_);
        }
        mark_shared_heads();
        const CapabilityLexicon& lex = in.lexicon;
        // An input's meaning is read only inside its own label run, by its claim, or where its
        // words are the capability's names or the answered output's: "focal loss on the positive
        // class" asks about alpha's class, which no reading computes alone.
        context_ = lex.name_terms;
        for (const std::string& w : phrase_terms(in.procedure.name)) context_.insert(w);
        for (const std::vector<std::string>& title : lex.titles) context_.insert(title.begin(), title.end());
        for (const InputSpec& input : in.procedure.inputs) add_split_terms(context_, unicode::lower(input.symbol), '_');
        for (const OutputLexicon& o : lex.outputs)
            if (target_ && o.symbol == *target_) {
                for (const std::vector<std::string>& name : o.names) {
                    context_.insert(name.begin(), name.end());
                    own_output_.insert(name.begin(), name.end());
                }
                // Its meaning's words when written as words ("column medians"), not a formula's.
                const OutputSpec* spec = output_spec(in.procedure, target_);
                if (!o.formula_meaning && spec != nullptr && spec->meaning.find('(') == std::string::npos)
                    for (const std::string& w : o.meaning_words) {
                        context_.insert(normalize_term(w));
                        own_output_.insert(normalize_term(w));
                    }
            }
        has_choices_ = std::any_of(in.procedure.inputs.begin(), in.procedure.inputs.end(),
                                   [](const InputSpec& input) { return !input.choices.empty(); });
        names_ = lex.keywords;
        names_.insert(names_.end(), lex.titles.begin(), lex.titles.end());
        names_.push_back(lex.name);
        // A value word the data declare, naming the value bound ("unit = nats ... in nats").
        for (const ValueMention& m : value_mentions(in.procedure, lex, in.tokens, r.claims)) {
            const InputSpec& input = in.procedure.inputs[m.input];
            const auto bound = std::find_if(r.inputs.begin(), r.inputs.end(), [&](const auto& e) { return e.first == input.symbol; });
            if (bound != r.inputs.end() && same_value(input, bound->second, m.value))
                for (std::size_t t = m.start; t < m.end && t < read_.size(); ++t) read_[t] = true;
        }
        if (const OutputSpec* percent = percent_output(in.procedure); percent != nullptr && target_ == percent->symbol)
            for (std::size_t t = 0; t < in.tokens.size(); ++t) {
                if (!says_percent(in, r, t)) continue;
                read_[t] = percent_read_[t] = true;
                std::size_t before = t;
                if (t > 0 && has_class(in.tokens[t - 1].lower, WordClass::UnitLead)) read_[--before] = true;
                // "MAPE in %" is the name "mape in percent": the fraction's name is read with it.
                for (const NamingRun& n : shared.every_output)
                    if (in.words[n.run.end - 1].token + 1 == before &&
                        percent->symbol == in.lexicon.outputs[n.output].symbol + "_percent")
                        for (std::size_t k = n.run.start; k < n.run.end; ++k) {
                            read_[in.words[k].token] = true;
                            other_output_[in.words[k].token] = false;
                        }
            }
        read_time_words();
        // A word of an input's too names the value given ("number of neighbours" of k).
        for (const InputSpec& input : in.procedure.inputs)
            for (const std::string& w : input_terms(input)) own_output_.erase(w);
        read_counts();
        read_axes();
        // The answered result's two arguments written in its order, with their brackets and
        // bars ("KL(q‖p)", "of q from p", "X given Y"), are read as its name.
        direction_read_ = direction_read(in.procedure, target_, in.tokens);
        for (std::size_t t = 0; t < read_.size(); ++t) read_[t] = read_[t] || direction_read_[t];
    }

    // Why the token is not read; nothing when it is.
    std::optional<std::string> unread(std::size_t t) const {
        const QuestionToken& tok = in_.tokens[t];
        if (tok.kind == TokenKind::Word && carries_digit_mark(tok.lower) && !data_writes(in_.procedure, tok.lower))
            return "a superscript or a fraction is glued onto it, and this capability's data does not write it so";
        if (neutral_here(t)) return std::nullopt;
        if (tok.kind == TokenKind::Number || tok.kind == TokenKind::List) return std::nullopt;
        if (tok.kind == TokenKind::Symbol) {
            if (claimed(t) || direction_read_[t]) return std::nullopt;
            if (const std::optional<std::string> mark = unread_mark(t)) return mark;
            if (written_onto(t)) return "it is written onto a value, and changes it unread";
            if (symbol_has(tok.text, SymbolUse::Compares) && !arrow_head(t) && !at_or_above(t))
                return "no rule of this capability reads a comparison";
            // A bar the direction rule did not read is a norm or an absolute value.
            if (symbol_has(tok.text, SymbolUse::ArgumentBar)) return "it is read only between a function's two arguments";
            if (!symbol_has(tok.text, SymbolUse::InsideOnly)) return std::nullopt;
            if (percent_read_[t]) return std::nullopt;
            // A percentage's sign is read with its number ("20 % of the samples").
            if (tok.text == "%" && t > 0 && in_.tokens[t - 1].kind == TokenKind::Number &&
                (r_.claims.has(t - 1, Claim::InputValue) || r_.claims.has(t - 1, Claim::StatedValue)))
                return std::nullopt;
            // Inside a name it is written between its words ("R^2", "train/test").
            const bool glued = !tok.after_space && t + 1 < in_.tokens.size() && !in_.tokens[t + 1].after_space;
            const bool exponent = tok.text == "^" && in_.tokens[t + 1].kind == TokenKind::Number;
            if (glued && t > 0 && read_[t - 1] && (read_[t + 1] || exponent)) return std::nullopt;
            return "it is read only inside a value or a name";
        }
        if (axis_unread_[t]) return "it says over which items, and the result answered is not given so";
        // "of" with nothing after it ends the question before saying what it is of.
        if (tok.kind == TokenKind::Word && has_class(tok.lower, WordClass::OfLead) &&
            std::all_of(in_.tokens.begin() + std::ptrdiff_t(t) + 1, in_.tokens.end(),
                        [](const QuestionToken& k) { return k.kind == TokenKind::Symbol; }))
            return "it ends the question before saying what it is of";
        if (read_[t] || tok.kind != TokenKind::Word || claimed(t)) return std::nullopt;
        for (std::size_t k = 0; k < in_.words.size(); ++k)
            if (in_.words[k].token == t)
                if (std::optional<std::string> piece = unread_piece(t, k)) return piece;
        return std::nullopt;
    }

private:
    // "before" or "after" that the answered output's meaning holds ("weights after the epoch"),
    // written before the values in any order ("weights after a perceptron epoch"); not one that
    // leads to a count ("after two epochs"), which the count's own rule reads.
    // Whether the answered result's meaning places it before the update ("MSE before the step").
    bool taken_before_step() const {
        const OutputSpec* spec = output_spec(in_.procedure, target_);
        if (spec == nullptr) return false;
        const std::vector<QuestionToken> meaning = tokenize_question(spec->meaning);
        return std::any_of(meaning.begin(), meaning.end(), [](const QuestionToken& m) {
            return m.kind == TokenKind::Word && has_class(m.lower, WordClass::BeforeStep);
        });
    }

    void read_time_words() {
        const OutputSpec* spec = output_spec(in_.procedure, target_);
        if (spec == nullptr) return;
        constexpr WordClasses kTime = WordClass::BeforeStep | WordClass::AfterStep;
        WordClasses held;
        for (const QuestionToken& m : tokenize_question(spec->meaning))
            if (m.kind == TokenKind::Word) held = held | (word_classes(m.lower) & kTime);
        const auto& tk = in_.tokens;
        for (std::size_t t = 0; t < tk.size() && held.any(); ++t) {
            if (tk[t].kind == TokenKind::List || tk[t].kind == TokenKind::Number) return;
            if (tk[t].kind != TokenKind::Word || !has_class(tk[t].lower, held)) continue;
            if (t + 1 < tk.size() && (tk[t + 1].kind == TokenKind::Number || number_word_value(tk[t + 1].lower))) continue;
            read_[t] = true;
        }
    }

    // Words that change nothing where they stand: ";" between clauses, "vs" or "versus" between
    // the two values of a pair, "if" or "starting from" right before a label holding its value.
    bool neutral_here(std::size_t t) const {
        const auto& tk = in_.tokens;
        const QuestionToken& tok = tk[t];
        if (tok.kind == TokenKind::Symbol) return tok.text == ";";
        if (tok.kind != TokenKind::Word) return false;
        auto value = [&](std::size_t i) { return i < tk.size() && (tk[i].kind == TokenKind::List || tk[i].kind == TokenKind::Number); };
        if (has_class(tok.lower, WordClass::PairJoiner)) {
            // The value after may carry its label ("vs y_pred = [...]", "vs targets [...]").
            const bool after = value(t + 1) || (t + 2 < tk.size() && tk[t + 1].kind == TokenKind::Word &&
                                                (value(t + 2) || (tk[t + 2].text == "=" && value(t + 3))));
            return t > 0 && value(t - 1) && after;
        }
        return supposes_labelled_value(tk, r_.claims, t);
    }

    // A mark the symbol table does not read ("10⁻³", "½", "√2", "5‰", "3′", "3#", "∇ loss"), or a
    // lone quote ("sigmoid'", "sigmoid ' at 2"), wherever it stands: it changes what it is written
    // onto or beside, and nothing reads it.
    std::optional<std::string> unread_mark(std::size_t t) const {
        const std::span<const QuestionToken> tk = in_.tokens;
        const SymbolRow* row = symbol_row(tk[t].text);
        if (row != nullptr && ((row->uses & SymbolUse::Paired) == 0 || paired(t))) return std::nullopt;
        auto value = [&](std::size_t k) { return k < tk.size() && (tk[k].kind == TokenKind::Number || tk[k].kind == TokenKind::List); };
        const bool on_value = (t > 0 && value(t - 1)) || value(t + 1);
        if (!is_power_mark(tk[t].text) || !on_value) return "no rule reads this mark, and it changes what it is written onto";
        // The power's run of marks, and the number it is written onto.
        std::size_t first = t, end = t + 1;
        while (first > 0 && !tk[first].after_space && is_power_mark(tk[first - 1].text)) --first;
        while (end < tk.size() && !tk[end].after_space && is_power_mark(tk[end].text)) ++end;
        std::string written, exponent;
        for (std::size_t k = first; k < end; ++k) {
            written += tk[k].text;
            exponent += plain_power_char(tk[k].text);
        }
        if (first > 0 && !tk[first].after_space && tk[first - 1].text == "10")
            return "it is a power: write 10" + written + " as 1e" + exponent;
        return "it is a power: write the value itself (10\u207B\u00B3 as 1e-3)";
    }

    // The ">" of "->", read where a rule reads the arrow ("784 -> 128").
    bool arrow_head(std::size_t t) const {
        const std::span<const QuestionToken> tk = in_.tokens;
        return tk[t].text == ">" && t > 0 && !tk[t].after_space && tk[t - 1].text == "-";
    }

    // The ">" of ">=" ("≥") between an input's label and its value, where the capability's own
    // rule takes what is at or above that input ("threshold <= score"): "threshold ≥ 0.5" gives
    // the threshold 0.5. A strict ">" or "<=" says another rule.
    bool at_or_above(std::size_t t) const {
        const std::span<const QuestionToken> tk = in_.tokens;
        if (tk[t].text != ">" || t == 0 || t + 2 >= tk.size() || tk[t + 1].text != "=" || tk[t + 1].after_space) return false;
        const std::vector<QuestionToken> rule = tokenize_question(in_.procedure.method);
        auto glued = [&](std::size_t k, std::string_view a) {
            return k + 1 < rule.size() && rule[k].text == a && rule[k + 1].text == "=" && !rule[k + 1].after_space;
        };
        for (const InputSpec& input : in_.procedure.inputs) {
            const bool label = r_.claims.has(t - 1, Claim::InputLabel, input.symbol) ||
                               (tk[t - 1].kind == TokenKind::Word && tk[t - 1].lower == unicode::lower(input.symbol));
            if (!label || !r_.claims.has(t + 2, Claim::InputValue, input.symbol)) continue;
            for (std::size_t k = 0; k < rule.size(); ++k)
                if (rule[k].kind == TokenKind::Word && rule[k].text == input.symbol &&
                    (glued(k + 1, "<") || (k >= 2 && glued(k - 2, ">"))))
                    return true;
        }
        return false;
    }

    static SymbolRole row_role(std::string_view s) {
        const SymbolRow* row = symbol_row(s);
        return row != nullptr ? row->role : SymbolRole::Clause;
    }

    // A quote that pairs with another of its kind ("the 'log loss' of ..."), opening or closing.
    bool paired(std::size_t t) const {
        const std::span<const QuestionToken> tk = in_.tokens;
        const auto same = [&](const QuestionToken& k) { return k.kind == TokenKind::Symbol && k.text == tk[t].text; };
        const auto before = std::count_if(tk.begin(), tk.begin() + std::ptrdiff_t(t), same);
        return before % 2 == 1 || std::any_of(tk.begin() + std::ptrdiff_t(t) + 1, tk.end(), same);
    }

    // A superscript digit or sign: a power written onto a value.
    static bool is_power_mark(std::string_view s) { return plain_power_char(s) != '\0'; }
    static char plain_power_char(std::string_view s) {
        constexpr std::string_view kSuperscripts[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
        for (std::size_t d = 0; d < std::size(kSuperscripts); ++d)
            if (s == kSuperscripts[d]) return static_cast<char>('0' + d);
        if (s == "\u207A") return '+';
        if (s == "\u207B") return '-';
        return '\0';
    }

    // A sign or operator glued onto a word or a value ("-z", "-[1, 2, 3]", "2*[1, 2]", "|x|",
    // "!z"), a factorial ("5!, kernel 3") or a trailing "-" ("3-"): it changes the value. A hyphen
    // inside a name ("top-2"), "->" and a sentence's closing "!" stay read.
    bool written_onto(std::size_t t) const {
        const std::span<const QuestionToken> tk = in_.tokens;
        const std::string& s = tk[t].text;
        auto operand = [&](std::size_t k) {
            return k < tk.size() && (tk[k].kind == TokenKind::Word || tk[k].kind == TokenKind::Number ||
                                     tk[k].kind == TokenKind::List);
        };
        const bool glued_after = t + 1 < tk.size() && !tk[t + 1].after_space && operand(t + 1);
        const bool glued_before = t > 0 && !tk[t].after_space && operand(t - 1);
        const bool apart_before = t == 0 || tk[t].after_space ||
                                  (tk[t - 1].kind == TokenKind::Symbol &&
                                   symbol_has(tk[t - 1].text, SymbolUse::OpensGroup | SymbolUse::LabelsValue | SymbolUse::SeparatesItems));
        if (symbol_has(s, SymbolUse::ChangesBefore) && glued_after && apart_before) return true;
        // A sign spaced before a value is no hyphen and no dash between words: "z = - [1, 2]".
        if (sign_apart_before_value(tk, t)) return true;
        const bool onto_value = glued_before && tk[t - 1].kind != TokenKind::Word;
        // "5!" with more of the question after it is a factorial; at the end it closes the sentence.
        if (s == "!")
            return onto_value && std::any_of(tk.begin() + std::ptrdiff_t(t) + 1, tk.end(),
                                             [](const QuestionToken& k) { return k.kind != TokenKind::Symbol; });
        // "3-" with nothing after it: no range, no "->".
        if (s == "-")
            return onto_value && !glued_after &&
                   !(t + 1 < tk.size() && !tk[t + 1].after_space && tk[t + 1].text == ">");
        return symbol_has(s, SymbolUse::ChangesGlued) && (glued_after || glued_before);
    }

    // A word joined to the answered output's name by "and", "or" or "," that is a word of another
    // output's names and of none of the answered one's: the two names share a head ("batch mean
    // and variance", "column means and deviations").
    void mark_shared_heads() {
        if (!target_) return;
        TermSet own, others;
        for (const OutputLexicon& o : in_.lexicon.outputs)
            for (const std::vector<std::string>& name : o.names)
                (o.symbol == *target_ ? own : others).insert(name.begin(), name.end());
        auto joiner = [&](std::size_t t) {
            return has_class(in_.tokens[t].lower, WordClass::ListJoiner | WordClass::ChoiceJoiner) ||
                   symbol_has(in_.tokens[t].text, SymbolUse::SeparatesItems);
        };
        auto other_word = [&](std::size_t t) {
            if (in_.tokens[t].kind != TokenKind::Word || read_[t]) return false;
            const std::string term = word_terms(in_.tokens[t].lower).term;
            return others.contains(term) && !own.contains(term);
        };
        for (std::size_t t = 1; t + 1 < in_.tokens.size(); ++t) {
            if (!joiner(t)) continue;
            if (read_[t - 1] && other_word(t + 1)) shared_head_[t + 1] = true;
            if (read_[t + 1] && other_word(t - 1)) shared_head_[t - 1] = true;
        }
    }

    // Marks the tokens the run holds whole: a run of one piece of "log-sigmoid" holds no token.
    void mark(const WordRun& run, std::vector<bool>& mask) const {
        for (std::size_t t = in_.words[run.start].token; t <= in_.words[run.end - 1].token; ++t) {
            bool whole = true;
            for (std::size_t k = 0; k < in_.words.size(); ++k)
                if (in_.words[k].token == t && (k < run.start || k >= run.end)) whole = false;
            if (whole) mask[t] = true;
        }
    }

    // A claim of this reading on the token: an input's, the capability's name, the answered
    // output's name, a value stated.
    // A role word's claim reads no word that changes the result ("minus AMI of true labels").
    bool claimed(std::size_t t) const {
        const WordClaims& c = r_.claims;
        const bool role_only = c.has(t, Claim::Role) && !c.has(t, Claim::InputLabel) && !c.has(t, Claim::InputValue) &&
                               !c.has(t, Claim::Assignment) && !c.has(t, Claim::Flag) && !c.owned(t, Claim::Choice);
        if (role_only && has_class(in_.tokens[t].lower, WordClass::ChangesResult)) return false;
        return read_by_input(r_, t) || (c.has(t, Claim::CapabilityName) && !other_output_[t]) ||
               c.has(t, Claim::StatedValue) || c.has(t, Claim::Negation);
    }

    // Whether a run naming the capability or the answered output holds the word already: written
    // again after it, it is said twice ("... network gradients ... network gradient").
    bool said_by_name(const std::string& term) const {
        TermSet said;
        for (const RunWord& w : in_.words)
            if (own_name_[w.token] || answered_run_[w.token]) said.insert(w.term);
        return contains_family(said, term);
    }

    static bool is(WordClasses cls, const RunWord& w) { return has_class(w.written, cls) || has_class(w.term, cls); }

    std::optional<std::string> unread_piece(std::size_t t, std::size_t k) const {
        const RunWord& w = in_.words[k];
        const std::string& whole = in_.tokens[t].lower;
        if (shared_head_[t]) return "with the words before it, it names another result of this capability";
        // "after one Adam step": read with the number word it leads to, unless the answered
        // result is taken before the step ("the inertia after one k-means iteration" is not the
        // step's inertia, to the centroids before their update).
        if (has_class(w.written, WordClass::AfterStep) && k + 1 < in_.words.size() && in_.words[k + 1].token == t + 1 &&
            number_word_value(in_.words[k + 1].written) && !changing_word(k + 1))
            return taken_before_step() ? std::optional<std::string>("the result answered is taken before the step")
                                       : std::nullopt;
        if (has_class(whole, WordClass::Neutral) || is(WordClass::Neutral, w)) return std::nullopt;
        // Right after the capability's name, a word of the answered output's own name or meaning
        // says which result the name asks for ("Backprop gradients: ... dW2?"), unless it does
        // arithmetic ("root"), stands before the output's name or a value, an operator on it
        // ("log msle", "log [1, 2]"), or repeats a word of the name. Elsewhere it says the name
        // twice ("msle mean").
        if (has_class(whole, WordClass::ChangesResult) || is(WordClass::ChangesResult, w)) {
            const bool arithmetic = has_class(whole, WordClass::Arithmetic) || is(WordClass::Arithmetic, w);
            const bool after_name = t > 0 && own_name_[t - 1] && !answered_run_[t - 1];
            const bool before = t + 1 < in_.tokens.size() &&
                                (answered_run_[t + 1] || in_.tokens[t + 1].kind == TokenKind::Number ||
                                 in_.tokens[t + 1].kind == TokenKind::List);
            if (after_name && !arithmetic && !before && !other_output_[t] && contains_family(own_output_, w.term) &&
                !said_by_name(w.term))
                return std::nullopt;
            return changing_word(k);
        }
        // Right after "in" a word names a unit or a value ("in bits"): read only as the value a
        // choice of the data declares, bound.
        if (t > 0 && has_class(in_.tokens[t - 1].lower, WordClass::UnitLead) && has_choices_)
            return "it names no value the data declare for an input";
        // "classes" is read as "class": the plural of a word ending in "ss".
        const std::string singular =
            w.written.ends_with("sses") ? w.written.substr(0, w.written.size() - 2) : w.term;
        if (!other_output_[t] && (contains_family(context_, w.term) || contains_family(context_, singular)))
            return std::nullopt;
        if (other_output_[t]) return "it names another result of this capability";
        return "no name, input or result of this capability reads it";
    }

    // Whether the word and the one after it are written so in a name of the capability ("one
    // update", "first component", "top-2 accuracy" of "top-k accuracy" with k = 2).
    bool as_in_name(std::size_t k) const {
        const std::string& term = in_.words[k].term;
        const std::size_t t = in_.words[k].token;
        std::optional<std::string> next;
        if (k + 1 < in_.words.size() && in_.words[k + 1].token <= t + 1) next = in_.words[k + 1].term;
        // A number right after that an input holds stands for that input's symbol.
        std::vector<std::string> held;
        if (t + 1 < in_.tokens.size() && in_.tokens[t + 1].kind == TokenKind::Number)
            for (const std::string& owner : r_.claims.owners(t + 1)) held.push_back(unicode::lower(owner));
        // The name's next two words, where it has them ("one hidden layer", not "one hidden bias").
        std::optional<std::string> after_next;
        if (k + 2 < in_.words.size() && in_.words[k + 2].token <= t + 2) after_next = in_.words[k + 2].term;
        // The name's first word right before a keyword written whole names the capability with it,
        // as the name does ("the best classification tree split" of the best decision-tree split),
        // unless that run holds the word already ("one one gradient descent step").
        if (t + 1 < own_name_.size() && own_name_[t + 1] && !answered_run_[t + 1] && !in_.lexicon.name.empty() &&
            in_.lexicon.name.front() == term) {
            bool repeated = false;
            for (std::size_t j = k + 1; j < in_.words.size() && own_name_[in_.words[j].token]; ++j)
                repeated = repeated || in_.words[j].term == term;
            if (!repeated) return true;
        }
        for (const std::vector<std::string>& name : names_)
            for (std::size_t i = 0; i + 1 < name.size(); ++i) {
                if (name[i] != term) continue;
                if (std::find(held.begin(), held.end(), name[i + 1]) != held.end()) return true;
                if (next && name[i + 1] == *next && (i + 2 >= name.size() || (after_next && name[i + 2] == *after_next)))
                    return true;
                // One word of the capability's between ("first principal component" of "first component").
                // The word between stands whole: "one one-hot" is no "one hot" with a word between.
                if (i + 2 == name.size() && next && after_next && name[i + 1] == *after_next && contains_family(context_, *next) &&
                    !has_class(*next, WordClass::Neutral) && in_.words[k + 1].token != in_.words[k + 2].token)
                    return true;
            }
        return false;
    }

    // "one Adam step", "one perceptron training epoch": one of what the capability does once, by
    // its name ("Adam optimizer: one update") or the head noun of a name written after it; the
    // words after it name no result ("one hidden bias gradient").
    bool one_step(std::size_t k) const {
        const std::size_t t = in_.words[k].token;
        // "one one gradient step" says the number twice: the first reads no step.
        if (t + 1 >= in_.tokens.size() || in_.tokens[t + 1].kind != TokenKind::Word || answered_run_[t + 1] ||
            other_output_[t + 1] || has_class(in_.tokens[t + 1].lower, WordClass::Neutral) ||
            number_word_value(in_.tokens[t + 1].lower) ||
            !contains_family(context_, word_terms(in_.tokens[t + 1].lower).term))
            return false;
        // "one" as a word of its own in the name, not the piece of "one-hot".
        for (const QuestionToken& w : tokenize_question(in_.procedure.name))
            if (w.kind == TokenKind::Word && has_class(w.lower, WordClass::Single)) return true;
        // A name written whole after it, up to its head noun ("one perceptron training epoch").
        for (const std::vector<std::string>& n : names_)
            if (n.size() >= 2 && k + n.size() < in_.words.size() && n.front() == in_.words[k + 1].term &&
                n.back() == in_.words[k + n.size()].term)
                return true;
        return false;
    }

    // Whether an input bound to the number is named right after it ("three-fold" with k = 3
    // folds, "two-layer" with num_layers = 2).
    bool number_of_input(std::size_t k, double value) const {
        if (k + 1 >= in_.words.size() || in_.words[k + 1].token > in_.words[k].token + 1) return false;
        const std::string& next = in_.words[k + 1].term;
        for (std::size_t i = 0; i < in_.procedure.inputs.size(); ++i) {
            const InputSpec& input = in_.procedure.inputs[i];
            const auto bound = std::find_if(r_.inputs.begin(), r_.inputs.end(), [&](const auto& e) { return e.first == input.symbol; });
            if (bound == r_.inputs.end() || !bound_number(bound->second, value)) continue;
            // The input's symbol or the head of its meaning ("folds" of "number of folds"), not any
            // word of its meaning ("one completeness" is no beta = 1).
            const std::vector<std::string> symbol = phrase_terms(input.symbol);
            const PhraseWords meaning = content_words(tokenize_question(input.meaning), 0, std::string::npos);
            const std::vector<std::string>& head = meaning.complement_words.empty() ? meaning.phrase_words : meaning.complement_words;
            if (std::find(symbol.begin(), symbol.end(), next) != symbol.end() ||
                (!head.empty() && word_terms(head.back()).term == next))
                return true;
        }
        return false;
    }

    // "each <noun>" after the answered output's name, where its meaning gives one value for
    // each such noun ("support of each class", "silhouette of each sample").
    bool per_item(std::size_t k) const {
        const OutputSpec* out = output_spec(in_.procedure, target_);
        if (out == nullptr || k + 1 >= in_.words.size()) return false;
        const std::vector<std::string> meaning = phrase_words(out->meaning);
        const std::string& noun = in_.words[k + 1].term;
        bool noun_of_meaning = false;
        for (std::size_t i = 0; i + 1 < meaning.size(); ++i)
            if (has_class(meaning[i], WordClass::Each | WordClass::Per) && word_terms(meaning[i + 1]).term == noun)
                noun_of_meaning = true;
        std::size_t before = in_.words[k].token;
        if (before > 0 && has_class(in_.tokens[before - 1].lower, WordClass::OwnerLead))
            --before;
        return noun_of_meaning && before > 0 && answered_run_[before - 1];
    }

    // A word that changes the result, outside every run a claim reads.
    std::optional<std::string> changing_word(std::size_t k) const {
        const std::string& word = in_.words[k].written;
        const std::size_t t = in_.words[k].token;
        if (has_class(word, WordClass::Each | WordClass::Per)) {
            if (per_item(k)) return std::nullopt;
            return "the result answered is not given for each such item";
        }
        if (has_class(word, WordClass::Selector)) {
            if (as_in_name(k)) return std::nullopt;
            return "it selects a value, and this capability's name selects none there";
        }
        if (const std::optional<double> value = number_word_value(word)) {
            if (as_in_name(k) || number_of_input(k, *value) || (*value == 1 && one_step(k))) return std::nullopt;
            return "no name or input read says that number";
        }
        if (counts_read_[t]) return std::nullopt;
        if (has_class(word, WordClass::HowMany | WordClass::CountNoun))
            return "a count is read only before the name of a result that counts";
        return "it changes the result, and no name or value of this reading holds it";
    }

    // "how many <noun>" and "number of <noun>", "count of <noun>" before a name of the answered
    // output when it counts: "how many parameters" asks for the number of parameters.
    void read_counts() {
        counts_read_.assign(in_.tokens.size(), false);
        const OutputSpec* out = output_spec(in_.procedure, target_);
        if (out == nullptr || !is_count(*out)) return;
        const OutputLexicon* lex = nullptr;
        for (const OutputLexicon& o : in_.lexicon.outputs)
            if (o.symbol == out->symbol) lex = &o;
        if (lex == nullptr) return;
        for (std::size_t t = 0; t + 1 < in_.tokens.size(); ++t) {
            const std::string& a = in_.tokens[t].lower;
            const std::string& b = in_.tokens[t + 1].lower;
            const bool how_many = has_class(a, WordClass::HowWord) && has_class(b, WordClass::HowMany);
            if (!how_many && !(has_class(a, WordClass::CountNoun) && has_class(b, WordClass::OfLead))) continue;
            std::size_t next = t + 2;
            while (next < in_.tokens.size() && in_.tokens[next].kind == TokenKind::Word &&
                   has_class(in_.tokens[next].lower, WordClass::Article))
                ++next;
            if (next >= in_.tokens.size()) continue;
            // The run that names the output right after, or the words after it with "number of"
            // before them or "count" after them ("how many parameters": "parameter count").
            bool named = read_[next];
            std::vector<std::string> said;
            for (std::size_t k = next; !named && k < in_.tokens.size() && in_.tokens[k].kind == TokenKind::Word; ++k) {
                said.push_back(word_terms(in_.tokens[k].lower).term);
                // "number of <said>" or "<said> count".
                auto counts_said = [&](const std::vector<std::string>& name) {
                    const std::span<const std::string> words(name);
                    if (name.size() == said.size() + 2 && count_of_lead(words))
                        return std::equal(said.begin(), said.end(), name.begin() + 2);
                    return name.size() == said.size() + 1 && has_class(name.back(), WordClass::CountNoun) &&
                           std::equal(said.begin(), said.end(), name.begin());
                };
                for (const std::vector<std::string>& name : lex->names)
                    if (counts_said(name)) {
                        named = true;
                        for (std::size_t m = next; m <= k; ++m) read_[m] = true;
                    }
            }
            if (named) counts_read_[t] = counts_read_[t + 1] = true;
        }
    }

    enum class Axis { None, Samples, Features };
    static Axis axis_of(std::string_view noun) {
        if (has_class(noun, WordClass::SampleAxis)) return Axis::Samples;
        if (has_class(noun, WordClass::FeatureAxis)) return Axis::Features;
        return Axis::None;
    }

    // The items the answered output gives one value for: "column means", "batch mean of each
    // feature", "silhouette of each sample".
    Axis output_axis() const {
        const OutputSpec* out = output_spec(in_.procedure, target_);
        if (out == nullptr) return Axis::None;
        const std::vector<QuestionToken> m = tokenize_question(out->meaning);
        for (std::size_t k = 0; k + 1 < m.size(); ++k) {
            // A meaning that opens with the features' noun ("column means") gives one value per feature.
            if (k == 0 && has_class(m[k].lower, WordClass::FeatureAxis)) return Axis::Features;
            const bool leads = has_class(m[k].lower, WordClass::Each | WordClass::Per);
            if (leads && axis_of(m[k + 1].lower) != Axis::None) return axis_of(m[k + 1].lower);
        }
        return Axis::None;
    }

    // "of the samples", "per feature", "each column", "over the rows", "across the features": read
    // only where they agree with the answered output's items (one value per feature agrees with
    // "each feature" and "over the samples"). An axis noun that labels a value ("samples X = ...",
    // "100 samples", "one row per sample") is no such phrase.
    void read_axes() {
        axis_unread_.assign(in_.tokens.size(), false);
        const std::span<const QuestionToken> tk = in_.tokens;
        const Axis own = output_axis();
        for (std::size_t n = 0; n < tk.size(); ++n) {
            const Axis noun = tk[n].kind == TokenKind::Word ? axis_of(tk[n].lower) : Axis::None;
            if (noun == Axis::None || read_[n] || (n > 0 && tk[n - 1].kind == TokenKind::Number)) continue;
            if (n + 1 < tk.size() && (tk[n + 1].kind == TokenKind::Number || tk[n + 1].kind == TokenKind::List ||
                                      tk[n + 1].text == "=" || tk[n + 1].text == ":"))
                continue;
            if (n + 2 < tk.size() && tk[n + 1].kind == TokenKind::Word && (tk[n + 2].text == "=" || tk[n + 2].text == ":")) continue;
            std::size_t start = n;
            bool each = false;
            if (start > 0 && has_class(tk[start - 1].lower, WordClass::AxisDeterminer | WordClass::Each)) {
                each = has_class(tk[start - 1].lower, WordClass::Each);
                --start;
            }
            std::string lead;
            if (start > 0 && tk[start - 1].kind == TokenKind::Word) {
                const std::string& w = tk[start - 1].lower;
                if (has_class(w, WordClass::OwnerLead | WordClass::Per | WordClass::AlongAxis)) {
                    lead = w;
                    --start;
                }
            }
            if (lead.empty() && !each) continue;
            // "20 % of the samples" is a share of them, said of a value.
            if (has_class(lead, WordClass::OfLead) && start > 0 && tk[start - 1].text == "%") continue;
            // "one row per sample" says how the data are laid out.
            if (has_class(lead, WordClass::Per) && start > 0 && axis_of(tk[start - 1].lower) != Axis::None) continue;
            const bool item = each || has_class(lead, WordClass::Per);
            const bool along = has_class(lead, WordClass::AlongAxis);
            const bool of = has_class(lead, WordClass::OwnerLead);
            const bool agrees = own != Axis::None && (((item || of) && noun == own) || (along && !item && noun != own));
            for (std::size_t t = start; t <= n; ++t) {
                if (agrees) read_[t] = true;
                else axis_unread_[t] = true;
            }
        }
    }

    const ReadingCheckInput& in_;
    const CapabilityReading& r_;
    std::optional<std::string> target_;
    std::vector<bool> axis_unread_;
    std::vector<bool> direction_read_;
    std::vector<bool> read_, answered_run_, other_output_, shared_head_, counts_read_, percent_read_;
    std::vector<bool> own_name_;  // the tokens of a run that names this capability
    TermSet context_;
    TermSet own_output_;  // the answered output's names and meaning
    bool has_choices_ = false;
    std::vector<std::vector<std::string>> names_;  // the capability's name, keywords and titles
};

// (d) Every word is read: inside the run that names the capability or the answered output, by
// an input's claim, as a word of the closed class that changes no result, or as a word of the
// capability's own names and inputs' meanings. A word that changes the result is read only by a
// claim. Words only of the explanations, the method or another output's meaning read nothing.
void check_content_words(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                         ReadingCheck& check) {
    std::vector<bool> named = shared.by_name;
    for (const NamingRun& run : shared.outputs)
        for (std::size_t k = run.run.start; k < run.run.end; ++k) named[in.words[k].token] = true;
    const TokenReading reading(in, r, shared, check);
    auto read_here = [&](const RunWord& w) { return !reading.unread(w.token); };
    // A run naming another capability outside this one's names: its one-word name ("softmax")
    // reads that capability, and so does a longer run with a word this capability does not read
    // ("ridge regression" to the lasso); a longer run of words this one reads is no unknown word.
    // The words this capability's name writes whole ("softmax" of "Softmax with temperature", not
    // of "Log-softmax").
    std::vector<std::string> own_words;
    for (const QuestionToken& t : tokenize_question(in.procedure.name))
        if (t.kind == TokenKind::Word) own_words.push_back(t.lower);
    auto names_another = [&](std::size_t at) -> std::optional<WordRun> {
        const RunWord& w = in.words[at];
        if (std::find(own_words.begin(), own_words.end(), in.tokens[w.token].lower) != own_words.end()) return std::nullopt;
        if (named[w.token] || r.claims.has(w.token, Claim::CapabilityName) || r.claims.has(w.token, Claim::InputLabel) ||
            r.claims.has(w.token, Claim::InputValue) || r.claims.has(w.token, Claim::Assignment) ||
            r.claims.has(w.token, Claim::Flag) || r.claims.has(w.token, Claim::Choice))
            return std::nullopt;
        for (const CapabilityRuns& c : in.named) {
            if (c.key == in.procedure.key) continue;
            for (std::size_t k = 0; k < c.runs.size(); ++k) {
                const WordRun& run = c.runs[k];
                if (at < run.start || at >= run.end) continue;
                // Another capability's whole name names it, even in words this one reads.
                if (k < c.by_name || (length(run) > 1 && !std::all_of(in.words.begin() + run.start,
                                                                       in.words.begin() + run.end, read_here)))
                    return run;
            }
        }
        return std::nullopt;
    };
    for (std::size_t at = 0; at < in.words.size(); ++at) {
        if (in.tokens[in.words[at].token].kind != TokenKind::Word) continue;
        if (const std::optional<WordRun> other = names_another(at)) {
            check.refusals.push_back("the question says " + quoted(written_run(in, *other)) +
                                     ", the name of another capability");
            return;
        }
    }
    for (std::size_t t = 0; t < in.tokens.size(); ++t) {
        const std::optional<std::string> why = reading.unread(t);
        if (!why) continue;
        check.unread.push_back(in.tokens[t].text);
        if (check.unread.size() == 1) check.refusals.push_back(quoted(in.tokens[t].text) + " is not read: " + *why);
        // The value a mark is glued onto, or a changing word stands right before ("lr = 10⁻³",
        // "bias minus 2"), is not the value bound: the form leaves it out.
        const QuestionToken& tok = in.tokens[t];
        auto onto = [&](std::size_t k, bool glued) {
            if (k >= in.tokens.size() || !glued || (in.tokens[k].kind != TokenKind::Number && in.tokens[k].kind != TokenKind::List))
                return;
            for (std::string& owner : r.claims.owners(k)) check.doubted.push_back(std::move(owner));
        };
        if (tok.kind == TokenKind::Symbol) {
            if (t > 0) onto(t - 1, !tok.after_space);
            if (t + 1 < in.tokens.size()) onto(t + 1, !in.tokens[t + 1].after_space);
        } else if (has_class(tok.lower, WordClass::ChangesResult)) {
            onto(t + 1, true);
        }
    }
}

// (e) A capability or a result is named by a whole run of one of its names: a question that
// writes only pieces of longer names ("absolute error" of "mean absolute error", "divergence")
// names neither, whatever its values fit.
void check_whole_names(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                       ReadingCheck& check) {
    if (!shared.outputs.empty()) return;
    // A run of whole words, not all of them read by inputs: "warmup" of "warmup = 10" is a label,
    // "cosine lr" of "cosine lr_max" holds a piece of a word, "recall at k = 3" names its result.
    auto whole = [&](const WordRun& c) {
        const std::size_t first = in.words[c.start].token, last = in.words[c.end - 1].token;
        bool read = true;
        for (std::size_t w = c.start; w < c.end; ++w) read = read && taken_by_input(r, in.words[w].token);
        return !read && whole_pieces(in, c, first) && whole_pieces(in, c, last) &&
               (c.start == 0 || in.words[c.start - 1].token != first) &&
               (c.end == in.words.size() || in.words[c.end].token != last);
    };
    if (std::any_of(shared.own.begin(), shared.own.end(), whole)) return;
    for (const OutputLexicon& out : in.lexicon.outputs)
        for (const std::vector<std::string>& name : out.names) {
            const std::vector<WordRun> runs = phrase_runs(name, in.words);
            if (std::any_of(runs.begin(), runs.end(), whole)) return;
            // "how many parameters" asks for the number of parameters.
            if (name.size() < 3 || !has_class(name[0], WordClass::CountNoun) || !has_class(name[1], WordClass::OfLead)) continue;
            for (std::size_t w = 0; w + name.size() <= in.words.size(); ++w)
                if (has_class(in.words[w].term, WordClass::HowWord) && has_class(in.words[w + 1].term, WordClass::HowMany) &&
                    std::equal(name.begin() + 2, name.end(), in.words.begin() + static_cast<std::ptrdiff_t>(w) + 2,
                               [](const std::string& n, const RunWord& q) { return n == q.term; }))
                    return;
        }
    // The answered result's head noun asked of the capability's own words ("parameters of a dense
    // network with …"): the asked phrase is words of that result, the last of them ends one of its
    // names, the complement holds two words or more of the capability's name and nothing else, and
    // every other word the inputs leave unread is the name's or that result's.
    const PhraseWords& phrase = in.asked.phrase;
    if (r.target && !phrase.phrase_words.empty())
        for (const OutputLexicon& out : in.lexicon.outputs) {
            if (out.symbol != *r.target) continue;
            const std::string head = word_terms(phrase.phrase_words.back()).term;
            bool fits = std::any_of(out.names.begin(), out.names.end(),
                                    [&](const auto& n) { return !n.empty() && n.back() == head; });
            for (const std::string& w : phrase.phrase_words)
                fits = fits && (is_stop_word(w) || out.terms.contains(word_terms(w).term));
            std::size_t of_name = 0;
            for (const std::string& w : phrase.complement_words) {
                const std::string t = word_terms(w).term;
                if (is_stop_word(t)) continue;
                fits = fits && in.lexicon.name_words.contains(t) && !out.terms.contains(t);
                ++of_name;
            }
            for (const RunWord& w : in.words)
                if (!read_by_input(r, w.token) && !is_stop_word(w.term))
                    fits = fits && (in.lexicon.name_terms.contains(w.term) || out.terms.contains(w.term));
            if (fits && of_name >= 2) return;
        }
    // A word inside a whole name of another capability is no piece ("softmax" of "softmax at
    // temperature T"), nor one written around the number an input reads ("top-2 accuracy", or
    // "F1 score" with the 1 read as the beta of the F-beta score).
    std::vector<bool> named(in.tokens.size(), false);
    for (const CapabilityRuns& c : in.named)
        for (const WordRun& run : c.runs)
            for (std::size_t k = run.start; k < run.end; ++k) named[in.words[k].token] = true;
    // Nor one of the name's leading words that qualify the answered result's general word after
    // them ("leave-one-out cross-validation MSE").
    for (const OutputLexicon& out : in.lexicon.outputs)
        for (std::size_t t = 1; r.target && out.symbol == *r.target && t < in.tokens.size(); ++t)
            if (qualified_by_name(in, shared.own, out, t))
                if (const std::optional<WordRun> lead = name_lead_ending(in, t - 1)) {
                    for (std::size_t k = lead->start; k < lead->end; ++k) named[in.words[k].token] = true;
                    named[t] = true;
                    // The rest of the name after the word ("… MSE of linear regression").
                    const std::span<const std::string> rest = std::span<const std::string>(in.lexicon.name).subspan(lead->end - lead->start);
                    for (std::size_t n = rest.size(); n >= 1; --n) {
                        bool found = false;
                        for (const WordRun& run : phrase_runs(rest.first(n), in.words)) {
                            const std::size_t first = in.words[run.start].token;
                            bool between = first > t;
                            for (std::size_t k = t + 1; between && k < first; ++k)
                                between = in.tokens[k].kind == TokenKind::Word && is_stop_word(in.tokens[k].lower);
                            if (!between) continue;
                            for (std::size_t k = run.start; k < run.end; ++k) named[in.words[k].token] = true;
                            found = true;
                        }
                        if (found) break;
                    }
                }
    auto a_value = [&](std::size_t at) {
        return (in.tokens[at].kind == TokenKind::Number || r.claims.has(at, Claim::InputValue)) && read_by_input(r, at);
    };
    auto with_a_value = [&](std::size_t t) {
        std::size_t next = t + 1;
        if (next + 1 < in.tokens.size() && in.tokens[next].text == "-" && !in.tokens[next].after_space) ++next;
        std::size_t before = t;
        if (before >= 2 && in.tokens[before - 1].text == "-" && !in.tokens[before].after_space) --before;
        return (next < in.tokens.size() && a_value(next)) || (before >= 1 && a_value(before - 1));
    };
    // Nor is a word of an input's value form, written with the number bound ("precision at 5", "recall@2").
    std::vector<bool> in_form(in.tokens.size(), false);
    for (const ValueMention& m : value_mentions(in.procedure, in.lexicon, in.tokens, r.claims)) {
        const InputSpec& input = in.procedure.inputs[m.input];
        const auto bound = std::find_if(r.inputs.begin(), r.inputs.end(), [&](const auto& e) { return e.first == input.symbol; });
        const bool numbered = std::any_of(in.tokens.begin() + std::ptrdiff_t(m.start), in.tokens.begin() + std::ptrdiff_t(m.end),
                                          [](const QuestionToken& t) { return t.kind == TokenKind::Number; });
        if (m.with_symbol || !numbered || bound == r.inputs.end() || !same_value(input, bound->second, m.value)) continue;
        for (std::size_t t = m.start; t < m.end && t < in_form.size(); ++t) in_form[t] = true;
    }
    TermSet pieces;
    for (const std::vector<std::string>& phrase : in.lexicon.naming) pieces.insert(phrase.begin(), phrase.end());
    for (const std::vector<std::string>& title : in.lexicon.titles) pieces.insert(title.begin(), title.end());
    for (const RunWord& w : in.words) {
        if (read_by_input(r, w.token) || named[w.token] || with_a_value(w.token) || in_form[w.token] || is_stop_word(w.term) ||
            !pieces.contains(w.term))
            continue;
        check.refusals.push_back("the question says " + quoted(in.tokens[w.token].text) +
                                 ", a piece of a longer name, and names no capability or result whole");
        return;
    }
}

// (f) The asked phrase that names an input (its symbol, or its meaning's head written whole) asks
// for a value the question gives, not a result: "the kernel size for the conv output size", "the
// momentum buffer before the step". Not in the input's own label before its value, nor inside a
// name of the capability or of the answered output ("output" of a result so named).
void check_asked_input(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                       ReadingCheck& check) {
    PhraseWords phrase = in.asked.phrase;
    if (phrase.end_at <= phrase.first_at) {
        // A phrase of words that name data alone ("the values for ..."): the words up to the
        // first that ends a phrase.
        std::size_t t = in.asked.span.start;
        while (t < in.tokens.size() && in.tokens[t].kind == TokenKind::Word &&
               has_class(in.tokens[t].lower, WordClass::Article | WordClass::AskingVerb | WordClass::QuestionWord | WordClass::Auxiliary))
            ++t;
        phrase.first_at = phrase.end_at = t;
        while (phrase.end_at < in.asked.span.end && in.tokens[phrase.end_at].kind == TokenKind::Word &&
               !has_class(in.tokens[phrase.end_at].lower, WordClass::PhraseEnd | WordClass::AskingVerb | WordClass::QuestionWord))
            ++phrase.end_at;
        if (phrase.end_at <= phrase.first_at) return;
    }
    // The filler words the phrase passed over before it ("the values for ...") are asked too.
    while (phrase.first_at > in.asked.span.start && in.tokens[phrase.first_at - 1].kind == TokenKind::Word &&
           has_class(in.tokens[phrase.first_at - 1].lower, WordClass::Filler))
        --phrase.first_at;
    const std::optional<std::string> target = answered_output(r, check);
    // A symbol inside a longer name of the capability ("Threshold metrics") names it; one that is a
    // whole keyword by itself ("warmup") still names the input.
    std::vector<bool> own(in.tokens.size(), false), in_long_name(in.tokens.size(), false), answered(in.tokens.size(), false);
    for (const WordRun& c : shared.own)
        for (std::size_t k = c.start; k < c.end; ++k) {
            own[in.words[k].token] = true;
            in_long_name[in.words[k].token] = in_long_name[in.words[k].token] || length(c) >= 2;
        }
    for (const NamingRun& n : shared.outputs)
        if (target && in.lexicon.outputs[n.output].symbol == *target)
            for (std::size_t k = n.run.start; k < n.run.end; ++k) answered[in.words[k].token] = true;
    // Its arguments written in its order ("KL divergence p||q") are its name too.
    const std::vector<bool> in_order = direction_read(in.procedure, target, in.tokens);
    for (std::size_t t = 0; t < in.tokens.size(); ++t) answered[t] = answered[t] || in_order[t];
    auto in_phrase = [&](std::size_t t) { return t >= phrase.first_at && t < phrase.end_at && !read_by_input(r, t); };
    for (std::size_t i = 0; i < in.procedure.inputs.size(); ++i) {
        const InputSpec& input = in.procedure.inputs[i];
        for (std::size_t t = phrase.first_at; t < phrase.end_at && t < in.tokens.size(); ++t) {
            const QuestionToken& tok = in.tokens[t];
            if (tok.kind != TokenKind::Word || tok.lower != in.lexicon.inputs[i].lower || !in_phrase(t) || answered[t] ||
                in_long_name[t] ||
                is_stop_word(tok.lower) || has_class(tok.lower, WordClass::Neutral))
                continue;
            check.refusals.push_back(quoted(tok.text) + " is an input of this capability, a value the question gives, not a result");
            return;
        }
        for (const WordRun& run : phrase_runs(meaning_head(input), in.words)) {
            // plain: only words that name data ("the points"), asked only when they are the phrase.
            bool asked = true, plain = true, named = true;
            for (std::size_t k = run.start; k < run.end; ++k) {
                const std::size_t t = in.words[k].token;
                const std::string& w = in.tokens[t].lower;
                asked = asked && in_phrase(t);
                named = named && (own[t] || answered[t]);
                plain = plain && (is_stop_word(w) || has_class(w, WordClass::Neutral | WordClass::DataSetNoun) ||
                                  is_data_set_noun(in.words[k].term));
            }
            // Words that name data are asked only as the whole noun phrase: "the values for ...",
            // not the "data" of "the scaled data".
            bool whole = true;
            for (std::size_t t = phrase.first_at; t < in.words[run.start].token; ++t)
                whole = whole && (in.tokens[t].kind != TokenKind::Word || is_stop_word(in.tokens[t].lower));
            const std::size_t after = in.words[run.end - 1].token + 1;
            whole = whole && (after >= in.tokens.size() || in.tokens[after].kind != TokenKind::Word ||
                              has_class(in.tokens[after].lower, WordClass::PhraseEnd));
            // "the parameters after the step" are the updated ones, a result.
            const bool updated = after < in.tokens.size() && has_class(in.tokens[after].lower, WordClass::AfterStep);
            if (!asked || named || updated || (plain && !whole)) continue;
            check.refusals.push_back(quoted(written_run(in, run)) +
                                     " names an input of this capability, a value the question gives, not a result");
            return;
        }
    }
}

// Between the mentions of an output's two ordered arguments, a word that says nothing of their
// order: a joiner of listed names ("and", "then"), an article, an input's own label, a choice's
// word ("in nats"), a word of the arguments' own meanings or names ("of distribution q").
bool passed_between_arguments(const Procedure& p, const WrittenArguments& order, const QuestionToken& t) {
    if (has_class(t.lower, WordClass::ListJoiner | WordClass::Sequel | WordClass::Article | WordClass::UnitLead)) return true;
    for (const InputSpec& in : p.inputs) {
        if (unicode::lower(in.symbol) == t.lower) return true;
        if (std::any_of(in.choices.begin(), in.choices.end(), [&](const std::string& c) { return unicode::lower(c) == t.lower; }))
            return true;
        if (unicode::lower(in.symbol) != unicode::lower(order.first) && unicode::lower(in.symbol) != unicode::lower(order.second))
            continue;
        for (const QuestionToken& w : tokenize_question(in.meaning + " " + join_texts(in.names, " ")))
            if (w.kind == TokenKind::Word && w.lower == t.lower && !has_class(t.lower, WordClass::Direction | WordClass::Source |
                                                                                          WordClass::Destination | WordClass::Conditioned))
                return true;
    }
    return false;
}

// (g) Order words agree with the order the inputs take: "in reverse order", "from output to input"
// where the input's meaning says "from input to output", and "of q and p" for an output whose
// meaning takes p first ("H(p, q)") refuse the reading; it reads the values in the order written.
void check_order_words(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns&, ReadingCheck& check) {
    // Read on the mentions: "of q = [...] from p = [...]" says the order "of q from p" does.
    const Mentions mentions = mentions_of(in.tokens);
    const std::vector<QuestionToken>& tk = mentions.tokens;
    auto refuse_question = [&](std::size_t from, std::size_t end, const char* why) {
        std::string said;
        for (std::size_t t = from; t < end; ++t) said += (t == from || !in.tokens[t].after_space ? "" : " ") + in.tokens[t].text;
        check.refusals.push_back(quoted(said) + why);
    };
    auto refuse = [&](std::size_t from, std::size_t to, const char* why) { refuse_question(mentions.at[from], mentions.end(to), why); };
    for (std::size_t t = 0; t + 1 < tk.size(); ++t)
        if (has_class(tk[t].lower, WordClass::Reversal) && has_class(tk[t + 1].lower, WordClass::OrderNoun)) {
            refuse(t, t + 1, " asks for the values in an order other than the one written");
            return;
        }
    for (std::size_t t = 0; t + 3 < tk.size(); ++t) {
        if (!has_class(tk[t].lower, WordClass::Source) || !has_class(tk[t + 2].lower, WordClass::Destination) ||
            tk[t + 1].kind != TokenKind::Word || tk[t + 3].kind != TokenKind::Word)
            continue;
        const std::string reversed = "from " + tk[t + 3].lower + " to " + tk[t + 1].lower;
        for (const InputSpec& input : in.procedure.inputs)
            if (unicode::lower(input.meaning).find(reversed) != std::string::npos) {
                refuse(t, t + 3, " writes the values in the other order than this capability takes them");
                return;
            }
    }
    const std::optional<std::string> target = answered_output(r, check);
    const OutputSpec* out = output_spec(in.procedure, target);
    const std::optional<WrittenArguments> order = out != nullptr ? meaning_arguments(out->meaning) : std::nullopt;
    auto place = [&](const std::string& symbol) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < in.procedure.inputs.size(); ++k)
            if (in.procedure.inputs[k].symbol == symbol) return k;
        return std::nullopt;
    };
    if (order) {
        // A divergence is "of a from b" (KL(a || b)); "from a to b" and the cross-entropy's "from"
        // are read both ways by different conventions.
        const bool divergence = order->join == ArgumentJoin::DoubleBar;
        auto is_input = [&](const QuestionToken& t) { return t.kind == TokenKind::Word && place(t.text).has_value(); };
        for (std::size_t t = 0; t + 3 < tk.size(); ++t) {
            if (!is_input(tk[t + 1]) || !is_input(tk[t + 3])) continue;
            if (has_class(tk[t].lower, WordClass::OfLead) && has_class(tk[t + 2].lower, WordClass::Source) &&
                (!divergence || tk[t + 1].text != order->first || tk[t + 3].text != order->second)) {
                refuse(t, t + 3, " says a direction the result answered does not take");
                return;
            }
            if (has_class(tk[t].lower, WordClass::Source) && has_class(tk[t + 2].lower, WordClass::Destination)) {
                refuse(t, t + 3, " says a direction that conventions read both ways");
                return;
            }
        }
        // The two arguments' names listed, the first bare, with a joiner of listed names ("q then
        // p: [...], [...]", ", q and p: ..."), in the other order: each takes the value its place
        // gives, and the result asked in the order written is not the one answered.
        auto joins_names = [](const QuestionToken& t) {
            return t.kind == TokenKind::Word ? has_class(t.lower, WordClass::ListJoiner | WordClass::Sequel | WordClass::By | WordClass::Article)
                                             : symbol_has(t.text, SymbolUse::SeparatesItems | SymbolUse::JoinsClauses | SymbolUse::JoinsNames);
        };
        for (std::size_t t = 0; t + 2 < tk.size(); ++t) {
            if (tk[t].text != order->second || !is_input(tk[t]) || mentions.valued[t]) continue;
            std::size_t at = t + 1;
            while (at < tk.size() && joins_names(tk[at])) ++at;
            // The last name may stand before the values' ":" or "=": it holds none of them.
            if (at > t + 1 && at < tk.size() && tk[at].text == order->first) {
                refuse(t, at, " names the inputs in the other order than the result answered takes them");
                return;
            }
        }
        // The arguments written after the function's name ("KL(q, p)", "KL(q || p)"), in the
        // other order than the result answered takes them.
        for (std::size_t t = 0; t + 2 < tk.size(); ++t) {
            if (tk[t].text != "(" || !is_input(tk[t + 1])) continue;
            std::size_t at = t + 2;
            while (at < tk.size() && tk[at].kind == TokenKind::Symbol && tk[at].text != ")" && tk[at].text != "(") ++at;
            if (at == t + 2 || at + 1 >= tk.size() || !is_input(tk[at]) || tk[at + 1].text != ")") continue;
            if (tk[t + 1].text == order->second && tk[at].text == order->first) {
                refuse(t, at + 1, " names the inputs in the other order than the result answered takes them");
                return;
            }
        }
    }
    // Two arguments written in an order that some output of the capability takes ("Y given X",
    // "H(Y | X)", "of q from p") and the answered one does not.
    auto letters = [](const WrittenArguments& a) {
        std::pair<std::string, std::string> both{unicode::lower(a.first), unicode::lower(a.second)};
        if (both.second < both.first) std::swap(both.first, both.second);
        return both;
    };
    std::vector<WrittenArguments> taken;
    for (const OutputSpec& o : in.procedure.outputs)
        if (std::optional<WrittenArguments> a = meaning_arguments(o.meaning)) taken.push_back(std::move(*a));
    const std::vector<DirectionWords> directions = direction_words(in.tokens);
    for (const DirectionWords& said : directions) {
        const bool someones = std::any_of(taken.begin(), taken.end(), [&](const WrittenArguments& a) {
            const bool kind = said.named ? unicode::lower(a.function) == unicode::lower(said.arguments.function)
                                         : a.join == said.arguments.join;
            return kind && letters(a) == letters(said.arguments);
        });
        if (someones && !(order && direction_fits(*order, said))) {
            refuse_question(said.first, said.end, " names the arguments in another order than the result answered takes them");
            return;
        }
    }
    // A word of direction between the mentions of the answered output's two arguments that the
    // rule above does not read ("of q against p", "of the q from the p"): its order is not known.
    if (order) {
        std::optional<std::size_t> first, second;
        for (std::size_t t = 0; t < tk.size(); ++t) {
            if (tk[t].kind != TokenKind::Word || !place(tk[t].text)) continue;
            if (!first && tk[t].lower == unicode::lower(order->first)) first = t;
            if (!second && tk[t].lower == unicode::lower(order->second)) second = t;
        }
        if (first && second) {
            const std::size_t from = std::min(*first, *second), to = std::max(*first, *second);
            for (std::size_t t = from + 1; t < to; ++t) {
                if (tk[t].kind != TokenKind::Word || passed_between_arguments(in.procedure, *order, tk[t]) ||
                    (mentions.valued[t] && place(tk[t].text)))
                    continue;
                // Read only by a direction rule over these two arguments: "of q from been p" is none.
                const std::size_t at = mentions.at[t];
                if (std::none_of(directions.begin(), directions.end(), [&](const DirectionWords& d) {
                        return d.first <= at && at < d.end && letters(d.arguments) == letters(*order) &&
                               (d.named || d.arguments.join == order->join);
                    })) {
                    refuse(from, to, " says an order of the arguments that this reading does not read");
                    return;
                }
            }
        }
    }
    for (std::size_t t = 0; t + 3 < tk.size(); ++t) {
        if (!has_class(tk[t].lower, WordClass::PairLead) || !has_class(tk[t + 2].lower, WordClass::ListJoiner)) continue;
        const std::string &first = tk[t + 1].text, &second = tk[t + 3].text;
        if (order && first == order->second && second == order->first) {
            refuse(t + 1, t + 3, " names the inputs in the other order than the result answered takes them");
            return;
        }
        // Two inputs of one type named in the other order than the capability takes them: the
        // reply answers only where exchanging their values changes nothing asked.
        const auto a = place(first), b = place(second);
        // Labelled values keep their roles whatever the order they are named in.
        const bool bare = !mentions.valued[t + 1] && !mentions.valued[t + 3];
        if (!order && bare && a && b && *a > *b && in.procedure.inputs[*a].type == in.procedure.inputs[*b].type) {
            check.mentioned_in_other_order = {first, second};
            return;
        }
    }
}

// (g') An input named bare (by its symbol or a name) whose value no label of its own placed,
// beside one whose label did or that is named bare as well: values standing in the other order
// than the two mentions ("y_true, apply then y_pred: [..], [..]", "y, please, then predictions:
// [..], [..]", "[..] p, [..] y_true") leave the two open to an exchange.
void check_names_against_values(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns&, ReadingCheck& check) {
    if (!check.mentioned_in_other_order.empty()) return;
    const std::vector<InputSpec>& inputs = in.procedure.inputs;
    auto doubted = [&](const std::string& symbol) {
        return std::find(r.placed_in_doubt.begin(), r.placed_in_doubt.end(), symbol) != r.placed_in_doubt.end();
    };
    // Where the input is named: the words its binding claimed as its label ("initial weights
    // [0, 0]"), else the first word naming it alone, not as a result's or the capability's name.
    auto mentioned_at = [&](const InputSpec& input) -> std::optional<std::size_t> {
        if (const auto label = r.claims.first(Claim::InputLabel, input.symbol)) return label;
        if (const auto role = r.claims.first(Claim::Role, input.symbol)) return role;
        for (std::size_t t = 0; t < in.tokens.size(); ++t)
            if (in.tokens[t].kind == TokenKind::Word && input_called(input, in.tokens[t].lower) &&
                !r.claims.has(t, Claim::OutputName) && !r.claims.has(t, Claim::CapabilityName) &&
                std::none_of(inputs.begin(), inputs.end(), [&](const InputSpec& o) {
                    return &o != &input && input_called(o, in.tokens[t].lower);
                }))
                return t;
        return std::nullopt;
    };
    for (const InputSpec& a : inputs) {
        if (!doubted(a.symbol)) continue;
        const std::optional<std::size_t> a_value = r.claims.first(Claim::InputValue, a.symbol), a_named = mentioned_at(a);
        if (!a_value || !a_named) continue;
        for (const InputSpec& other : inputs) {
            if (&other == &a || other.type != a.type) continue;
            const std::optional<std::size_t> b_named = doubted(other.symbol) ? mentioned_at(other) : r.claims.first(Claim::InputLabel, other.symbol),
                                             b_value = r.claims.first(Claim::InputValue, other.symbol);
            if (!b_named || !b_value) continue;
            if ((*a_named < *b_named) != (*a_value < *b_value)) {
                check.mentioned_in_other_order = *a_named < *b_named ? std::vector{a.symbol, other.symbol}
                                                                     : std::vector{other.symbol, a.symbol};
                return;
            }
        }
    }
}

// A run naming a result: an output's name or symbol written whole (no piece of a longer word,
// no input's label), or the capability's name or a keyword written whole, which holds the output
// names inside it.
struct ResultNameRun {
    WordRun run;
    std::string output;  // empty for the capability's name alone
    bool capability = false;
};

std::vector<ResultNameRun> result_name_runs(const ReadingCheckInput& in, const CapabilityReading& r) {
    std::vector<ResultNameRun> runs;
    for (const WordRun& c : own_runs(in)) runs.push_back({c, {}, true});
    // The name's leading words, two or more ("the logistic regression loss" of "Logistic
    // regression loss and gradient").
    std::vector<std::string> lead = in.lexicon.name;
    for (; lead.size() >= 2 && phrase_runs(lead, in.words).empty(); lead.pop_back()) {}
    if (lead.size() >= 2)
        for (const WordRun& c : phrase_runs(lead, in.words)) runs.push_back({c, {}, true});
    for (const OutputLexicon& out : in.lexicon.outputs)
        for (const std::vector<std::string>& name : out.names)
            for (const WordRun& run : phrase_runs(name, in.words)) {
                const bool piece = (run.start > 0 && in.words[run.start - 1].token == in.words[run.start].token) ||
                                   (run.end < in.words.size() && in.words[run.end].token == in.words[run.end - 1].token);
                bool read = false;
                for (std::size_t w = run.start; w < run.end; ++w) read = read || read_by_input(r, in.words[w].token);
                if (piece || read) continue;
                auto same = std::find_if(runs.begin(), runs.end(), [&](const ResultNameRun& n) {
                    return n.run.start == run.start && n.run.end == run.end;
                });
                if (same == runs.end()) runs.push_back({run, out.symbol, false});
                else if (same->output.empty()) same->output = out.symbol;
            }
    // A run inside a longer one is read by the longer ("log loss" of "binary log loss").
    const std::vector<ResultNameRun> all = runs;
    std::erase_if(runs, [&](const ResultNameRun& n) {
        return std::any_of(all.begin(), all.end(), [&](const ResultNameRun& longer) {
            return longer.run.start <= n.run.start && n.run.end <= longer.run.end &&
                   longer.run.end - longer.run.start > n.run.end - n.run.start;
        });
    });
    return runs;
}

std::string written_tokens(std::span<const QuestionToken> tk, std::size_t from, std::size_t end) {
    std::string out;
    for (std::size_t k = from; k < end && k < tk.size(); ++k) out += (out.empty() || !tk[k].after_space ? "" : " ") + tk[k].text;
    return out;
}

// The words of a result applied to another result, as written, when the question asks for one.
// After "of" the capability's name says whose result is asked ("the log loss of the binary log
// loss when …"), unless it is applied to a value itself or a result's name follows it ("of the
// sigmoid derivative", "of the sigmoid's derivative"); another output's name there is a result
// of a result, unless the outer one's meaning is taken of it ("gradient of the loss"); after
// "at" only an applied name is ("the derivative at the sigmoid of 2").
std::optional<std::string> result_of_result(const ReadingCheckInput& in, const CapabilityReading& r) {
    using NameRun = ResultNameRun;
    const std::vector<NameRun> runs = result_name_runs(in, r);
    const std::span<const QuestionToken> tk = in.tokens;
    auto is_value = [&](std::size_t t) { return t < tk.size() && (tk[t].kind == TokenKind::Number || tk[t].kind == TokenKind::List); };
    auto word_of = [&](std::size_t t, WordClasses cls) {
        return t < tk.size() && tk[t].kind == TokenKind::Word && has_class(tk[t].lower, cls);
    };
    auto run_at = [&](std::size_t token) -> const NameRun* {
        for (const NameRun& n : runs)
            if (in.words[n.run.start].token == token) return &n;
        return nullptr;
    };
    auto after = [&](const WordRun& run) { return in.words[run.end - 1].token + 1; };
    // Applied to a value: "of 0", "(2)".
    auto applied = [&](std::size_t t) { return (word_of(t, WordClass::OfLead) || (t < tk.size() && tk[t].text == "(")) && is_value(t + 1); };
    // A result's name right after the run, which may be a possessive ("sigmoid derivative",
    // "sigmoid's derivative").
    auto result_follows = [&](std::size_t t) {
        const NameRun* next = run_at(t);
        return next != nullptr && !next->output.empty();
    };
    auto meaning_takes = [&](const std::string& outer, const std::string& inner) {
        const OutputSpec* spec = output_spec(in.procedure, outer);
        const OutputLexicon* lex = nullptr;
        for (const OutputLexicon& o : in.lexicon.outputs)
            if (o.symbol == inner) lex = &o;
        if (spec == nullptr || lex == nullptr) return false;
        const std::vector<RunWord> meaning = run_words(tokenize_question(spec->meaning));
        return std::any_of(lex->names.begin(), lex->names.end(),
                           [&](const std::vector<std::string>& name) { return !phrase_runs(name, meaning).empty(); });
    };
    for (const NameRun& a : runs) {
        std::size_t t = after(a.run);
        const bool of = word_of(t, WordClass::OfLead), at = word_of(t, WordClass::PointLead);
        if (!of && !at) continue;
        // Past the words between the two: articles, "of", and words no input reads.
        const std::size_t inner_from = t + 1;
        for (++t; t < tk.size() && tk[t].kind == TokenKind::Word && run_at(t) == nullptr; ++t) {
            const bool passed = word_of(t, WordClass::Article | WordClass::OfLead) ||
                                (!word_of(t, WordClass::PhraseEnd) && !read_by_input(r, t));
            if (!passed) break;
        }
        const std::size_t from = in.words[a.run.start].token;
        auto written = [&](std::size_t end) { return written_tokens(tk, from, end); };
        const NameRun* b = run_at(t);
        if (b == nullptr) {
            // An input's name used as a function of a value ("the sigmoid of the logit of 0.8").
            if (of && t > from && r.claims.has(t, Claim::InputLabel) && word_of(t + 1, WordClass::OfLead) && is_value(t + 2))
                return written(t + 3);
            continue;
        }
        const std::size_t end = after(b->run);
        // The capability's name applied to a value after another result's name says whose
        // result that is ("the means of the standardisation of [[1, 2], [3, 4]]").
        if (applied(end) && (at || a.capability || !b->capability)) return written(end + 2);
        if (result_follows(end)) return written(end + 1);
        // Named whole twice, it still names whose result is asked ("the ROC curve of the ROC curve
        // when …"), unless taken at a value ("the sigmoid of the sigmoid at 0").
        const bool taken_at = word_of(end, WordClass::PointLead) && is_value(end + 1);
        if (same_words(in, a.run, b->run) && taken_at) return written(end + 2);
        if (b->capability) continue;
        if (same_words(in, a.run, b->run)) return written(end);
        // Taken at another result's value ("the sigmoid at derivative 0.2").
        if (at && !b->capability && b->output != a.output && is_value(end)) return written(end + 1);
        if (at) continue;
        // One result under two of its names says it twice ("adjusted mutual information of the ami").
        if (b->output == a.output) continue;
        if (!a.output.empty() && meaning_takes(a.output, b->output)) continue;
        // Words of the capability's name around the result's name name the capability ("weight
        // gradient of the logistic loss").
        bool by_name = false;
        for (const RunWord& w : in.words)
            if (w.token >= inner_from && w.token < end && !word_of(w.token, WordClass::Article)) {
                if (!in.lexicon.name_terms.contains(w.term)) {
                    by_name = false;
                    break;
                }
                by_name = by_name || w.token < in.words[b->run.start].token;
            }
        if (by_name) continue;
        return written(end);
    }
    return std::nullopt;
}

// A number right after the name of a result other than the one answered states that result
// ("the sigmoid at derivative 0.2"): it is no input's value.
std::optional<std::string> value_of_another_result(const ReadingCheckInput& in, const CapabilityReading& r,
                                                   const std::string& answered) {
    const std::span<const QuestionToken> tk = in.tokens;
    const std::vector<ResultNameRun> runs = result_name_runs(in, r);
    for (const InputSpec& input : in.procedure.inputs) {
        if (input.type != InputType::Number && input.type != InputType::Integer) continue;
        const std::optional<std::size_t> at = r.claims.first(Claim::InputValue, input.symbol);
        if (!at || *at == 0 || tk[*at].kind != TokenKind::Number) continue;
        std::size_t j = *at - 1;
        if (j > 0 && ((tk[j].kind == TokenKind::Word && has_class(tk[j].lower, WordClass::OfLead | WordClass::PointLead | WordClass::Copula)) ||
                      tk[j].text == "(" || tk[j].text == ":" || tk[j].text == "="))
            --j;
        for (const ResultNameRun& n : runs)
            if (in.words[n.run.end - 1].token == j && !n.capability && !n.output.empty() && n.output != answered)
                return written_tokens(tk, in.words[n.run.start].token, *at + 1);
    }
    return std::nullopt;
}

// An output is asked by its symbol or one of its whole names, never by a piece of a longer one:
// a general word for a quantity, or another result's whole name, asked that only a longer name
// of the answered result holds ("MSE" of "mse reduction", "error" of "loocv error"), with no
// whole name of that result written, asks for nothing. Its meaning's head noun asks for it.
std::optional<std::string> piece_of_answered_name(const ReadingCheckInput& in, const std::vector<WordRun>& own,
                                                  const OutputLexicon& out) {
    const std::optional<std::string>& head = in.asked.head;
    if (!head) return std::nullopt;
    // Another result's whole name is no general word, yet inside this one's longer name it asks
    // for that other ("PRESS" of "press mse").
    const bool names_another = std::any_of(in.lexicon.outputs.begin(), in.lexicon.outputs.end(), [&](const OutputLexicon& o) {
        return o.symbol != out.symbol && std::find(o.names.begin(), o.names.end(), std::vector<std::string>{*head}) != o.names.end();
    });
    const auto written = std::find_if(in.words.begin(), in.words.end(), [&](const RunWord& w) {
        return w.term == *head && in.tokens[w.token].lower == w.written &&
               (names_another || has_class(w.written, WordClass::GeneralQuantity));
    });
    if (written == in.words.end() || qualified_by_name(in, own, out, written->token)) return std::nullopt;
    for (const std::vector<std::string>& name : out.names)
        if (!phrase_runs(name, in.words).empty()) return std::nullopt;
    if (out.meaning_phrase.size() > 1 && !phrase_runs(out.meaning_phrase, in.words).empty()) return std::nullopt;
    if (!out.meaning_words.empty() && normalize_term(out.meaning_words.back()) == *head) return std::nullopt;
    const bool in_longer = std::any_of(out.given.begin(), out.given.end(), [&](const std::vector<std::string>& name) {
        return name.size() > 1 && std::find(name.begin(), name.end(), *head) != name.end();
    });
    if (!in_longer) return std::nullopt;
    return in.tokens[written->token].text;
}

// (h) A result added after the values by "including" or "plus" asks for the sum of the two,
// which the answered result gives only when its meaning holds the other ("total": "weights +
// biases"), though an input reads the words as well ("including the biases" sets bias).
void check_added_result(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared, ReadingCheck& check) {
    // A result of another result: an output's name, or the capability's name used as its
    // function, applied to a result ("derivative of the derivative", "sigmoid of the sigmoid of
    // 0", "derivative of the sigmoid's derivative", "derivative at the sigmoid of 2", "sigmoid of
    // the logit of 0.8"): no output composes them.
    if (const std::optional<std::string> composed = result_of_result(in, r)) {
        check.refusals.push_back(quoted(*composed) + " asks for a result of another result, which this capability does not compute");
        return;
    }
    const OutputSpec* answered = output_spec(in.procedure, answered_output(r, check));
    if (answered == nullptr) return;
    const std::vector<QuestionToken> holds = tokenize_question(answered->meaning);
    // A count asked ("how many weights … with the biases") counts what "with" adds as well.
    bool counted = false;
    for (std::size_t t = 0; t + 1 < in.tokens.size(); ++t)
        counted = counted || (has_class(in.tokens[t].lower, WordClass::HowWord) && has_class(in.tokens[t + 1].lower, WordClass::HowMany));
    for (const OutputLexicon& out : in.lexicon.outputs) {
        if (out.symbol == answered->symbol ||
            std::any_of(holds.begin(), holds.end(), [&](const QuestionToken& t) { return t.text == out.symbol; }))
            continue;
        for (const std::vector<std::string>& name : out.names)
            for (const WordRun& run : phrase_runs(name, in.words))
                if (added_after_values(in.tokens, in.words[run.start].token, in.words[run.end - 1].token) ||
                    (counted && joined_after_values(in.tokens, in.words[run.start].token) == AfterValues::Modifier)) {
                    check.refusals.push_back("the question adds " + quoted(written_run(in, run)) + " to the result it asks for");
                    return;
                }
    }
    for (const OutputLexicon& out : in.lexicon.outputs)
        if (out.symbol == answered->symbol)
            if (const std::optional<std::string> piece = piece_of_answered_name(in, shared.own, out)) {
                check.refusals.push_back("the question says " + quoted(*piece) +
                                         ", a piece of a longer name, and names no result whole");
                return;
            }
    if (const std::optional<std::string> stated = value_of_another_result(in, r, answered->symbol)) {
        check.refusals.push_back(quoted(*stated) + " is a condition on a result, not an input's value");
        return;
    }
    // The answered result joined after the values by "and" or "then" to the capability's name
    // written before them, which asks for another ("Lasso regression coefficients for …, and the
    // number of non-zero coefficients"): two results are asked, and one answer gives one.
    const Procedure& proc = in.procedure;
    const std::string& named_by = proc.name_outputs.empty() ? proc.primary : proc.name_outputs.front();
    const std::vector<WordRun> own = own_runs(in);
    const std::size_t first_value = first_value_at(in.tokens);
    if (answered->symbol == named_by || std::none_of(own.begin(), own.end(), [&](const WordRun& run) {
            return in.words[run.start].token < first_value;
        }))
        return;
    for (const OutputLexicon& out : in.lexicon.outputs) {
        if (out.symbol != answered->symbol) continue;
        std::vector<std::vector<std::string>> phrases = out.names;
        if (out.meaning_phrase.size() > 1 && !out.formula_meaning) phrases.push_back(out.meaning_phrase);
        for (const std::vector<std::string>& phrase : phrases)
            for (const WordRun& run : phrase_runs(phrase, in.words))
                if (joined_after_values(in.tokens, in.words[run.start].token) == AfterValues::Another) {
                    check.refusals.push_back("the question asks for " + quoted(written_run(in, run)) +
                                             " besides the result its name asks for");
                    return;
                }
    }
}

// (i) One question, one result: after the first asked phrase, a clause opened by a question word
// or an asking verb ("…, and what is its derivative?", "? What is the gradient?", "Also, what
// …") asks again, as a title naming a result does before a question ("Log-sum-exp: what is the
// softmax …"). The results they ask must be one, the one answered. A title or an asking verb
// naming only the capability asks nothing of its own ("BCE with logits: … What is the
// gradient?"); a question word naming it asks for its bare name's result.
void check_second_question(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                           ReadingCheck& check) {
    const std::span<const QuestionToken> tk = in.tokens;
    auto word_of = [&](std::size_t t, WordClasses cls) {
        return tk[t].kind == TokenKind::Word && has_class(tk[t].lower, cls);
    };
    // Where a question opens: at the start or after a clause's end or a joiner, past commas and
    // "also" or "then".
    auto opens_clause = [&](std::size_t t) {
        if (!word_of(t, WordClass::AskingVerb) || t + 1 >= tk.size() || tk[t + 1].kind != TokenKind::Word) return false;
        while (t > 0 && (symbol_has(tk[t - 1].text, SymbolUse::SeparatesItems) ||
                         (word_of(t - 1, WordClass::RunJoiner | WordClass::Sequel) &&
                          !word_of(t - 1, WordClass::ListJoiner | WordClass::Article))))
            --t;
        return t == 0 || ends_clause_only(tk[t - 1].text) || tk[t - 1].text == ":" || word_of(t - 1, WordClass::ListJoiner);
    };
    struct Asking {
        std::size_t from, to;
        bool titled = false;  // a title before ":"
        bool interrogative = false;
    };
    std::vector<Asking> askings;
    for (std::size_t t = 0; t < tk.size(); ++t)
        if (opens_clause(t)) {
            if (!askings.empty()) askings.back().to = t;
            askings.push_back({t, tk.size(), false, word_of(t, WordClass::Interrogative)});
        }
    if (askings.empty()) return;
    // A title: the words before a colon that opens the question, no value among them.
    if (askings.front().from > 0 && !word_of(0, WordClass::AskingVerb)) {
        std::size_t colon = 0;
        while (colon < askings.front().from && tk[colon].text != ":" && tk[colon].kind == TokenKind::Word) ++colon;
        if (colon > 0 && colon < askings.front().from && tk[colon].text == ":")
            askings.insert(askings.begin(), Asking{0, colon, true, false});
    }
    if (askings.size() < 2) return;
    const std::string& bare = in.procedure.name_outputs.empty() ? in.procedure.primary : in.procedure.name_outputs.front();
    // (output, words as written); a question word naming nothing here asks what no rule reads.
    std::vector<std::pair<std::string, std::string>> asked;
    const std::string unknown;
    for (const Asking& a : askings) {
        auto within = [&](const WordRun& run) {
            const std::size_t t = in.words[run.start].token;
            return a.from <= t && t < a.to;
        };
        bool named = false;
        if (a.titled) {
            // A title names a result by any of its names, whatever the binding read there
            // ("entropy of p: what is the KL divergence …"); the capability's own name names none.
            for (const OutputLexicon& out : in.lexicon.outputs)
                for (const std::vector<std::string>& name : out.names)
                    for (const WordRun& run : phrase_runs(name, in.words))
                        if (within(run) && std::none_of(shared.own.begin(), shared.own.end(),
                                                        [&](const WordRun& c) { return inside(run, c); }))
                            asked.emplace_back(out.symbol, written_run(in, run));
            continue;
        }
        for (const NamingRun& n : shared.outputs)
            if (within(n.run)) {
                asked.emplace_back(in.lexicon.outputs[n.output].symbol, written_run(in, n.run));
                named = true;
            }
        if (named) continue;
        // The capability named by a question word, or by a keyword opening with its asking verb
        // ("predict the class"), asks for its bare name's result.
        for (const WordRun& c : shared.own)
            if (within(c) && (a.interrogative || in.words[c.start].token == a.from)) {
                asked.emplace_back(bare, written_run(in, c));
                named = true;
                break;
            }
        if (!named && a.interrogative) asked.emplace_back(unknown, tk[a.from].text);
    }
    if (asked.size() < 2) return;
    const std::optional<std::string> answered = answered_output(r, check);
    for (const auto& [output, written] : asked) {
        std::string other;
        if (output != asked.front().first || output == unknown) other = written;
        else if (answered && output != *answered) other = *answered;
        else continue;
        if (&written == &asked.front().second) other = asked.back().second;
        check.refusals.push_back("the question asks for " + quoted(asked.front().second) + " and " + quoted(other) +
                                 " in two questions; one answer gives one result");
        return;
    }
}

// The noun heading the asked phrase, read from the first word that asks (or the article opening a
// question that is its phrase alone), before any rule passes over a word ("the state of the Gini
// split"): its last word before the phrase ends. None when it
// labels a value ("data = [...]": an input's).
std::optional<std::size_t> asked_head_token(const ReadingCheckInput& in) {
    const std::span<const QuestionToken> tk = in.tokens;
    auto word_of = [&](std::size_t t, WordClasses cls) { return tk[t].kind == TokenKind::Word && has_class(tk[t].lower, cls); };
    std::size_t t = 0;
    while (t < tk.size() && !word_of(t, WordClass::AskingVerb)) ++t;
    if (t < tk.size() && (t == 0 || ends_clause_only(tk[t - 1].text) || tk[t - 1].text == ":")) ++t;
    // A question written as its asked phrase alone: "the decay of the step LR for …".
    else if (!tk.empty() && word_of(0, WordClass::Article)) t = 0;
    else return std::nullopt;
    while (t < tk.size() && word_of(t, WordClass::Filler | WordClass::Article)) ++t;
    // "the values for the points in …": a word that changes nothing leads to the head it is of.
    if (t > 0 && word_of(t - 1, WordClass::Filler) && !word_of(t - 1, WordClass::Article) && t < tk.size() &&
        word_of(t, WordClass::OfLead | WordClass::OwnerLead)) {
        ++t;
        while (t < tk.size() && word_of(t, WordClass::Filler | WordClass::Article)) ++t;
    }
    std::optional<std::size_t> head;
    for (; t < tk.size() && tk[t].kind == TokenKind::Word && !has_class(tk[t].lower, WordClass::PhraseEnd); ++t) head = t;
    if (!head) return std::nullopt;
    const bool labels = *head + 1 < tk.size() && (symbol_has(tk[*head + 1].text, SymbolUse::LabelsValue) ||
                                                  tk[*head + 1].kind == TokenKind::Number || tk[*head + 1].kind == TokenKind::List);
    if (labels) return std::nullopt;
    return head;
}

// Whether the capability's name or keyword written there, or a documented title, holds the word.
bool head_in_name(const ReadingCheckInput& in, const ReadingRuns& shared, std::size_t head, const std::string& term) {
    const CapabilityLexicon& lex = in.lexicon;
    return shared.by_name[head] || std::any_of(lex.titles.begin(), lex.titles.end(), [&](const auto& title) {
               return std::find(title.begin(), title.end(), term) != title.end();
           });
}

// Whether the word names an input: its symbol, one of its one-word names, or its meaning's head noun.
bool names_an_input(const InputSpec& input, const std::string& term) {
    auto is = [&](const std::string& written) {
        return written.find_first_of(" _-") == std::string::npos && word_terms(ascii_lower(written)).term == term;
    };
    const std::vector<std::string> meaning = meaning_head(input);
    return is(input.symbol) || std::any_of(input.names.begin(), input.names.end(), is) ||
           (!meaning.empty() && meaning.back() == term);
}

// Whether one word is spelt as the output's symbol or a word of one of its names ("decay" is no
// "decays", "bias" is a word of "updated bias").
bool spelt_as_output(const OutputSpec& out, const std::string& lower) {
    auto holds = [&](const std::string& name) {
        for (const QuestionToken& t : tokenize_question(name))
            if (t.lower == lower) return true;
        return false;
    };
    return ascii_lower(out.symbol) == lower || holds(out.meaning) || std::any_of(out.names.begin(), out.names.end(), holds);
}

// Whether the tokens ending at the head spell the name as it is written ("decay" is no "decays"),
// its underscores as spaces or not.
bool phrase_spells(std::span<const QuestionToken> tk, std::size_t head, const std::string& name) {
    auto spells = [&](const std::string& text) {
        const std::vector<QuestionToken> words = tokenize_question(text);
        if (words.empty() || words.size() > head + 1) return false;
        return std::equal(words.begin(), words.end(), tk.begin() + static_cast<std::ptrdiff_t>(head + 1 - words.size()),
                          [](const QuestionToken& a, const QuestionToken& b) { return a.lower == b.lower; });
    };
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return spells(name) || spells(spaced);
}

// (j) A noun that changes nothing heading the asked phrase ("the new state", "the point of the
// kNN regression", "the document of the softmax") names no result unless an output's names or a
// documented title hold it, or it stands in the capability's name or a keyword written there: no
// result of its own is answered in its place. Nor does a noun that names an input and no result
// ("the query of the kNN classification", "the decay of the step LR" of gamma): a result is
// answered only where an output's name written there holds it. An input's symbol or whole name
// heading the phrase before "of" ("the quantile of the quantile loss", "the smoothing of the label
// smoothing cross-entropy") asks for that input though the capability's name holds the word: only
// an output's own symbol or name ending the phrase there answers it.
void check_head_noun(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared, ReadingCheck& check) {
    const std::span<const QuestionToken> tk = in.tokens;
    const std::optional<std::size_t> head = asked_head_token(in);
    if (!head) return;
    const std::string term = word_terms(tk[*head].lower).term;
    const CapabilityLexicon& lex = in.lexicon;
    const std::vector<InputSpec>& inputs = in.procedure.inputs;
    const bool of_lead = *head + 1 < tk.size() && tk[*head + 1].kind == TokenKind::Word && has_class(tk[*head + 1].lower, WordClass::OfLead);
    const bool input_whole = of_lead && std::any_of(inputs.begin(), inputs.end(), [&](const InputSpec& input) {
        return phrase_spells(tk, *head, input.symbol) ||
               std::any_of(input.names.begin(), input.names.end(), [&](const std::string& name) { return phrase_spells(tk, *head, name); });
    });
    if (!input_whole && head_in_name(in, shared, *head, term)) return;
    auto refuse = [&] { check.refusals.push_back("the question asks for the " + quoted(tk[*head].text) + ", which names no result of this capability"); };
    if (has_class(tk[*head].lower, WordClass::NoResultNoun)) {
        if (read_by_input(r, *head)) return;
        // The name holds it where the name is written there ("… of a query point" names no result
        // when the word stands alone: "the point of the kNN regression").
        if (!std::any_of(lex.outputs.begin(), lex.outputs.end(), [&](const OutputLexicon& out) { return out.terms.contains(term); }))
            refuse();
        return;
    }
    if (!input_whole && std::none_of(inputs.begin(), inputs.end(), [&](const InputSpec& input) { return names_an_input(input, term); }))
        return;
    // An output's name written over the head, or its symbol spelt as the head is, holds it; over
    // an input's whole name, only an output's name ending the phrase.
    auto holds = [&](const OutputSpec& out) {
        if (!input_whole) return spelt_as_output(out, tk[*head].lower);
        return phrase_spells(tk, *head, out.symbol) ||
               std::any_of(out.names.begin(), out.names.end(), [&](const std::string& name) { return phrase_spells(tk, *head, name); });
    };
    for (const NamingRun& n : shared.every_output)
        for (std::size_t k = n.run.start; k < n.run.end; ++k)
            if (in.words[k].token == *head && !n.by_capability && (length(n.run) > 1 || holds(in.procedure.outputs[n.output]))) return;
    if (std::none_of(in.procedure.outputs.begin(), in.procedure.outputs.end(), holds)) refuse();
}

// (k) A choice's value read from a word that modifies the asked result ("the average merge
// height", "the euclidean prediction", "the complete dendrogram heights") chooses nothing: a
// choice stands beside its label, as an item of its own or run into the capability's name. An
// output's name holding the word ("average precision") is that output, and a choice of how the
// result is taken qualifies it where the result's meaning writes the choice's label ("macro F1"
// of the averaged F1).
// The words of a text, each less the ending that makes it a verb's form or a plural ("averaged",
// "averaging" and "average" alike), for comparing a label with a meaning written about it.
std::vector<std::string> stems(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        for (std::string_view end : {"ing", "ed", "es", "e", "s"})
            if (word.size() > end.size() + 3 && word.ends_with(end)) {
                word.resize(word.size() - end.size());
                break;
            }
        if (!word.empty()) out.push_back(word);
        word.clear();
    };
    for (const char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else {
            flush();
        }
    }
    flush();
    return out;
}

void check_choice_as_adjective(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                               ReadingCheck& check) {
    auto follows = [&](std::size_t w) { return in.words[w].token == in.words[w - 1].token + 1; };
    for (std::size_t w = 0; w + 1 < in.words.size(); ++w) {
        const std::size_t t = in.words[w].token;
        if (!r.claims.owned(t, Claim::Choice) || in.words[w + 1].token == t || r.claims.owned(in.words[w + 1].token, Claim::Choice))
            continue;
        if (w > 0 && in.words[w - 1].token != t && r.claims.owned(in.words[w - 1].token, Claim::Choice)) continue;
        // A word run into the choice ("single-linkage") was judged at its first piece.
        if (w > 0 && in.words[w - 1].token == t) continue;
        auto output_at = [&](std::size_t at) {
            return std::find_if(shared.every_output.begin(), shared.every_output.end(),
                                [&](const NamingRun& n) { return n.run.start == at; });
        };
        // Words of the capability's name may stand between the choice and the result.
        std::size_t next = w + 1;
        while (next < in.words.size() && follows(next) && output_at(next) == shared.every_output.end() &&
               shared.by_name[in.words[next].token] && !read_by_input(r, in.words[next].token))
            ++next;
        if (next >= in.words.size() || !follows(next)) continue;
        const auto modified = output_at(next);
        const bool covered = std::any_of(shared.every_output.begin(), shared.every_output.end(),
                                         [&](const NamingRun& n) { return n.run.start <= w && w < n.run.end; });
        if (covered || modified == shared.every_output.end() || shared.by_name[t]) continue;
        const std::vector<std::string> owners = r.claims.owners(t);
        const std::vector<std::string> meaning = stems(in.procedure.outputs[modified->output].meaning);
        const bool qualifies = std::any_of(owners.begin(), owners.end(), [&](const std::string& owner) {
            const std::vector<std::string> label = stems(owner);
            return label.size() == 1 && std::find(meaning.begin(), meaning.end(), label[0]) != meaning.end();
        });
        if (qualifies) continue;
        check.refusals.push_back(quoted(in.tokens[t].text) + " describes the asked result and chooses no " +
                                 join_texts(owners, ", "));
        return;
    }
}

// (l) Named means named: a capability whose name or keyword the question writes whole, as words
// of their own, is not answered by another ("Adam step with weight decay 0.01" is no AdamW
// step), unless this one is named by a longer run holding it ("log-softmax", "softmax with
// temperature") or its inputs read those words ("activation = sigmoid"). A keyword several
// capabilities share names each.
void check_other_named(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                       ReadingCheck& check) {
    auto whole_words = [&](const WordRun& run) {
        return !(run.start > 0 && in.words[run.start - 1].token == in.words[run.start].token) &&
               !(run.end < in.words.size() && in.words[run.end].token == in.words[run.end - 1].token);
    };
    auto read_in = [&](const WordRun& run) {
        for (std::size_t w = run.start; w < run.end; ++w)
            if (read_by_input(r, in.words[w].token)) return true;
        return false;
    };
    // A run of this capability's own name whose word labels a value ("Adam(w=[..]" is no "adam w")
    // names nothing.
    auto own_run = [&](const WordRun& run) { return whole_words(run) && !read_in(run); };
    auto held = [&](const WordRun& run) {
        if (read_in(run)) return true;
        return std::any_of(shared.own.begin(), shared.own.end(), [&](const WordRun& c) { return inside(run, c) && !read_in(c); }) ||
               std::any_of(shared.every_output.begin(), shared.every_output.end(),
                           [&](const NamingRun& n) { return inside(run, n.run); });
    };
    // The longest run of whole words that writes a leading part of this capability's name or a
    // keyword: "softmax … at temperature T" names the softmax with temperature as long as the softmax.
    std::size_t own_length = 0;
    for (std::size_t k = in.lexicon.name.size(); k > 0; --k)
        for (const WordRun& run : phrase_runs(std::span(in.lexicon.name).first(k), in.words))
            if (own_run(run)) own_length = std::max(own_length, run.end - run.start);
    for (const std::vector<std::string>& k : in.lexicon.keywords)
        for (const WordRun& run : phrase_runs(k, in.words))
            if (own_run(run)) own_length = std::max(own_length, run.end - run.start);
    // Words all of this capability's name name it as well ("logistic loss" of the logistic
    // regression loss).
    auto own_words = [&](const WordRun& run) {
        const std::vector<std::string>& name = in.lexicon.name;
        for (std::size_t w = run.start; w < run.end; ++w)
            if (std::find(name.begin(), name.end(), in.words[w].term) == name.end()) return false;
        return true;
    };
    for (const CapabilityRuns& c : in.named) {
        if (c.key == in.procedure.key) continue;
        const CapabilityLexicon* lex = procedure_lexicon(in.index, c.key);
        if (lex == nullptr) continue;
        std::vector<std::vector<std::string>> names{lex->name};
        if (!lex->before_bracket.empty()) names.push_back(lex->before_bracket);
        for (const std::vector<std::string>& k : lex->keywords)
            if (std::none_of(lex->outputs.begin(), lex->outputs.end(), [&](const OutputLexicon& o) {
                    return std::find(o.names.begin(), o.names.end(), k) != o.names.end();
                }))
                names.push_back(k);
        for (const std::vector<std::string>& name : names)
            for (const WordRun& run : phrase_runs(name, in.words))
                if (whole_words(run) && !held(run) && run.end - run.start > own_length && !own_words(run)) {
                    check.refusals.push_back("the question names " + quoted(written_run(in, run)) +
                                             ", another capability than this one");
                    return;
                }
    }
}

using CheckStep = void (*)(const ReadingCheckInput&, const CapabilityReading&, const ReadingRuns&, ReadingCheck&);

struct NamedCheck {
    const char* name;
    CheckStep run;
};

// The checks, in order. Each one notes what disagrees; further agreement checks (of the words
// that name a choice's value, of the lists' roles) plug in here.
constexpr NamedCheck kReadingChecks[] = {
    {"named output", check_named_output},
    {"asked input", check_asked_input},
    {"order words", check_order_words},
    {"names against values", check_names_against_values},
    {"added result", check_added_result},
    {"second question", check_second_question},
    {"head noun", check_head_noun},
    {"choice as adjective", check_choice_as_adjective},
    {kOtherNamedCheck.data(), check_other_named},
    {"percent", check_percent},
    {"words after the name", check_words_after_name},
    {"numbers", check_numbers},
    {"content words", check_content_words},
    {"whole names", check_whole_names},
};

}  // namespace

std::vector<WordRun> capability_runs(const CapabilityLexicon& lex, std::span<const RunWord> words) {
    // The name whole, and the name before its bracket ("Sigmoid" of "Sigmoid (logistic
    // function) and ...").
    std::vector<WordRun> runs = phrase_runs(lex.name, words);
    // A word that changes nothing put inside the name leaves it written whole.
    if (runs.empty()) runs = runs_passing_over(lex.name, words);
    if (!lex.before_bracket.empty())
        for (const WordRun& r : phrase_runs(lex.before_bracket, words)) runs.push_back(r);
    auto names_an_output = [&](const std::vector<std::string>& phrase) {
        return std::any_of(lex.outputs.begin(), lex.outputs.end(), [&](const OutputLexicon& o) {
            return std::find(o.names.begin(), o.names.end(), phrase) != o.names.end();
        });
    };
    for (const std::vector<std::string>& k : lex.keywords) {
        if (names_an_output(k)) continue;
        for (const WordRun& r : phrase_runs(k, words)) runs.push_back(r);
    }
    for (const std::vector<std::string>& title : lex.titles)
        for (const WordRun& r : phrase_runs(title, words))
            if (r.start == 0 || !names_an_output(title)) runs.push_back(r);
    return runs;
}

std::vector<CapabilityRuns> named_capabilities(const SearchIndex& index, std::span<const RunWord> words) {
    std::vector<CapabilityRuns> named;
    for (const IndexEntry& e : index.entries) {
        if (e.kind != "procedure") continue;
        std::vector<WordRun> runs = capability_runs(e.lexicon, words);
        // capability_runs gives the runs of the whole name first.
        const std::size_t by_name = phrase_runs(e.lexicon.name, words).size();
        if (!runs.empty()) named.push_back({e.key, std::move(runs), by_name});
    }
    return named;
}

ReadingCheck check_reading(const ReadingCheckInput& in, const CapabilityReading& reading) {
    ReadingCheck check;
    const ReadingRuns shared = reading_runs(in, reading);
    for (const NamedCheck& c : kReadingChecks) {
        const std::size_t before = check.refusals.size();
        c.run(in, reading, shared, check);
        if (check.stopped_by.empty() && check.refusals.size() > before) check.stopped_by = c.name;
    }
    return check;
}

void apply_reading_check(CapabilityReading& reading, const ReadingCheck& check) {
    if (check.asked && check.asked->target != reading.target) {
        take_asked_result(reading, *check.asked);
        // The question names its result after all.
        std::erase(reading.doubts, std::string("the question does not name a result this capability gives"));
    }
    for (const std::string& refusal : check.refusals)
        if (std::find(reading.doubts.begin(), reading.doubts.end(), refusal) == reading.doubts.end())
            reading.doubts.push_back(refusal);
    for (const std::string& symbol : check.doubted)
        std::erase_if(reading.inputs, [&](const auto& entry) { return entry.first == symbol; });
    reading.refused_by = check.stopped_by;
    reading.unread_words = check.unread;
    reading.mentioned_in_other_order = check.mentioned_in_other_order;
}

void check_and_apply(const ReadingCheckInput& in, CapabilityReading& reading) {
    apply_reading_check(reading, check_reading(in, reading));
}

}  // namespace qn

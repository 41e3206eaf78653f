// Pass 5, check (map: README.md here).
// The final check of a reading: every word of the question agrees with it. The checks run in
// the order of kReadingChecks; each reads only the reading, its claims, the asked words and the
// capability's words, and notes what disagrees.
#include "qn/ask/reading_check.h"

#include <algorithm>

#include "qn/ask/question_lexicon.h"
#include "qn/ask/word_kinds.h"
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
        if (tok.kind == TokenKind::Symbol && (tok.text == "." || tok.text == "?" || tok.text == ";" || tok.text == ":"))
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
std::vector<NamingRun> output_runs(const ReadingCheckInput& in, const CapabilityReading& r) {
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
            for (std::size_t w = run.start; w < run.end; ++w) claimed = claimed || read_by_input(r, in.words[w].token);
            if (claimed) continue;
            if (std::any_of(named_capability.begin(), named_capability.end(),
                            [&](const WordRun& c) { return inside(run, c); }))
                continue;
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
                    !is_stop_word(t.lower))
                    runs.push_back({{w, w + 1}, o, false});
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
    constexpr std::string_view kLeads[] = {"for", "with", "at", "of", "in", "given", "on", "using", "from", "when"};
    return t.kind == TokenKind::Word && std::find(std::begin(kLeads), std::end(kLeads), t.lower) != std::end(kLeads);
}

// What a reading's checks share, found once per reading: the runs that name its capability
// (and the tokens they cover) and the runs that name one of its outputs.
struct ReadingRuns {
    std::vector<WordRun> own;
    std::vector<bool> by_name;
    std::vector<NamingRun> outputs;
};

ReadingRuns reading_runs(const ReadingCheckInput& in, const CapabilityReading& r) {
    ReadingRuns runs{own_runs(in), std::vector<bool>(in.tokens.size(), false), output_runs(in, r)};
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
        return std::find(texts.begin(), texts.end(), in.tokens[t].text) != texts.end();
    };
    auto article = [&](std::size_t t) {
        return in.tokens[t].kind == TokenKind::Word && has_class(in.tokens[t].lower, WordClass::Article);
    };
    std::size_t before = in.words[run.start].token;
    while (before > 0 && article(before - 1)) --before;
    if (before > 0) {
        const std::size_t t = before - 1;
        const bool opens = in.tokens[t].kind == TokenKind::Symbol
                               ? is(t, {":", ",", "(", ";", ".", "?"})
                               : by_name[t] || has_class(in.tokens[t].lower, WordClass::AskingVerb | WordClass::QuestionWord |
                                                                                 WordClass::Auxiliary | WordClass::Filler);
        if (!opens) return false;
    }
    const std::size_t after = in.words[run.end - 1].token + 1;
    if (after >= in.tokens.size()) return true;
    if (in.tokens[after].kind == TokenKind::Symbol) return is(after, {",", ":", "?", ".", ";", "(", ")"});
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
        const bool joins = tok.text == "," || tok.lower == "and" || tok.lower == "or" || tok.text == "&";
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
    return t > 0 && (in.tokens[t - 1].lower == "using" || in.tokens[t - 1].lower == "via");
}

// (a) The output the question names is the output answered: the one output named anywhere, or
// of several the one the asked phrase names.
void check_named_output(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                        ReadingCheck& check) {
    std::vector<NamingRun> runs = shared.outputs;
    // A result named only as the way of computing ("scaled using the median") is not asked.
    for (const NamingRun& n : runs)
        if (names_a_method(in, n.run) && r.target && in.lexicon.outputs[n.output].symbol == *r.target &&
            std::none_of(runs.begin(), runs.end(), [&](const NamingRun& m) { return m.output == n.output && !names_a_method(in, m.run); })) {
            check.refusals.push_back("the question says " + quoted(written_run(in, n.run)) +
                                     " of how the result is computed, not of which result it asks");
            return;
        }
    std::erase_if(runs, [&](const NamingRun& n) { return names_a_method(in, n.run); });
    std::vector<std::size_t> named;
    for (const NamingRun& n : runs)
        if (std::find(named.begin(), named.end(), n.output) == named.end()) named.push_back(n.output);
    // With no result named outside the capability's name, a pieced asked word names none.
    const std::vector<WordRun>& own = shared.own;
    const bool named_outside = std::any_of(runs.begin(), runs.end(), [&](const NamingRun& n) {
        return std::none_of(own.begin(), own.end(), [&](const WordRun& c) { return inside(n.run, c); });
    });
    if (!named_outside)
        if (const std::optional<std::string> pieced = pieced_asked_word(in, r, own, runs)) {
            check.refusals.push_back("the question asks for " + quoted(*pieced) + ", which names no result of this capability");
            return;
        }
    if (named.empty()) {
        // An asked word that is an input's and names no result ("How many biases?") asks for
        // nothing this capability gives.
        const std::optional<std::string> head = unclaimed_asked_head(in, r);
        if (!head || contains_family(in.lexicon.name_terms, *head)) return;
        const bool names_output = std::any_of(in.lexicon.outputs.begin(), in.lexicon.outputs.end(),
                                              [&](const OutputLexicon& o) { return contains_family(o.terms, *head); });
        // The input's symbol or its plural, as written ("biases" of bias).
        const std::string written = unicode::lower(written_term(in.tokens, *head));
        const bool names_input = std::any_of(in.procedure.inputs.begin(), in.procedure.inputs.end(), [&](const InputSpec& i) {
            const std::string symbol = unicode::lower(i.symbol);
            return utf8_length(symbol) > 1 && written.starts_with(symbol) && written.size() <= symbol.size() + 2;
        });
        if (!names_output && names_input)
            check.refusals.push_back("the asked " + quoted(written_term(in.tokens, *head)) +
                                     " names no result of this capability");
        return;
    }
    std::optional<std::size_t> chosen;
    if (named.size() == 1) {
        chosen = named.front();
    } else {
        const PhraseWords& phrase = in.asked.phrase;
        std::vector<std::size_t> asked;
        for (const NamingRun& n : runs) {
            const std::size_t at = in.words[n.run.start].token;
            if (!phrase.phrase_words.empty() && at >= phrase.first_at && at < phrase.end_at &&
                std::find(asked.begin(), asked.end(), n.output) == asked.end())
                asked.push_back(n.output);
        }
        if (asked.size() == 1) chosen = asked.front();
        // "the MAE and the RMSE": a result listed with the chosen one is asked as well.
        if (chosen && std::any_of(runs.begin(), runs.end(), [&](const NamingRun& a) {
                return a.output == *chosen && std::any_of(runs.begin(), runs.end(), [&](const NamingRun& b) {
                           return b.output != *chosen && (listed_together(in, a.run, b.run) || listed_together(in, b.run, a.run));
                       });
            }))
            chosen.reset();
    }
    if (!chosen) {
        std::vector<std::string> said;
        for (const NamingRun& n : runs) {
            std::string w = quoted(written_run(in, n.run));
            if (std::find(said.begin(), said.end(), w) == said.end()) said.push_back(std::move(w));
        }
        check.refusals.push_back("the question names " + join_texts(said, " and ") +
                                 ", and which of these results it asks for is not clear");
        return;
    }
    const OutputLexicon& out = in.lexicon.outputs[*chosen];
    if (!r.target) {
        // A reading without a target takes the output its words name, where that name stands
        // as a phrase of its own.
        const bool alone = std::any_of(runs.begin(), runs.end(), [&](const NamingRun& n) {
            return n.output == *chosen && stands_alone(in, r, shared.by_name, n.run);
        });
        if (alone) check.named_output = out.symbol;
        return;
    }
    if (*r.target == out.symbol) return;
    // The asked head word names the reading's result and not the named one: the words disagree.
    const OutputLexicon* current = nullptr;
    for (const OutputLexicon& o : in.lexicon.outputs)
        if (o.symbol == *r.target) current = &o;
    const std::optional<std::string> head = unclaimed_asked_head(in, r);
    // An asked phrase that is the capability's name names only its bare output ("Sigmoid:
    // derivative at z = 0").
    const PhraseWords& phrase = in.asked.phrase;
    const std::vector<bool>& by_name = shared.by_name;
    bool phrase_is_name = !phrase.phrase_words.empty();
    for (std::size_t t = phrase.first_at; t < phrase.end_at && phrase_is_name; ++t)
        phrase_is_name = in.tokens[t].kind != TokenKind::Word || by_name[t];
    const bool named_outside_phrase = std::none_of(runs.begin(), runs.end(), [&](const NamingRun& n) {
        const std::size_t at = in.words[n.run.start].token;
        return n.output == *chosen && at >= phrase.first_at && at < phrase.end_at;
    });
    const bool by_capability_only = std::all_of(runs.begin(), runs.end(), [](const NamingRun& n) { return n.by_capability; });
    if (current != nullptr && head && contains_family(current->described, *head) && !by_capability_only &&
        !contains_family(out.described, *head) && !(phrase_is_name && named_outside_phrase)) {
        // The asked phrase beats its complement: "the largest of the network outputs".
        const bool in_complement_only = std::all_of(runs.begin(), runs.end(), [&](const NamingRun& n) {
            const std::size_t at = in.words[n.run.start].token;
            return n.output != *chosen || std::find(phrase.complement_at.begin(), phrase.complement_at.end(), at) !=
                                              phrase.complement_at.end();
        });
        if (in_complement_only && !phrase_is_name) return;
        std::string said;
        for (const NamingRun& n : runs)
            if (n.output == *chosen) said = written_run(in, n.run);
        check.refusals.push_back("the question names " + quoted(said) + ", while its asked words read another result");
        return;
    }
    check.named_output = out.symbol;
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
    constexpr std::uint32_t kPassed = WordClass::Article | WordClass::Filler | WordClass::DataSetNoun | WordClass::Ordinary |
                                      WordClass::AskingVerb | WordClass::QuestionWord | WordClass::Auxiliary |
                                      WordClass::Harmless;
    for (const WordRun& c : names) {
        std::size_t t = in.words[c.end - 1].token + 1;
        if (t < in.tokens.size() && in.tokens[t].text == ")") ++t;
        if (t < in.tokens.size() && in.tokens[t].kind == TokenKind::Symbol && (in.tokens[t].text == ":" || in.tokens[t].text == ","))
            ++t;
        std::vector<std::size_t> asked;
        for (; t < in.tokens.size() && in.tokens[t].kind == TokenKind::Word; ++t) {
            const QuestionToken& tok = in.tokens[t];
            if (in_name[t] || read_by_input(r, t) || r.claims.bound(t) || leads_to_values(tok)) break;
            const std::string term = word_terms(tok.lower).term;
            // A word of the name's own ("network" after "parameter count of a dense").
            // A lone letter is a symbol ("H Y", "w"), never a stop word here.
            const bool letter = utf8_length(tok.lower) == 1 && !has_class(tok.lower, WordClass::Article);
            if (!letter && (is_stop_word(term) || has_class(tok.lower, kPassed) || contains_family(in.lexicon.name_terms, term)))
                continue;
            asked.push_back(t);
        }
        if (asked.empty()) continue;
        std::string said;
        for (std::size_t k : asked) said += (said.empty() ? "" : " ") + in.tokens[k].text;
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

// Words that ask, join or describe without content of their own.
bool harmless(const RunWord& w) {
    constexpr std::uint32_t kPassed = WordClass::Filler | WordClass::PhraseEnd | WordClass::ComplementSkip |
                                      WordClass::AskingVerb | WordClass::Opening | WordClass::DataSetNoun |
                                      WordClass::Stop | WordClass::Ordinary | WordClass::Negation |
                                      WordClass::Condition | WordClass::Ranking | WordClass::HowAuxiliary |
                                      WordClass::Quality | WordClass::Article | WordClass::FlagValue |
                                      WordClass::QuestionWord | WordClass::Auxiliary | WordClass::Harmless;
    return has_class(w.written, kPassed) || has_class(w.term, kPassed) || is_stop_word(w.term) ||
           utf8_length(w.term) < 2;
}

// (d) Every content word is read: by a claim of the reading, as a word of the capability's
// names, results, inputs and choices, or as harmless prose. Words only of its explanations
// or method read nothing.
void check_content_words(const ReadingCheckInput& in, const CapabilityReading& r, const ReadingRuns& shared,
                         ReadingCheck& check) {
    const TermSet known = capability_words(in);
    std::vector<bool> named = shared.by_name;
    for (const NamingRun& run : shared.outputs)
        for (std::size_t k = run.run.start; k < run.run.end; ++k) named[in.words[k].token] = true;
    // The words this capability's name writes whole ("softmax" of "Softmax with temperature",
    // not of "Log-softmax").
    std::vector<std::string> own_words;
    for (const QuestionToken& t : tokenize_question(in.procedure.name))
        if (t.kind == TokenKind::Word) own_words.push_back(t.lower);
    auto read_here = [&](const RunWord& w) {
        return r.claims.any(w.token) || harmless(w) || contains_family(known, w.term);
    };
    // A run naming another capability outside this one's names: its one-word name ("softmax")
    // reads that capability, and so does a longer run with a word this capability does not read
    // ("ridge regression" to the lasso); a longer run of words this one reads is no unknown word.
    auto names_another = [&](std::size_t at) -> std::optional<WordRun> {
        const RunWord& w = in.words[at];
        if (named[w.token] || r.claims.any(w.token) ||
            std::find(own_words.begin(), own_words.end(), in.tokens[w.token].lower) != own_words.end())
            return std::nullopt;
        for (const CapabilityRuns& c : in.named) {
            if (c.key == in.procedure.key) continue;
            for (std::size_t k = 0; k < c.runs.size(); ++k) {
                const WordRun& run = c.runs[k];
                if (at < run.start || at >= run.end) continue;
                if (length(run) == 1 ? k < c.by_name
                                     : !std::all_of(in.words.begin() + run.start, in.words.begin() + run.end, read_here))
                    return run;
            }
        }
        return std::nullopt;
    };
    auto describes_target = [&](const std::string& term) {
        return std::any_of(in.lexicon.outputs.begin(), in.lexicon.outputs.end(), [&](const OutputLexicon& o) {
            return r.target && o.symbol == *r.target && contains_family(o.described, term);
        });
    };
    // A word between two words, one of them also the answered result's ("mean squared error").
    auto inside_target_phrase = [&](const RunWord& w) {
        const std::size_t t = w.token;
        if (!describes_target(w.term) || t == 0 || t + 1 >= in.tokens.size()) return false;
        const QuestionToken& before = in.tokens[t - 1];
        const QuestionToken& after = in.tokens[t + 1];
        // The word and a neighbour as the meaning writes them side by side: the result's symbol or
        // name beside it ("mrr reciprocal", "reciprocal ranks reciprocal") is arithmetic on it.
        auto in_meaning = [&](const std::string& a, const std::string& b) {
            const std::vector<std::string> pair{a, b};
            return std::any_of(in.lexicon.outputs.begin(), in.lexicon.outputs.end(), [&](const OutputLexicon& o) {
                return r.target && o.symbol == *r.target &&
                       std::search(o.meaning_phrase.begin(), o.meaning_phrase.end(), pair.begin(), pair.end()) !=
                           o.meaning_phrase.end();
            });
        };
        return before.kind == TokenKind::Word && after.kind == TokenKind::Word &&
               (in_meaning(word_terms(before.lower).term, w.term) || in_meaning(w.term, word_terms(after.lower).term));
    };
    for (std::size_t at = 0; at < in.words.size(); ++at) {
        const RunWord& w = in.words[at];
        if (in.tokens[w.token].kind != TokenKind::Word) continue;
        if (const std::optional<WordRun> other = names_another(at)) {
            check.refusals.push_back("the question says " + quoted(written_run(in, *other)) +
                                     ", the name of another capability");
            return;
        }
        if (r.claims.any(w.token) || harmless(w)) continue;
        // Arithmetic on a result ("MAE squared") is read only as a word of a name ("squared
        // hinge") or of the answered result's meaning ("expected mean squared error").
        const bool arithmetic = !named[w.token] && has_class(w.term, WordClass::Arithmetic) &&
                                !inside_target_phrase(w);
        if (!arithmetic && contains_family(known, w.term)) continue;
        const bool whole = std::count_if(in.words.begin(), in.words.end(),
                                         [&](const RunWord& o) { return o.token == w.token; }) == 1;
        check.refusals.push_back("the question says " + quoted(whole ? in.tokens[w.token].text : w.written) +
                                 ", which this reading does not read");
        return;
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
        for (std::size_t w = c.start; w < c.end; ++w) read = read && read_by_input(r, in.words[w].token);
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
            if (name.size() < 3 || name[0] != "number" || name[1] != "of") continue;
            for (std::size_t w = 0; w + name.size() <= in.words.size(); ++w)
                if (in.words[w].term == "how" && in.words[w + 1].term == "many" &&
                    std::equal(name.begin() + 2, name.end(), in.words.begin() + static_cast<std::ptrdiff_t>(w) + 2,
                               [](const std::string& n, const RunWord& q) { return n == q.term; }))
                    return;
        }
    // A word inside a whole name of another capability is no piece ("softmax" of "softmax at
    // temperature T"), nor one written around the number an input reads ("top-2 accuracy").
    std::vector<bool> named(in.tokens.size(), false);
    for (const CapabilityRuns& c : in.named)
        for (const WordRun& run : c.runs)
            for (std::size_t k = run.start; k < run.end; ++k) named[in.words[k].token] = true;
    auto a_value = [&](std::size_t at) { return in.tokens[at].kind == TokenKind::Number && read_by_input(r, at); };
    auto with_a_value = [&](std::size_t t) {
        std::size_t next = t + 1;
        if (next + 1 < in.tokens.size() && in.tokens[next].text == "-" && !in.tokens[next].after_space) ++next;
        std::size_t before = t;
        if (before >= 2 && in.tokens[before - 1].text == "-" && !in.tokens[before].after_space) --before;
        return (next < in.tokens.size() && a_value(next)) || (before >= 1 && a_value(before - 1));
    };
    TermSet pieces;
    for (const std::vector<std::string>& phrase : in.lexicon.naming) pieces.insert(phrase.begin(), phrase.end());
    for (const std::vector<std::string>& title : in.lexicon.titles) pieces.insert(title.begin(), title.end());
    for (const RunWord& w : in.words) {
        if (read_by_input(r, w.token) || named[w.token] || with_a_value(w.token) || is_stop_word(w.term) ||
            !pieces.contains(w.term))
            continue;
        check.refusals.push_back("the question says " + quoted(in.tokens[w.token].text) +
                                 ", a piece of a longer name, and names no capability or result whole");
        return;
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
    if (check.named_output) {
        reading.target = check.named_output;
        // The question names its result after all.
        std::erase(reading.doubts, std::string("the question does not name a result this capability gives"));
    }
    for (const std::string& refusal : check.refusals)
        if (std::find(reading.doubts.begin(), reading.doubts.end(), refusal) == reading.doubts.end())
            reading.doubts.push_back(refusal);
    for (const std::string& symbol : check.doubted)
        std::erase_if(reading.inputs, [&](const auto& entry) { return entry.first == symbol; });
    reading.refused_by = check.stopped_by;
}

void check_and_apply(const ReadingCheckInput& in, CapabilityReading& reading) {
    apply_reading_check(reading, check_reading(in, reading));
}

}  // namespace qn

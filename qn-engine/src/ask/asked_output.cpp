// Passes 4 and 5, bind and check (map: README.md here): which output of the procedure the question
// asks for, read from the words of its asked phrase at binding and from the results it names at
// the final check; the one place that decides it.
#include "qn/ask/asked_output.h"

#include <algorithm>

#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/word_classes.h"
#include "qn/ask/word_kinds.h"
#include "qn/base/join.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// Each asked word normalised, a hyphenated one followed by its pieces; repeats kept.
std::vector<std::string> asked_terms(const AskedWords& asked) {
    std::vector<std::string> out;
    for (const WordTerms& w : asked.terms) {
        out.push_back(w.term);
        for (const WordTerms::Piece& piece : w.pieces) out.push_back(piece.term);
    }
    return out;
}

std::optional<std::string> last_phrase_term(std::string_view text) {
    const std::vector<QuestionToken> tokens = tokenize_question(text);
    const PhraseWords words = content_words(tokens, 0, tokens.size());
    if (words.phrase_words.empty()) return std::nullopt;
    return normalize_term(words.phrase_words.back());
}

// The output the capability's bare name asks for: the first of its name outputs, else (when
// the data names none) the primary one.
const std::string& bare_name_output(const Procedure& p) {
    return p.name_outputs.empty() ? p.primary : p.name_outputs.front();
}

// Asked by the capability's own name ("what is the Brier score"): the output its name asks for.
std::optional<std::string> named_by_capability(const Procedure& p, const std::string& last_asked) {
    if (p.outputs.empty() || last_phrase_term(p.name) != last_asked) return std::nullopt;
    for (const OutputSpec& out : p.outputs)
        if (out.symbol == bare_name_output(p)) return out.symbol;
    if (p.outputs.size() == 1 && p.name_outputs.empty()) return p.outputs[0].symbol;
    return std::nullopt;
}

// The asked words, when every one of them is a word of the capability's name or of one of its
// keywords ("the log-softmax of"); nothing otherwise or when none is asked. A noun that names
// the data ("these samples") passes unless `data_nouns_count`.
std::optional<std::vector<std::string>> name_words_asked(const CapabilityLexicon& lex, const AskedWords& question,
                                                         bool data_nouns_count = false) {
    const TermSet& name = lex.name_terms;
    std::vector<std::string> asked;
    for (const WordTerms& w : question.terms) {
        const std::string& t = w.term;
        if (is_stop_word(w.written) || is_stop_word(t) || is_ordinary_word(w.written)) continue;
        if (!data_nouns_count && is_data_set_noun(t)) continue;
        if (contains_family(name, t)) {
            asked.push_back(t);
            continue;
        }
        if (w.pieces.empty()) return std::nullopt;
        for (const WordTerms::Piece& piece : w.pieces) {
            if (is_stop_word(piece.term)) continue;
            if (!contains_family(name, piece.term)) return std::nullopt;
            asked.push_back(piece.term);
        }
    }
    if (asked.empty()) return std::nullopt;
    return asked;
}

// How the capability's name stands from the first word of the asked phrase on, the phrase inside
// it: its name or a keyword written whole (`any`), with the name's own signs (`signs`), the name
// itself with its signs (`name`).
struct NameFromPhrase {
    bool any = false;
    bool signs = false;
    bool name = false;
    // The name's words before its bracket written whole as the question's title, when they hold
    // no output's name ("best decision-tree split of X = ..."): they ask as the name does. Asked
    // with a question word ("what is the best regression-tree split") they ask for the split.
    bool titled = false;
    // A documented question's title written whole as the asked phrase ("SGD momentum step"): it
    // asks as the name does, though its words hold another output's ("momentum", "step").
    bool documented = false;
};

NameFromPhrase name_from_phrase(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                                const AskedWords& asked, const WordClaims& claims, std::span<const RunWord> words) {
    const PhraseWords& phrase = asked.phrase;
    NameFromPhrase found;
    if (phrase.phrase_words.empty()) return found;
    // A sign the name does not hold splits the run: "… linear regression: press" asks for the
    // PRESS after the name, not the name's "(PRESS)"; `every_sign` wants the name's own signs
    // written too ("… regression press" is no "(PRESS)" either).
    std::vector<std::string> signs;
    const std::vector<QuestionToken> name_tokens = tokenize_question(p.name);
    for (const QuestionToken& t : name_tokens)
        if (t.kind == TokenKind::Symbol) signs.push_back(t.text);
    // A name that ends in a sign ("(PRESS)") has it after its last word.
    const bool ends_in_sign = !name_tokens.empty() && name_tokens.back().kind == TokenKind::Symbol;
    auto from_phrase = [&](const std::vector<std::string>& name, bool is_name, bool title = false,
                           bool documented = false) {
        // The name is still written whole with a word that changes nothing put inside it.
        for (const WordRun& run : &name == &lex.name ? runs_passing_over(name, words) : phrase_runs(name, words)) {
            const std::size_t first = words[run.start].token, last = words[run.end - 1].token;
            // Words after the name say more than the name ("… split (Gini or entropy) impurity
            // decrease"): a stop word, a value or a value's label ends it ("…: actual y_true = …").
            std::size_t after = last + 1;
            while (after < tokens.size() && tokens[after].kind == TokenKind::Symbol && tokens[after].text != "=") ++after;
            const bool ends_there = after >= tokens.size() || tokens[after].kind != TokenKind::Word ||
                                    is_stop_word(tokens[after].lower) || claims.has(after, Claim::InputLabel) ||
                                    (after + 1 < tokens.size() && tokens[after + 1].text == "=");
            // Words that change nothing may open the asked phrase before the name ("needs mean ap").
            const bool opens = first >= phrase.first_at &&
                               std::all_of(tokens.begin() + std::ptrdiff_t(phrase.first_at), tokens.begin() + std::ptrdiff_t(first),
                                           [](const QuestionToken& t) { return t.kind == TokenKind::Word && changes_nothing(t.lower); });
            if (!opens || phrase.end_at > last + 1 || !ends_there) continue;
            if (title) {
                found.titled = found.titled || std::all_of(tokens.begin(), tokens.begin() + first, [](const QuestionToken& t) {
                    return t.kind == TokenKind::Word && has_class(t.lower, WordClass::Article);
                });
                continue;
            }
            std::vector<std::string> written;
            for (std::size_t t = first; t <= last && t < tokens.size(); ++t)
                if (tokens[t].kind == TokenKind::Symbol) written.push_back(tokens[t].text);
            const bool within = std::all_of(written.begin(), written.end(), [&](const std::string& w) {
                return std::find(signs.begin(), signs.end(), w) != signs.end();
            });
            if (documented) {
                found.documented = found.documented || written.empty();
                continue;
            }
            if (is_name && ends_in_sign && last + 1 < tokens.size() && tokens[last + 1].kind == TokenKind::Symbol)
                written.push_back(tokens[last + 1].text);
            const bool exact = is_name && written == signs;
            found.any = found.any || within;
            found.signs = found.signs || (is_name ? exact : within);
            found.name = found.name || exact;
        }
    };
    from_phrase(lex.name, true);
    for (const std::vector<std::string>& k : lex.keywords) from_phrase(k, k == lex.name);
    auto names_an_output = [&](const std::vector<std::string>& words) {
        return std::any_of(lex.outputs.begin(), lex.outputs.end(), [&](const OutputLexicon& o) {
            return std::any_of(o.names.begin(), o.names.end(), [&](const std::vector<std::string>& n) {
                return !n.empty() && std::search(words.begin(), words.end(), n.begin(), n.end()) != words.end();
            });
        });
    };
    // A documented question's title ("Gini split") names the capability as a keyword does; one
    // that only shortens the name ("k-means clustering") is read as the name's own words are.
    for (const std::vector<std::string>& title : lex.titles)
        if (names_by_title(lex, title) && !names_an_output(title)) {
            from_phrase(title, true);
            from_phrase(title, true, false, true);
        }
    const std::vector<std::string>& bare = lex.before_bracket;
    if (bare.size() >= 2 && !names_an_output(bare)) from_phrase(bare, false, true);
    return found;
}

// Whether the asked phrase stops at a sign inside the capability's name written whole from its
// first word.
bool phrase_cut_inside_name(const CapabilityLexicon& lex, std::span<const QuestionToken> tokens, const AskedWords& asked,
                            std::span<const RunWord> words) {
    const PhraseWords& phrase = asked.phrase;
    // Only a sign glued between two words cuts it so ("train/test"); "of" of "decomposition of
    // predictions" or the bracket of "metrics (MAE, …)" ends the asked words where the name does.
    const std::size_t at = phrase.end_at;
    if (at + 1 >= tokens.size() || tokens[at].kind != TokenKind::Symbol || tokens[at].after_space ||
        tokens[at + 1].after_space || tokens[at + 1].kind != TokenKind::Word)
        return false;
    // The name or a keyword ("train/test split").
    std::vector<WordRun> runs = phrase_runs(lex.name, words);
    for (const std::vector<std::string>& k : lex.keywords)
        for (const WordRun& run : phrase_runs(k, words)) runs.push_back(run);
    return std::any_of(runs.begin(), runs.end(), [&](const WordRun& run) {
        return words[run.start].token == phrase.first_at && phrase.end_at <= words[run.end - 1].token;
    });
}

// Whether the output holds the term: a word of the capability's name that the output holds only
// by a name not written whole ("leave-one-out" of "leave-one-out mse") names the capability.
bool holds_as_written(const CapabilityLexicon& lex, const OutputSpec& spec, const OutputLexicon& out, const std::string& t,
                      std::span<const RunWord> words) {
    if (!contains_family(out.chosen_by, t)) return false;
    if (!contains_family(lex.name_terms, t)) return true;
    TermSet own;
    for (std::string& term : add_text_terms(spec.meaning)) own.insert(std::move(term));
    for (std::string& piece : split_terms(unicode::lower(spec.symbol), '_')) own.insert(std::move(piece));
    if (contains_family(own, t)) return true;
    return std::any_of(spec.names.begin(), spec.names.end(), [&](const std::string& name) {
        const std::vector<std::string> terms = add_text_terms(name);
        return std::find(terms.begin(), terms.end(), t) != terms.end() && !phrase_runs(phrase_terms(name), words).empty();
    });
}

// Every asked word is the capability's name or one of its keywords: the output the name asks
// for, unless an asked word names another output and not that one. Only when the data says
// which output the name asks for.
std::optional<std::string> asked_by_name(const Procedure& p, const CapabilityLexicon& lex,
                                         const std::optional<std::vector<std::string>>& asked,
                                         const NameFromPhrase& written, std::span<const RunWord> words) {
    const std::span<const OutputLexicon> outs = lex.outputs;
    if (p.name_outputs.empty()) return std::nullopt;
    const auto named = std::find_if(p.outputs.begin(), p.outputs.end(),
                                    [&](const OutputSpec& o) { return o.symbol == p.name_outputs.front(); });
    if (named == p.outputs.end()) return std::nullopt;
    const auto chosen = static_cast<std::size_t>(named - p.outputs.begin());
    if (!asked) return std::nullopt;
    // The name written whole reads its own words: "leave-one-out" of "leave-one-out
    // cross-validation (PRESS)" names no second result there.
    if (written.signs) return named->symbol;
    for (const std::string& t : *asked)
        for (std::size_t o = 0; o < p.outputs.size(); ++o)
            if (o != chosen && holds_as_written(lex, p.outputs[o], outs[o], t, words) &&
                !holds_as_written(lex, *named, outs[chosen], t, words))
                return std::nullopt;
    return named->symbol;
}

// "before" or "after" written in the asked phrase, when only one of the two is: a stop word
// that still tells "the loss before the step" from the loss after it.
std::optional<std::string> time_word(std::span<const QuestionToken> tokens, const AskedWords& asked) {
    const AskedSpan span = asked.span;
    std::optional<std::string> found;
    for (std::size_t i = span.start; i < span.end; ++i) {
        if (tokens[i].kind != TokenKind::Word || !has_class(tokens[i].lower, WordClass::BeforeStep | WordClass::AfterStep)) continue;
        if (found && *found != tokens[i].lower) return std::nullopt;
        found = tokens[i].lower;
    }
    return found;
}

// "before" and "after" both written in the asked clause before the values ("the loss before then
// after one step"): two results asked.
bool before_and_after(std::span<const QuestionToken> tokens, const AskedWords& asked, std::size_t first_value) {
    bool before = false, after = false;
    for (std::size_t i = asked.span.start; i < std::min(asked.span.end, first_value); ++i) {
        before = before || has_class(tokens[i].lower, WordClass::BeforeStep);
        after = after || has_class(tokens[i].lower, WordClass::AfterStep);
    }
    return before && after;
}

bool explains(const TermSet& terms, const std::string& word) { return contains_family(terms, word); }

// Terms read as a phrase of consecutive words, spelt as phrase_runs matches them.
std::vector<std::string> words_as_phrase(const std::vector<std::string>& terms) {
    std::string text;
    for (const std::string& t : terms) text += t + " ";
    return phrase_terms(text);
}

// Whether the terms occur side by side, in order, among the name's terms (stop words dropped).
bool said_in_order(std::string_view name, const std::vector<std::string>& said) {
    std::vector<RunWord> words = run_words(tokenize_question(name));
    std::erase_if(words, [](const RunWord& w) { return is_stop_word(w.written) || is_stop_word(w.term); });
    return phrase_occurs(words_as_phrase(said), words);
}

// The asked words are the capability's name, and the words the chosen result leaves out are
// the primary result's: "normalised mutual information" names the normalised score, not the
// mutual information beside it; "RBF kernel matrix" still names the matrix. Hyphenated words
// ("multi-class") only qualify and tell nothing here.
bool asks_the_name_instead(const Procedure& p, const CapabilityLexicon& lex, const AskedWords& asked,
                           const TermSet& chosen, const TermSet& primary) {
    const TermSet& name = lex.name_words;
    bool beyond = false, explained = true;
    std::string initials;  // "adjusted mutual information": the primary "ami"
    std::vector<std::string> said;
    for (const WordTerms& w : asked.terms) {
        if (!w.pieces.empty()) continue;
        const std::string& t = w.term;
        if (is_stop_word(t)) continue;
        if (!name.contains(t)) {
            // "needs Mean average precision": a word that changes nothing asks nothing more.
            if (changes_nothing(w.written)) continue;
            return false;
        }
        said.push_back(t);
        initials += t.substr(0, 1);
        if (chosen.contains(t)) continue;
        explained = explained && explains(primary, t);
        beyond = true;
    }
    // The words must be said as the name says them, side by side: "sigmoid derivative" is not
    // "Sigmoid (logistic function) and its derivative".
    return beyond && (explained || unicode::lower(bare_name_output(p)) == initials) && said_in_order(p.name, said);
}

// The word asked right before the head word, left out by the chosen result while another result
// of the capability holds the same two words side by side: "split information" picks the
// information gain by its head word, though the gain ratio's "information gain / split
// information" says exactly that. No guess then. Only the neighbour counts: a word of the
// capability's name that some other meaning also happens to hold decides nothing.
bool leaves_out_a_rivals_word(std::span<const std::string> asked, const std::string& head, const Procedure& p,
                              std::span<const OutputLexicon> outs, std::size_t chosen) {
    const auto at = std::find(asked.rbegin(), asked.rend(), head);
    if (at == asked.rend() || std::next(at) == asked.rend()) return false;
    const std::string& before = *std::next(at);
    if (utf8_length(before) <= 2 || is_stop_word(before) || outs[chosen].chosen_by.contains(before)) return false;
    const std::vector<std::string> pair = words_as_phrase({before, head});
    for (std::size_t o = 0; o < p.outputs.size(); ++o)
        if (o != chosen && phrase_occurs(pair, run_words(tokenize_question(p.outputs[o].meaning)))) return true;
    return false;
}

// The names of the output (output_names) written as consecutive words in the marked tokens; a
// run inside a longer one of `within` (the capability's name written whole) is left out.
std::vector<std::vector<std::string>> names_written(const OutputLexicon& out, std::span<const RunWord> words,
                                                    const std::vector<bool>& marked,
                                                    std::span<const WordRun> within = {}) {
    std::vector<std::vector<std::string>> found;
    for (const std::vector<std::string>& name : out.names) {
        const std::vector<WordRun> runs = phrase_runs(name, words);
        if (std::any_of(runs.begin(), runs.end(), [&](const WordRun& run) {
                const bool inside = std::any_of(within.begin(), within.end(), [&](const WordRun& longer) {
                    return longer.start <= run.start && run.end <= longer.end &&
                           longer.end - longer.start > run.end - run.start;
                });
                return !inside && std::all_of(words.begin() + run.start, words.begin() + run.end,
                                              [&](const RunWord& w) { return marked[w.token]; });
            }))
            found.push_back(name);
    }
    return found;
}

// The number of words of the longest name of the output written in the marked tokens, 0 for
// none: "mutual information" names I, not the adjusted mutual information, and "log loss in
// bits" names more than "log loss".
std::size_t named_length(const OutputLexicon& out, std::span<const RunWord> words, const std::vector<bool>& marked,
                         std::span<const WordRun> within = {}) {
    std::size_t longest = 0;
    for (const std::vector<std::string>& name : names_written(out, words, marked, within))
        longest = std::max(longest, name.size());
    return longest;
}

// The runs that write the capability's name (its longest leading run of two words or more) or
// a keyword whole.
std::vector<WordRun> capability_name_runs(const CapabilityLexicon& lex, std::span<const RunWord> words) {
    std::vector<WordRun> runs;
    std::vector<std::string> name = lex.name;
    for (; name.size() >= 2 && !phrase_occurs(name, words); name.pop_back()) {}
    if (name.size() >= 2) runs = phrase_runs(name, words);
    for (const std::vector<std::string>& k : lex.keywords)
        if (k.size() >= 2)
            for (const WordRun& run : phrase_runs(k, words)) runs.push_back(run);
    return runs;
}

// Without a head word every term of the asked range votes for the outputs that hold it.
std::optional<std::string> by_range_terms(const Procedure& p, std::span<const OutputLexicon> outs,
                                          std::span<const QuestionToken> tokens, const AskedWords& asked,
                                          const WordClaims& claims, std::span<const RunWord> words) {
    const AskedSpan span = asked.span;
    TermSet range;
    std::vector<bool> in_range(tokens.size(), false);
    for (std::size_t i = span.start; i < span.end; ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        // A word an input's binding claimed ("x" of "x = [...]") names that input, not the result.
        if (claims.has(i, Claim::InputLabel)) continue;
        in_range[i] = true;
        std::string t = word_terms(tokens[i].lower).term;
        if (!is_stop_word(t) && !is_data_set_noun(t)) range.insert(std::move(t));
    }
    std::vector<std::pair<std::size_t, std::size_t>> counts;  // (count, output)
    for (std::size_t o = 0; o < p.outputs.size(); ++o) counts.emplace_back(shared_term_count(range, outs[o].chosen_by), o);
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (counts.empty() || counts[0].first == 0) return std::nullopt;
    if (counts.size() == 1 || counts[0].first > counts[1].first) return p.outputs[counts[0].second].symbol;
    // Equal counts: the one of them whose whole name the words say ("H y" is H_y, not H_x_given_y).
    std::optional<std::size_t> whole;
    for (std::size_t c = 0; c < counts.size() && counts[c].first == counts[0].first; ++c) {
        if (named_length(outs[counts[c].second], words, in_range) == 0) continue;
        if (whole) return std::nullopt;
        whole = counts[c].second;
    }
    if (whole) return p.outputs[*whole].symbol;
    return std::nullopt;
}

// The asked head is the last word of the phrase and the label of the input written after it
// ("one hot categories = [...]"): it names that input, not the result.
bool head_is_a_label(std::span<const QuestionToken> tokens, const AskedWords& asked, const WordClaims& claims,
                     const std::string& head) {
    const PhraseWords& phrase = asked.phrase;
    if (phrase.phrase_words.empty() || phrase.end_at >= tokens.size() || tokens[phrase.end_at].text != "=") return false;
    const std::size_t last = phrase.end_at - 1;
    return tokens[last].kind == TokenKind::Word && claims.has(last, Claim::InputLabel) &&
           word_terms(tokens[last].lower).term == head;
}

// The tokens of the asked span's words before its first value ("the parameters per layer", "the
// silhouette of each sample for the points), less the words right before the value that an
// input's binding claimed ("layer sizes [784, 128, 10]" describes the data).
std::vector<std::size_t> tokens_before_values(std::span<const QuestionToken> tokens, const AskedWords& asked,
                                              const WordClaims& claims) {
    const AskedSpan span = asked.span;
    std::vector<std::size_t> at;
    std::size_t i = span.start;
    for (; i < span.end && tokens[i].kind == TokenKind::Word; ++i) at.push_back(i);
    if (i < span.end)
        while (!at.empty() && claims.has(at.back(), Claim::InputLabel)) at.pop_back();
    return at;
}

// The terms of those words, stop words left out.
std::vector<std::string> words_before_values(std::span<const QuestionToken> tokens, const AskedWords& asked,
                                             const WordClaims& claims) {
    std::vector<std::string> terms;
    for (std::size_t i : tokens_before_values(tokens, asked, claims))
        if (std::string t = word_terms(tokens[i].lower).term; !is_stop_word(t)) terms.push_back(std::move(t));
    return terms;
}

// Whether the asked span joins several results before its first value ("the distances and
// cosine similarity", "precision, recall").
bool asks_several(std::span<const QuestionToken> tokens, const AskedWords& asked) {
    const AskedSpan span = asked.span;
    for (std::size_t i = span.start; i < span.end; ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::Word && has_class(t.lower, WordClass::ListJoiner)) return true;
        if (t.kind == TokenKind::Symbol && (symbol_has(t.text, SymbolUse::SeparatesItems) || t.text == "&")) return true;
        if (t.kind != TokenKind::Word && t.kind != TokenKind::Symbol) break;
    }
    return false;
}

// Whether a word said before the values belongs to another of the tied outputs and not to the
// chosen one: "per layer" is not the total, "the last merge" not every merge.
bool other_tied_output_said(std::span<const QuestionToken> tokens, const AskedWords& asked, const WordClaims& claims,
                            std::span<const OutputLexicon> outs, const std::vector<std::size_t>& tied,
                            std::size_t chosen) {
    for (const std::string& t : words_before_values(tokens, asked, claims)) {
        if (contains_family(outs[chosen].chosen_by, t)) continue;
        for (std::size_t o : tied)
            if (o != chosen && contains_family(outs[o].chosen_by, t)) return true;
    }
    return false;
}

// The tokens that may name the asked result: the asked phrase, and the words before the values.
std::vector<bool> said_tokens(std::span<const QuestionToken> tokens, const AskedWords& asked, const WordClaims& claims) {
    std::vector<bool> said(tokens.size(), false);
    for (std::size_t i : tokens_before_values(tokens, asked, claims)) said[i] = true;
    if (const PhraseWords phrase = asked.phrase; !phrase.phrase_words.empty())
        std::fill(said.begin() + phrase.first_at, said.begin() + phrase.end_at, true);
    return said;
}

// Whether the question names another output, by a longer name than any it says of this one:
// the bare name's output is then no answer ("silhouette values" are the samples').
// A name inside the capability's own name written whole (`name_runs`) is read by that name
// ("gradient" of "cross-entropy with logits and its gradient").
bool other_named_as_well(const CapabilityLexicon& lex, std::span<const RunWord> words, const std::vector<bool>& said,
                         std::span<const WordRun> name_runs, std::size_t chosen) {
    const std::span<const OutputLexicon> outs = lex.outputs;
    const std::size_t own = named_length(outs[chosen], words, said);
    for (std::size_t o = 0; o < outs.size(); ++o)
        if (o != chosen && named_length(outs[o], words, said, name_runs) > own) return true;
    return false;
}

}  // namespace

std::vector<std::size_t> head_outputs(std::span<const OutputLexicon> outputs, std::string_view noun) {
    std::vector<std::size_t> found;
    for (std::size_t o = 0; o < outputs.size(); ++o)
        if (std::find(outputs[o].heads.begin(), outputs[o].heads.end(), noun) != outputs[o].heads.end()) found.push_back(o);
    return found;
}

namespace {

struct NamedRun {
    WordRun run;
    std::size_t output = 0;
};

// The runs of one reading's question that name the capability or its results, found once and
// read by every rule that decides the asked output.
struct NameRunsRead {
    std::vector<RunWord> words;      // the question's words as terms
    std::vector<WordRun> capability;  // the name's longest leading run, or a keyword, written whole
    std::vector<bool> said;          // the tokens that may name the asked result
    std::vector<NamedRun> outputs;   // the runs naming an output, none inside a longer one
    NameFromPhrase from_phrase;      // how the name stands in the asked phrase
    std::optional<std::vector<std::string>> name_asked;  // the asked words, all of the name's
};

// The output the asked phrase asks for, by its words; `headline` tells when it is the output
// the capability's name asks for, taken because no word named another; `whole` when the name
// is written whole and the data names no output for it.
std::optional<std::string> asked_in_phrase(const Procedure& p, const CapabilityLexicon& lex,
                                           std::span<const QuestionToken> tokens, const AskedWords& question,
                                           const WordClaims& claims, const NameRunsRead& read, bool& headline,
                                           bool& whole) {
    const std::vector<std::string> asked = asked_terms(question);
    const std::span<const OutputLexicon> outs = lex.outputs;

    // The name asked whole, its joiner cutting the asked phrase short ("Hinge and squared hinge
    // loss: ..."), asks for its bare output, though it holds other outputs' words.
    const PhraseWords& phrase = question.phrase;
    if (!p.name_outputs.empty() && !phrase.phrase_words.empty()) {
        const std::vector<RunWord>& words = read.words;
        for (const WordRun& run : phrase_runs(lex.name, words))
            if (words[run.start].token == phrase.first_at && phrase.end_at <= words[run.end - 1].token &&
                (has_class(tokens[phrase.end_at].lower, WordClass::ListJoiner) ||
                 symbol_has(tokens[phrase.end_at].text, SymbolUse::SeparatesItems))) {
                headline = true;
                return bare_name_output(p);
            }
    }
    // The asked phrase inside the capability's name written whole, its signs with it: the output
    // the name asks for, though another output's name holds more of its words ("mean squared
    // logarithmic error" beside the root one's "root mean squared logarithmic error").
    const bool name_asked = read.name_asked.has_value();
    // Without an output for the name in the data, the name asks for the whole result or the
    // primary output, never another.
    whole = name_asked && p.name_outputs.empty() && (read.from_phrase.name || read.from_phrase.titled);
    if (name_asked && read.from_phrase.signs) {
        // Unless the asked head word belongs to another output and not to that one ("attention"
        // of "Scaled dot-product attention" is its weights').
        const std::optional<std::string>& asked_head = question.head;
        bool head_elsewhere = false;
        for (std::size_t o = 0; o < p.outputs.size() && asked_head; ++o) {
            const bool has = contains_family(outs[o].chosen_by, *asked_head);
            if (p.outputs[o].symbol == bare_name_output(p) && has) {
                head_elsewhere = false;
                break;
            }
            head_elsewhere = head_elsewhere || has;
        }
        // The whole name or a keyword asks for that output whatever its head word holds
        // ("scaled dot-product attention" and its keyword "attention" are its output).
        if (!p.name_outputs.empty() && (!head_elsewhere || read.from_phrase.any)) {
            headline = true;
            return bare_name_output(p);
        }
        // Cut short inside the name by its own sign ("train/test split sizes"): the output the
        // name asks for, as the name written without the sign does.
        if (phrase_cut_inside_name(lex, tokens, question, read.words)) {
            headline = true;
            return bare_name_output(p);
        }
    }
    const std::optional<std::string>& head = question.head;
    if (!head || head_is_a_label(tokens, question, claims, *head))
        return by_range_terms(p, outs, tokens, question, claims, read.words);

    std::vector<std::size_t> candidates = head_outputs(outs, *head);
    // A word that changes nothing heads a candidate only where a name of it ends in the word
    // ("negative predictive value"): then it is no word to choose by.
    const bool named_head = !candidates.empty() && changes_nothing(*head);
    if (candidates.empty())
        for (std::size_t o = 0; o < p.outputs.size(); ++o) candidates.push_back(o);
    std::optional<std::size_t> best;
    std::size_t best_count = 0;
    bool tie = false, counted = false;
    std::vector<std::size_t> tied;
    const std::optional<std::string> when = time_word(tokens, question);
    for (std::size_t o : candidates) {
        if (!named_head && !contains_family(outs[o].chosen_by, *head)) continue;
        auto count = static_cast<std::size_t>(std::count_if(
            asked.begin(), asked.end(), [&](const std::string& t) { return contains_family(outs[o].chosen_by, t); }));
        if (when && outs[o].chosen_by.contains(*when)) ++count;
        if (!counted || count > best_count) best = o, best_count = count, tie = false, tied = {o};
        else if (count == best_count) tie = true, tied.push_back(o);
        counted = true;
    }
    if (counted && !tie) {
        for (std::size_t o = 0; o < p.outputs.size(); ++o)
            if (p.outputs[o].symbol == bare_name_output(p) && o != *best &&
                asks_the_name_instead(p, lex, question, outs[*best].chosen_by, outs[o].chosen_by))
                return p.outputs[o].symbol;
        if (leaves_out_a_rivals_word(asked, *head, p, outs, *best)) return std::nullopt;
    }
    // A documented title asks as the name does, whatever output its head word is in.
    if (counted && !tie && read.from_phrase.documented && !p.name_outputs.empty()) {
        headline = true;
        return bare_name_output(p);
    }
    if (counted && !tie) return p.outputs[*best].symbol;
    // Several outputs hold the asked words: the bare name's output, unless the question says
    // a word of another of them.
    const std::optional<std::string> by_name = asked_by_name(p, lex, read.name_asked, read.from_phrase, read.words);
    if (by_name && counted) {
        for (std::size_t o : tied)
            if (p.outputs[o].symbol == *by_name && !other_tied_output_said(tokens, question, claims, outs, tied, o) &&
                !other_named_as_well(lex, read.words, read.said, read.capability, o)) {
                headline = true;
                return by_name;
            }
    }
    if (counted && !asks_several(tokens, question)) {
        // Or the one tied output that the words before the values name whole ("log loss in bits"),
        // not inside the capability's longer name written whole: "k-means clustering from given
        // initial centroids" asks for no centroids.
        const std::vector<RunWord>& words = read.words;
        const std::vector<bool>& said = read.said;
        const std::vector<WordRun>& name_runs = read.capability;
        std::optional<std::size_t> said_whole;
        std::size_t longest = 0;
        bool even = false;
        for (std::size_t o : tied) {
            const std::size_t n = named_length(outs[o], words, said, name_runs);
            if (n > longest) said_whole = o, longest = n, even = false;
            else if (n > 0 && n == longest) even = true;
        }
        if (even) return std::nullopt;
        if (said_whole && !other_tied_output_said(tokens, question, claims, outs, tied, *said_whole))
            return p.outputs[*said_whole].symbol;
    }
    if (counted) return std::nullopt;
    if (by_name) {
        // The asked head word names other outputs and not this one ("silhouette values").
        const std::vector<std::size_t> head_named = head_outputs(outs, *head);
        for (std::size_t o = 0; o < p.outputs.size(); ++o) {
            if (p.outputs[o].symbol != *by_name) continue;
            if (other_named_as_well(lex, read.words, read.said, read.capability, o)) return std::nullopt;
            if (!head_named.empty() && std::find(head_named.begin(), head_named.end(), o) == head_named.end())
                return std::nullopt;
        }
        headline = true;
        return by_name;
    }
    headline = true;
    return named_by_capability(p, asked.back());
}

// The runs of the question's words that write an output's name, without those inside a longer
// run: "log loss in bits" holds "log loss".
std::vector<NamedRun> named_runs(const CapabilityLexicon& lex, std::span<const RunWord> words, const WordClaims& claims) {
    // An input's label, the capability's name or a keyword written whole (it names the bare
    // name's output, not the outputs whose names it holds: "of categories" in "... one-hot
    // encoding of categories"), a choice with its noun: none names a result.
    auto taken = [&](const RunWord& w) {
        return claims.has(w.token, Claim::InputLabel) || claims.has(w.token, Claim::CapabilityName) ||
               claims.has(w.token, Claim::Choice);
    };
    std::vector<NamedRun> runs;
    for (std::size_t o = 0; o < lex.outputs.size(); ++o)
        for (const std::vector<std::string>& name : lex.outputs[o].names)
            for (const WordRun& run : phrase_runs(name, words)) {
                if (std::none_of(words.begin() + run.start, words.begin() + run.end, taken)) runs.push_back({run, o});
            }
    std::vector<NamedRun> kept;
    for (const NamedRun& r : runs) {
        const bool inside = std::any_of(runs.begin(), runs.end(), [&](const NamedRun& longer) {
            return longer.run.start <= r.run.start && r.run.end <= longer.run.end &&
                   longer.run.end - longer.run.start > r.run.end - r.run.start;
        });
        if (!inside) kept.push_back(r);
    }
    return kept;
}

struct JoinedPhrase {
    std::optional<std::string> target;
};

// An asked phrase joined by "and" to the words after it names neither part ("label and one-hot
// encoding" is no result): only a result named after the second part's name is the target
// ("label and one-hot encoding counts"); else nothing. No answer when the phrase joins nothing.
std::optional<JoinedPhrase> joined_phrase(const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                                          const NameRunsRead& read, const WordClaims& claims,
                                          const PhraseWords& phrase) {
    const std::vector<RunWord>& words = read.words;
    if (phrase.phrase_words.empty() || phrase.end_at + 1 >= tokens.size()) return std::nullopt;
    // A first part that names a result whole is a list of results, read as before ("precision
    // and recall"); one that names none joins two names ("label and one-hot encoding").
    for (std::size_t t = phrase.first_at; t < phrase.end_at; ++t)
        if (claims.has(t, Claim::OutputName)) return std::nullopt;
    const QuestionToken& joiner = tokens[phrase.end_at];
    // An "and" inside the capability's name written whole joins nothing.
    if (joiner.kind != TokenKind::Word || !has_class(joiner.lower, WordClass::ListJoiner) ||
        tokens[phrase.end_at + 1].kind != TokenKind::Word ||
        claims.has(phrase.end_at, Claim::CapabilityName))
        return std::nullopt;
    // The second part: the words after "and" up to a value, a sign or a word that ends a phrase.
    std::size_t end = phrase.end_at + 1;
    while (end < tokens.size() && tokens[end].kind == TokenKind::Word && !claims.bound(end) &&
           (end == phrase.end_at + 1 || !has_class(tokens[end].lower, WordClass::PhraseEnd)))
        ++end;
    // The second part names the capability or a result, and a result's name follows that name.
    std::size_t named_until = phrase.end_at + 1;
    bool names_something = false;
    for (std::size_t t = phrase.end_at + 1; t < end; ++t)
        if (claims.has(t, Claim::CapabilityName) || claims.has(t, Claim::OutputName)) {
            names_something = true;
            named_until = t + 1;
            if (!claims.has(t, Claim::CapabilityName)) break;
        }
    if (!names_something) return std::nullopt;
    std::optional<std::string> target;
    for (const NamedRun& r : read.outputs) {
        const std::size_t first = words[r.run.start].token, last = words[r.run.end - 1].token;
        if (first < named_until || last >= end || claims.has(first, Claim::CapabilityName)) continue;
        if (target && *target != lex.outputs[r.output].symbol) return JoinedPhrase{};
        target = lex.outputs[r.output].symbol;
    }
    return JoinedPhrase{target};
}

// A word of the asked phrase or after the values that is in another output's symbol or names
// and not in the chosen one's: the headline output is then no answer ("What training mse does
// ridge regression give"). Words of the capability's name or keywords, function words and words
// a binding used say nothing here.
bool another_output_said(const CapabilityLexicon& lex, const std::string& chosen, std::span<const RunWord> words,
                         const WordClaims& claims, const PhraseWords& phrase, std::size_t first_value,
                         const std::vector<bool>& modifiers) {
    TermSet own, name;
    for (const OutputLexicon& out : lex.outputs)
        if (out.symbol == chosen) own = out.terms;
    for (const std::string& t : lex.name) name.insert(t);
    for (const std::vector<std::string>& k : lex.keywords)
        for (const std::string& t : k) name.insert(t);
    auto in_phrase = [&](std::size_t token) {
        if (!phrase.phrase_words.empty() && token >= phrase.first_at && token < phrase.end_at) return true;
        return std::find(phrase.complement_at.begin(), phrase.complement_at.end(), token) != phrase.complement_at.end();
    };
    for (const RunWord& w : words) {
        if ((!in_phrase(w.token) && w.token <= first_value) || modifiers[w.token]) continue;
        if (is_stop_word(w.written) || is_stop_word(w.term) || name.contains(w.term) || contains_family(own, w.term))
            continue;
        if (claims.bound(w.token) || claims.has(w.token, Claim::CapabilityName)) continue;
        for (const OutputLexicon& out : lex.outputs)
            if (out.symbol != chosen && out.terms.contains(w.term)) return true;
    }
    return false;
}

// The capability's name written whole and right after it, before any value, an output's name
// ("… regression (PRESS) loo mse for X = …"): that output, the one the name is followed by. A
// word of the names of the output the name asks for, alone there, is that output's qualified by
// the name ("… regression (PRESS) mse for X = …").
std::optional<std::string> named_right_after_name(const Procedure& p, const CapabilityLexicon& lex,
                                                  std::span<const QuestionToken> tokens, std::span<const RunWord> words,
                                                  const WordClaims& claims) {
    std::optional<std::string> found;
    for (const WordRun& name : phrase_runs(lex.name, words)) {
        std::size_t t = words[name.end - 1].token + 1;
        if (t < tokens.size() && tokens[t].text == ")") ++t;
        if (!p.name_outputs.empty() && t + 1 < tokens.size() && tokens[t].kind == TokenKind::Word &&
            (tokens[t + 1].kind != TokenKind::Word || is_stop_word(tokens[t + 1].lower)) && !claims.bound(t))
            for (const OutputLexicon& out : lex.outputs)
                if (out.symbol == p.name_outputs.front() &&
                    std::any_of(out.given.begin(), out.given.end(), [&](const std::vector<std::string>& n) {
                        return n.size() > 1 && std::find(n.begin(), n.end(), word_terms(tokens[t].lower).term) != n.end();
                    })) {
                    if (found && *found != out.symbol) return std::nullopt;
                    found = out.symbol;
                }
        for (std::size_t o = 0; o < lex.outputs.size(); ++o)
            for (const std::vector<std::string>& out_name : lex.outputs[o].names)
                for (const WordRun& run : phrase_runs(out_name, words)) {
                    const std::size_t last = words[run.end - 1].token;
                    const bool ends = last + 1 >= tokens.size() || tokens[last + 1].kind != TokenKind::Word ||
                                      is_stop_word(tokens[last + 1].lower);
                    // An input's label before its value is that input's ("… of categories
                    // categories = red, …").
                    const bool label = claims.has(last, Claim::InputLabel) && last + 1 < tokens.size() &&
                                       (tokens[last + 1].text == "=" || tokens[last + 1].text == ":");
                    if (words[run.start].token != t || !ends || label) continue;
                    if (found && *found != lex.outputs[o].symbol) return std::nullopt;
                    found = lex.outputs[o].symbol;
                }
    }
    return found;
}

NameRunsRead read_name_runs(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                            const AskedWords& asked, const WordClaims& claims) {
    NameRunsRead read;
    read.words = run_words(tokens);
    read.capability = capability_name_runs(lex, read.words);
    read.said = said_tokens(tokens, asked, claims);
    read.outputs = named_runs(lex, read.words, claims);
    read.from_phrase = name_from_phrase(p, lex, tokens, asked, claims, read.words);
    read.name_asked = name_words_asked(lex, asked);
    return read;
}

// A keyword that opens with its asking verb ("predict the value"), written whole right before
// the asked phrase or around its start: it asks as the name does, though the verb opened the phrase.
bool verb_keyword_written(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                          std::span<const RunWord> words, const PhraseWords& phrase) {
    if (p.name_outputs.empty()) return false;
    for (const std::vector<std::string>& k : lex.keywords) {
        if (k.size() < 2) continue;
        for (const WordRun& run : phrase_runs(k, words)) {
            const std::size_t first = words[run.start].token, last = words[run.end - 1].token;
            if (!has_class(tokens[first].lower, WordClass::AskingVerb)) continue;
            if (phrase.phrase_words.empty() || (phrase.first_at > first && phrase.first_at <= last + 2)) return true;
        }
        // Its verb alone right before where the point is given ("… predict at the point x = …"):
        // the words after it say where, not what.
        if (!has_class(k.front(), WordClass::AskingVerb) || phrase.phrase_words.empty() || phrase.first_at == 0) continue;
        const std::size_t verb = phrase.first_at - 1;
        if (tokens[verb].kind == TokenKind::Word && word_terms(tokens[verb].lower).term == k.front() &&
            has_class(tokens[phrase.first_at].lower, WordClass::PointLead))
            return true;
    }
    return false;
}

// The output asked for, from the reading's name runs.
std::optional<std::string> target_of(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                                     const AskedWords& asked, const WordClaims& claims, const NameRunsRead& read) {
    const std::vector<RunWord>& words = read.words;
    if (std::optional<std::string> after_name = named_right_after_name(p, lex, tokens, words, claims)) return after_name;
    bool headline = false;
    bool whole = false;
    std::optional<std::string> in_phrase = asked_in_phrase(p, lex, tokens, asked, claims, read, headline, whole);
    // The name written whole, its data naming no output for it, asks for the whole result or its
    // primary output, never another ("ROC curve points" is the area, not the thresholds).
    if (whole && in_phrase) in_phrase = p.primary;
    // A result named after the values ("...: the medians?") is the target when the asked phrase
    // names none; two results named apart leave the question unread.
    const std::size_t first_value = first_value_at(tokens);
    if (before_and_after(tokens, asked, first_value)) return std::nullopt;
    const PhraseWords& phrase = asked.phrase;
    if (const std::optional<JoinedPhrase> joined = joined_phrase(lex, tokens, read, claims, phrase)) return joined->target;
    // A result added after the values ("…, with standard deviations") says no other result.
    std::vector<bool> modifiers(tokens.size(), false);
    for (const NamedRun& r : read.outputs)
        if (joined_after_values(tokens, words[r.run.start].token) == AfterValues::Modifier)
            for (std::size_t w = r.run.start; w < r.run.end; ++w) modifiers[words[w].token] = true;
    if (headline && in_phrase && another_output_said(lex, *in_phrase, words, claims, phrase, first_value, modifiers))
        in_phrase.reset();
    const std::vector<bool> naming = claims.mask(Claim::InputLabel);
    TermSet in_asked, after;
    std::vector<std::pair<std::string, AfterValues>> joined_after;
    for (const NamedRun& r : read.outputs) {
        const std::size_t at = words[r.run.start].token;
        const bool in_phrase_words = !phrase.phrase_words.empty() && at >= phrase.first_at && at < phrase.end_at;
        if (in_phrase_words) in_asked.insert(p.outputs[r.output].symbol);
        else if (at > first_value) joined_after.emplace_back(p.outputs[r.output].symbol, joined_after_values(tokens, at));
    }
    // What the words before the values ask stands: a result named after them behind "with",
    // "including" or "plus" is a modifier, one behind "without", "and" or "then" a second result.
    const bool asked_before = in_phrase.has_value() || !in_asked.empty();
    for (const auto& [symbol, joined] : joined_after) {
        if (!asked_before || joined == AfterValues::Own) after.insert(symbol);
        else if (joined != AfterValues::Modifier && symbol != in_phrase) return std::nullopt;
    }
    // The asked phrase names one output whole and the reading of its words found another one.
    if (in_asked.size() == 1 && in_phrase && !in_asked.contains(*in_phrase)) return std::nullopt;
    // An asked phrase of input names only ("categories = ...") asks for nothing by its words.
    const bool phrase_names_inputs = !phrase.phrase_words.empty() &&
        std::all_of(tokens.begin() + phrase.first_at, tokens.begin() + phrase.end_at,
                    [&](const QuestionToken& t) { return naming[&t - tokens.data()]; });
    if (after.empty()) {
        if ((!in_phrase || phrase_names_inputs) && verb_keyword_written(p, lex, tokens, words, phrase))
            return bare_name_output(p);
        return phrase_names_inputs ? std::nullopt : in_phrase;
    }
    if (in_asked.empty()) return after.size() == 1 ? std::optional<std::string>(*after.begin()) : std::nullopt;
    if (in_phrase && after.size() == 1 && *after.begin() == *in_phrase && in_asked.contains(*in_phrase)) return in_phrase;
    return std::nullopt;
}

// The function's name, its two one-word arguments and their join written from the bracket at
// `open` ("KL(q‖p)", "KL(q || p)", "H(p, q)", "H(Y | X)"); the token after the closing bracket.
std::optional<std::pair<WrittenArguments, std::size_t>> arguments_at(std::span<const QuestionToken> tk, std::size_t open) {
    if (open == 0 || open + 4 >= tk.size() || tk[open].text != "(" || tk[open - 1].kind != TokenKind::Word ||
        tk[open + 1].kind != TokenKind::Word)
        return std::nullopt;
    std::size_t at = open + 2;
    // The signs between them: one comma, one bar, or a bar written twice or double.
    std::size_t commas = 0, bars = 0, others = 0;
    for (; at < tk.size() && tk[at].kind == TokenKind::Symbol && tk[at].text != ")"; ++at) {
        const std::string& sign = tk[at].text;
        if (symbol_has(sign, SymbolUse::SeparatesItems)) ++commas;
        else if (symbol_has(sign, SymbolUse::ArgumentBar)) bars += symbol_has(sign, SymbolUse::DoubleBar) ? 2 : 1;
        else ++others;
    }
    if (at + 1 >= tk.size() || tk[at].kind != TokenKind::Word || tk[at + 1].text != ")") return std::nullopt;
    WrittenArguments args{tk[open - 1].text, tk[open + 1].text, tk[at].text, ArgumentJoin::Comma};
    if (others > 0 || (commas > 0) == (bars > 0) || commas > 1 || bars > 2) return std::nullopt;
    if (bars == 1) args.join = ArgumentJoin::Bar;
    else if (bars == 2) args.join = ArgumentJoin::DoubleBar;
    return std::pair{std::move(args), at + 2};
}

// Two one-word arguments joined by a double bar with no function's bracket ("KL divergence
// p||q"): the order a divergence takes them in; one bar alone may be a norm. The token after the
// second argument.
std::optional<std::pair<WrittenArguments, std::size_t>> bare_double_bar_at(std::span<const QuestionToken> tk, std::size_t first) {
    if (tk[first].kind != TokenKind::Word || (first > 0 && tk[first - 1].kind == TokenKind::Symbol && tk[first - 1].text == "("))
        return std::nullopt;
    std::size_t at = first + 1, bars = 0;
    for (; at < tk.size() && tk[at].kind == TokenKind::Symbol && symbol_has(tk[at].text, SymbolUse::ArgumentBar); ++at)
        bars += symbol_has(tk[at].text, SymbolUse::DoubleBar) ? 2 : 1;
    if (bars != 2 || at >= tk.size() || tk[at].kind != TokenKind::Word) return std::nullopt;
    if (at + 1 < tk.size() && tk[at + 1].kind == TokenKind::Symbol && (tk[at + 1].text == ")" || symbol_has(tk[at + 1].text, SymbolUse::ArgumentBar)))
        return std::nullopt;
    return std::pair{WrittenArguments{{}, tk[first].text, tk[at].text, ArgumentJoin::DoubleBar}, at + 1};
}

struct DirectionWritten {
    std::size_t output = 0;
    std::size_t first = 0, end = 0;  // its tokens
};

// The output whose two arguments the question writes in their order ("KL(q‖p)", "of q from p",
// "X given Y"). Nothing when none is written, or when what is written fits two outputs.
std::optional<DirectionWritten> direction_written(const Procedure& p, std::span<const QuestionToken> tk) {
    std::optional<DirectionWritten> found;
    for (std::size_t o = 0; o < p.outputs.size(); ++o) {
        const std::optional<WrittenArguments> meant = meaning_arguments(p.outputs[o].meaning);
        if (!meant) continue;
        for (const DirectionWords& said : direction_words(tk)) {
            if (!direction_fits(*meant, said)) continue;
            if (found && found->output != o) return std::nullopt;
            found = DirectionWritten{o, said.first, said.end};
        }
    }
    return found;
}

}  // namespace

std::optional<std::string> asked_output(const Procedure& p, std::span<const QuestionToken> tokens) {
    const CapabilityLexicon lex = capability_lexicon(p);
    return asked_result(p, lex, tokens, read_asked_words(tokens), claim_named_words(lex, p, tokens)).target;
}

// The asked output has one home: the steps below decide it, from the words at binding and from
// what the final check finds of the results named once the claims are whole; the other passes
// only read the verdict (`take_asked_result` gives it to the reading).

// Step 1, the words: what the runs naming the capability or its results ask for.
AskedResult asked_result(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                         const AskedWords& asked, const WordClaims& claims) {
    AskedResult result;
    if (p.outputs.empty()) return result;
    const NameRunsRead read = read_name_runs(p, lex, tokens, asked, claims);
    result.target = target_of(p, lex, tokens, asked, claims, read);
    // Written direction words choose among the outputs that take the same two arguments in
    // either order ("the KL divergence of q from p" is KL(q‖p), not the name's KL(p‖q)), and
    // finish a result's name they continue ("entropy of X" of "entropy of X given Y").
    if (const std::optional<DirectionWritten> dir = direction_written(p, tokens)) {
        const OutputSpec& chosen = p.outputs[dir->output];
        const auto now = std::find_if(p.outputs.begin(), p.outputs.end(),
                                      [&](const OutputSpec& o) { return result.target && o.symbol == *result.target; });
        const std::optional<WrittenArguments> meant = meaning_arguments(chosen.meaning);
        const std::optional<WrittenArguments> asked_now =
            now != p.outputs.end() ? meaning_arguments(now->meaning) : std::nullopt;
        const bool continued = std::any_of(read.outputs.begin(), read.outputs.end(), [&](const NamedRun& r) {
            const std::size_t first = read.words[r.run.start].token, last = read.words[r.run.end - 1].token;
            return lex.outputs[r.output].symbol == result.target && first < dir->end && dir->first <= last;
        });
        if (!result.target || (asked_now && same_function(*asked_now, *meant)) || continued) result.target = chosen.symbol;
    }
    for (const OutputLexicon& out : lex.outputs)
        if (result.target && out.symbol == *result.target) result.target_said = names_written(out, read.words, read.said);
    // Only the name's words, and the name or a keyword written whole from the asked phrase on:
    // "the samples to predict for …" asks for an input, "class counts = …" writes a piece of
    // the name as a label.
    result.whole_result = !result.target && p.name_outputs.empty() && p.outputs.size() >= 2 &&
                          name_words_asked(lex, asked, true) && read.from_phrase.any;
    return result;
}

// Step 2, at binding: a result this capability reports by the way, asked by a name another
// capability gives as its own, is not asked of this one; the reading then gains nothing by the
// name it gave away.
AskedResult asked_result(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                         const AskedWords& asked, const WordClaims& claims, const ElsewhereTest& named_elsewhere) {
    AskedResult result = asked_result(p, lex, tokens, asked, claims);
    if (!result.target) return result;
    for (const OutputSpec& out : p.outputs)
        if (out.symbol == *result.target)
            if (std::optional<std::string> elsewhere = named_elsewhere(out, result)) {
                result.target.reset();
                result.refusal = std::move(elsewhere);
            }
    return result;
}

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

bool renamed_by_direction(const Procedure& p, std::span<const QuestionToken> tokens, const std::optional<std::string>& target,
                          std::size_t output, std::size_t first, std::size_t last) {
    if (!target || p.outputs[output].symbol == *target) return false;
    const auto answered = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const OutputSpec& o) { return o.symbol == *target; });
    const auto meant = answered != p.outputs.end() ? meaning_arguments(answered->meaning) : std::nullopt;
    if (!meant) return false;
    const auto other = meaning_arguments(p.outputs[output].meaning);
    const bool same = other && same_function(*other, *meant);
    for (const DirectionWords& said : direction_words(tokens))
        if (direction_fits(*meant, said) && (same || (first < said.end && said.first <= last))) return true;
    return false;
}

namespace {

// What the results named decide at the final check.
struct NamedVerdict {
    std::optional<std::string> named;    // the output named, when it is not the bound one
    std::optional<std::string> refusal;  // why the words leave the result in doubt
};

// Step 3, at the final check: the output the question names is the one answered: the one output
// named anywhere, or of several the one the asked phrase names.
NamedVerdict named_result(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                          const AskedWords& asked, const std::optional<std::string>& bound, const NamedResults& named) {
    const std::vector<ResultRun>& all = named.runs;
    auto symbol = [&](std::size_t i) -> const std::string& { return lex.outputs[all[i].output].symbol; };
    auto symbol_of = [&](const ResultRun& run) -> const std::string& { return lex.outputs[run.output].symbol; };
    // A result named only as the way of computing ("scaled using the median") is not asked.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].method && bound && symbol(i) == *bound &&
            std::none_of(all.begin(), all.end(), [&](const ResultRun& m) { return m.output == all[i].output && !m.method; }))
            return {std::nullopt, "the question says " + quoted(all[i].written) +
                                      " of how the result is computed, not of which result it asks"};
    // A result asked "with" another right behind it ("the inertia with the updated centroids"):
    // each is computed from the inputs, neither from the other, unless the asked one's meaning
    // holds the other.
    for (std::size_t i = 0; i < all.size() && bound; ++i) {
        if (symbol(i) != *bound) continue;
        std::size_t t = all[i].last + 1;
        if (t >= tokens.size() || !has_class(tokens[t].lower, WordClass::FlagOn)) continue;
        for (++t; t < tokens.size() && has_class(tokens[t].lower, WordClass::Article);) ++t;
        const std::vector<QuestionToken> holds = tokenize_question(p.outputs[all[i].output].meaning);
        for (const ResultRun& other : all)
            if (other.at == t && other.output != all[i].output && !other.by_capability &&
                std::none_of(holds.begin(), holds.end(), [&](const QuestionToken& h) { return h.text == symbol_of(other); }))
                return {std::nullopt, "the question asks for " + quoted(all[i].written) + " with " + quoted(other.written) +
                                          ", which no result of this capability is"};
    }
    // A result added after the values by "with", "including" or "plus" to the one asked before
    // them ("Lasso regression coefficients for …, with intercept") is no result asked.
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].method && !(bound && symbol(i) != *bound && joined_after_values(tokens, all[i].at) == AfterValues::Modifier) &&
            !renamed_by_direction(p, tokens, bound, all[i].output, all[i].at, all[i].last))
            runs.push_back(i);
    std::vector<std::size_t> outputs;
    for (std::size_t i : runs)
        if (std::find(outputs.begin(), outputs.end(), all[i].output) == outputs.end()) outputs.push_back(all[i].output);
    if (std::optional<std::string> two = named.several_named(runs)) return {std::nullopt, std::move(two)};
    if (const std::optional<std::string> pieced = named.pieced_word(runs))
        return {std::nullopt, "the question asks for " + quoted(*pieced) + ", which names no result of this capability"};
    const std::optional<std::string>& head = named.asked_head;
    if (outputs.empty()) {
        if (!bound && named.by_value_word) return {named.by_value_word, std::nullopt};
        // An asked word that is an input's and names no result ("How many biases?") asks for
        // nothing this capability gives.
        if (!head || contains_family(lex.name_terms, *head)) return {};
        const bool names_output = std::any_of(lex.outputs.begin(), lex.outputs.end(),
                                              [&](const OutputLexicon& o) { return contains_family(o.terms, *head); });
        // The input's symbol or its plural, as written ("biases" of bias).
        const std::string written = unicode::lower(written_term(tokens, *head));
        const bool names_input = std::any_of(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& i) {
            const std::string symbol = unicode::lower(i.symbol);
            return utf8_length(symbol) > 1 && written.starts_with(symbol) && written.size() <= symbol.size() + 2;
        });
        if (!names_output && names_input)
            return {std::nullopt, "the asked " + quoted(written_term(tokens, *head)) + " names no result of this capability"};
        return {};
    }
    const PhraseWords& phrase = asked.phrase;
    auto in_phrase = [&](std::size_t i) {
        return !phrase.phrase_words.empty() && all[i].at >= phrase.first_at && all[i].at < phrase.end_at;
    };
    std::optional<std::size_t> chosen;
    if (outputs.size() == 1) {
        chosen = outputs.front();
    } else {
        std::vector<std::size_t> in_asked;
        for (std::size_t i : runs)
            if (in_phrase(i) && std::find(in_asked.begin(), in_asked.end(), all[i].output) == in_asked.end())
                in_asked.push_back(all[i].output);
        if (in_asked.size() == 1) chosen = in_asked.front();
        // "the MAE and the RMSE": a result listed with the chosen one is asked as well.
        if (chosen && std::any_of(runs.begin(), runs.end(), [&](std::size_t a) {
                return all[a].output == *chosen && std::any_of(all[a].listed_with.begin(), all[a].listed_with.end(), [&](std::size_t b) {
                           return all[b].output != *chosen && std::find(runs.begin(), runs.end(), b) != runs.end();
                       });
            }))
            chosen.reset();
    }
    if (!chosen) {
        std::vector<std::string> said;
        for (std::size_t i : runs)
            if (std::string w = quoted(all[i].written); std::find(said.begin(), said.end(), w) == said.end())
                said.push_back(std::move(w));
        return {std::nullopt, "the question names " + join_texts(said, " and ") +
                                  ", and which of these results it asks for is not clear"};
    }
    const OutputLexicon& out = lex.outputs[*chosen];
    if (!bound) {
        // A reading without a target takes the output its words name, where that name stands
        // as a phrase of its own; not one joined after the values to what came before ("the
        // sigmoid of 2 and its derivative" asks for two results).
        const bool alone = std::any_of(runs.begin(), runs.end(), [&](std::size_t i) {
            return all[i].output == *chosen && all[i].alone && joined_after_values(tokens, all[i].at) == AfterValues::Own;
        });
        return {alone ? std::optional<std::string>(out.symbol) : std::nullopt, std::nullopt};
    }
    if (*bound == out.symbol) return {};
    // The asked head word names the reading's result and not the named one: the words disagree.
    const OutputLexicon* current = nullptr;
    for (const OutputLexicon& o : lex.outputs)
        if (o.symbol == *bound) current = &o;
    // An asked phrase that is the capability's name names only its bare output ("Sigmoid:
    // derivative at z = 0").
    bool phrase_is_name = !phrase.phrase_words.empty();
    for (std::size_t t = phrase.first_at; t < phrase.end_at && phrase_is_name; ++t)
        phrase_is_name = tokens[t].kind != TokenKind::Word || named.by_name[t];
    const bool named_outside_phrase = std::none_of(runs.begin(), runs.end(), [&](std::size_t i) {
        return all[i].output == *chosen && all[i].at >= phrase.first_at && all[i].at < phrase.end_at;
    });
    const bool by_capability_only = std::all_of(runs.begin(), runs.end(), [&](std::size_t i) { return all[i].by_capability; });
    if (current != nullptr && head && contains_family(current->described, *head) && !by_capability_only &&
        !contains_family(out.chosen_by, *head) && !(phrase_is_name && named_outside_phrase)) {
        // The asked phrase beats its complement: "the largest of the network outputs".
        const bool in_complement_only = std::all_of(runs.begin(), runs.end(), [&](std::size_t i) {
            return all[i].output != *chosen || std::find(phrase.complement_at.begin(), phrase.complement_at.end(),
                                                         all[i].at) != phrase.complement_at.end();
        });
        if (in_complement_only && !phrase_is_name) return {};
        std::string said;
        for (std::size_t i : runs)
            if (all[i].output == *chosen) said = all[i].written;
        return {std::nullopt, "the question names " + quoted(said) + ", while its asked words read another result"};
    }
    return {out.symbol, std::nullopt};
}

}  // namespace

// Steps 3 and 4, at the final check: the results the question names, then "%" or "percent",
// which asks for the output given in percent in place of the fraction it gives in percent ("MAPE
// in %" is mape_percent).
AskedResult asked_result(const Procedure& p, const CapabilityLexicon& lex, std::span<const QuestionToken> tokens,
                         const AskedWords& asked, const std::optional<std::string>& bound, const NamedResults& named) {
    const NamedVerdict verdict = named_result(p, lex, tokens, asked, bound, named);
    AskedResult result;
    result.refusal = verdict.refusal;
    result.named = verdict.named ? verdict.named : bound;
    result.target = result.named;
    const OutputSpec* percent = percent_output(p);
    if (percent == nullptr || !named.percent_said) return result;
    const std::optional<std::string>& target = result.named;
    if (target && *target != percent->symbol && !percent->symbol.starts_with(*target + "_")) return result;
    result.target = percent->symbol;
    return result;
}

void take_asked_result(CapabilityReading& reading, const AskedResult& asked) { reading.target = asked.target; }

const OutputSpec* percent_output(const Procedure& p) {
    for (const OutputSpec& o : p.outputs)
        if (o.symbol.ends_with("_percent")) return &o;
    return nullptr;
}

bool names_by_title(const CapabilityLexicon& lex, const std::vector<std::string>& title) {
    if (title.size() < 2) return false;
    return title.size() > lex.name.size() || !std::equal(title.begin(), title.end(), lex.name.begin());
}

namespace {

// The words of direction, each of the word table's direction class: a divergence's "of q from p",
// a condition's "X given Y".
bool divergence_of(const QuestionToken& t) { return has_class(t.lower, WordClass::Direction) && has_class(t.lower, WordClass::OfLead); }
bool divergence_from(const QuestionToken& t) { return has_class(t.lower, WordClass::Direction) && has_class(t.lower, WordClass::Source); }
bool condition_given(const QuestionToken& t) {
    return has_class(t.lower, WordClass::Direction) && has_class(t.lower, WordClass::Conditioned);
}

}  // namespace

Mentions mentions_of(std::span<const QuestionToken> tk) {
    Mentions m;
    m.question_size = tk.size();
    auto value = [&](std::size_t t) { return t < tk.size() && (tk[t].kind == TokenKind::Number || tk[t].kind == TokenKind::List); };
    for (std::size_t t = 0; t < tk.size(); ++t) {
        m.tokens.push_back(tk[t]);
        m.at.push_back(t);
        m.valued.push_back(false);
        if (tk[t].kind != TokenKind::Word) continue;
        if (t + 1 < tk.size() && tk[t + 1].kind == TokenKind::List) {
            m.valued.back() = true;
            t += 1;
        } else if (value(t + 2) && symbol_has(tk[t + 1].text, SymbolUse::LabelsValue)) {
            m.valued.back() = true;
            t += 2;
        }
    }
    return m;
}

std::vector<DirectionWords> direction_words(std::span<const QuestionToken> question) {
    std::vector<DirectionWords> found;
    const Mentions mentions = mentions_of(question);
    const std::vector<QuestionToken>& tk = mentions.tokens;
    auto word = [&](std::size_t t) { return t < tk.size() && tk[t].kind == TokenKind::Word; };
    // Each found on the mentions, given back as the question's tokens.
    auto add = [&](WrittenArguments args, bool named, std::size_t first, std::size_t end) {
        found.push_back({std::move(args), named, mentions.at[first], mentions.end(end - 1)});
    };
    for (std::size_t t = 0; t < tk.size(); ++t) {
        if (const auto args = arguments_at(tk, t)) add(args->first, true, t - 1, args->second);
        if (const auto args = bare_double_bar_at(tk, t)) add(args->first, false, t, args->second);
        if (divergence_of(tk[t]) && word(t + 1) && t + 3 < tk.size() && divergence_from(tk[t + 2]) && word(t + 3))
            add({{}, tk[t + 1].text, tk[t + 3].text, ArgumentJoin::DoubleBar}, false, t, t + 4);
        if (word(t) && t + 2 < tk.size() && condition_given(tk[t + 1]) && word(t + 2))
            add({{}, tk[t].text, tk[t + 2].text, ArgumentJoin::Bar}, false, t, t + 3);
    }
    // Not one inside a result added after the values ("…, with H X given Y"): it asks nothing.
    std::erase_if(found, [&](const DirectionWords& d) {
        for (std::size_t k = d.first; k > 0 && question[k - 1].kind == TokenKind::Word; --k)
            if (joined_after_values(question, k) == AfterValues::Modifier) return true;
        return joined_after_values(question, d.first) == AfterValues::Modifier;
    });
    return found;
}

bool direction_fits(const WrittenArguments& meant, const DirectionWords& said) {
    const WrittenArguments& a = said.arguments;
    const bool order = unicode::lower(meant.first) == unicode::lower(a.first) &&
                       unicode::lower(meant.second) == unicode::lower(a.second);
    if (!said.named) return meant.join == a.join && order;
    const bool join = meant.join == ArgumentJoin::DoubleBar || meant.join == a.join;
    return join && order && unicode::lower(meant.function) == unicode::lower(a.function);
}

std::vector<bool> direction_read(const Procedure& p, const std::optional<std::string>& output,
                                 std::span<const QuestionToken> tokens) {
    std::vector<bool> read(tokens.size(), false);
    const auto out = std::find_if(p.outputs.begin(), p.outputs.end(), [&](const OutputSpec& o) { return o.symbol == output; });
    const std::optional<WrittenArguments> meant = out != p.outputs.end() ? meaning_arguments(out->meaning) : std::nullopt;
    if (!meant) return read;
    for (const DirectionWords& said : direction_words(tokens))
        if (direction_fits(*meant, said)) std::fill(read.begin() + std::ptrdiff_t(said.first), read.begin() + std::ptrdiff_t(said.end), true);
    return read;
}

bool same_function(const WrittenArguments& a, const WrittenArguments& b) {
    return unicode::lower(a.function) == unicode::lower(b.function) && a.join == b.join;
}

std::optional<WrittenArguments> meaning_arguments(std::string_view meaning) {
    const std::vector<QuestionToken> m = tokenize_question(meaning);
    for (std::size_t k = 1; k < m.size(); ++k)
        if (const auto args = arguments_at(m, k)) return args->first;
    return std::nullopt;
}

std::size_t first_value_at(std::span<const QuestionToken> tokens) {
    std::size_t at = 0;
    while (at < tokens.size() && tokens[at].kind != TokenKind::Number && tokens[at].kind != TokenKind::List &&
           (at == 0 || tokens[at - 1].text != "="))
        ++at;
    return at;
}

namespace {

// The word that joins a result named after the values to the question, past "the", "its",
// "their"; nothing before the values or where none joins it.
std::optional<std::size_t> joiner_after_values(std::span<const QuestionToken> tokens, std::size_t first) {
    if (first <= first_value_at(tokens)) return std::nullopt;
    std::size_t t = first;
    while (t > 0 && tokens[t - 1].kind == TokenKind::Word &&
           (has_class(tokens[t - 1].lower, WordClass::Filler) || has_class(tokens[t - 1].lower, WordClass::Article)))
        --t;
    if (t == 0 || tokens[t - 1].kind != TokenKind::Word) return std::nullopt;
    return t - 1;
}

}  // namespace

bool added_after_values(std::span<const QuestionToken> tokens, std::size_t first, std::size_t last) {
    const std::optional<std::size_t> joiner = joiner_after_values(tokens, first);
    if (joiner && has_class(tokens[*joiner].lower, WordClass::AddsResult)) return true;
    // The adding word may follow the name instead ("…, biases included").
    return first > first_value_at(tokens) && last + 1 < tokens.size() && tokens[last + 1].kind == TokenKind::Word &&
           has_class(tokens[last + 1].lower, WordClass::AddsResult);
}

AfterValues joined_after_values(std::span<const QuestionToken> tokens, std::size_t first) {
    const std::optional<std::size_t> at = joiner_after_values(tokens, first);
    if (!at) return AfterValues::Own;
    const std::string& joiner = tokens[*at].lower;
    if (has_class(joiner, WordClass::FlagOn)) return AfterValues::Modifier;
    if (has_class(joiner, WordClass::FlagOff)) return AfterValues::Without;
    if (has_class(joiner, WordClass::ListJoiner | WordClass::Sequel)) return AfterValues::Another;
    return AfterValues::Own;
}

std::vector<std::vector<std::string>> said_output_names(const OutputLexicon& output, std::span<const QuestionToken> tokens,
                                                        const AskedWords& asked, const WordClaims& claims) {
    return names_written(output, run_words(tokens), said_tokens(tokens, asked, claims));
}

}  // namespace qn

// Passes 3 to 5 (map: README.md here): the term sets the search, the binding and the check compare
// with a question (an input's, a name's, the asked phrase's), and the asked words.
#include "qn/ask/question_terms.h"

#include <algorithm>

#include "qn/ask/question_lexicon.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {

// The set mixes two kinds of term: the meaning and the names go through add_text_terms, while the
// symbol is only lowered and cut at "_", so its pieces enter without normalize_term being applied
// here.
TermSet input_terms(const InputSpec& input) {
    TermSet set;
    term_set_extend(set, add_text_terms(input.meaning));
    add_split_terms(set, unicode::lower(input.symbol), '_');
    for (const std::string& name : input.names) term_set_extend(set, add_text_terms(name));
    return set;
}

// Only the stored side is lowered here, so the caller passes a word already in lower case. The
// whole symbol or name must be equal; no piece of it counts.
bool input_called(const InputSpec& input, std::string_view lower) {
    if (unicode::lower(input.symbol) == lower) return true;
    return std::any_of(input.names.begin(), input.names.end(), [&](const std::string& n) { return unicode::lower(n) == lower; });
}

namespace {

// A written word's non-empty pieces between "-" (and "_" unless only hyphens split it), as
// written, apostrophes removed.
std::vector<std::string> written_pieces(std::string_view word, bool at_underscores = true) {
    std::string w = without_apostrophes(word);
    // With "_" turned into "-", the one loop below cuts at both: "x_given-y" gives "x", "given",
    // "y".
    if (at_underscores) std::replace(w.begin(), w.end(), '_', '-');
    std::vector<std::string> pieces;
    std::string_view rest = w;
    while (true) {
        const std::size_t at = rest.find('-');
        // A hyphen at the front, at the end or doubled leaves an empty piece, which is skipped:
        // "a--b" gives "a" and "b".
        if (at != 0 && !rest.empty()) pieces.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        rest.remove_prefix(at + 1);
    }
}

}  // namespace

namespace {

// One spelling for "normalised" and "normalized", "neighbour" and "neighbor" when words are
// matched in runs.
std::string run_term(const std::string& piece) {
    // The endings are tried on the normalised term, and only from seven bytes on, so a short word
    // such as "raise" keeps its spelling. A longer word that merely looks British is rewritten
    // too, which does no harm as long as both sides of a comparison come through run_term.
    std::string t = normalize_term(piece);
    for (const auto& [british, american] : {std::pair{"isation", "ization"}, std::pair{"ised", "ized"},
                                             std::pair{"ising", "izing"}, std::pair{"ise", "ize"}, std::pair{"bour", "bor"}})
        if (t.size() >= 7 && t.ends_with(british))
            return t.substr(0, t.size() - std::string_view(british).size()) + american;
    return t;
}

}  // namespace

std::vector<RunWord> run_words(std::span<const QuestionToken> tokens) {
    std::vector<RunWord> words;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        // The term is computed before the piece is moved, as a braced list is evaluated from left
        // to right. The pieces of one hyphenated word share the token index i.
        for (std::string& piece : written_pieces(tokens[i].lower)) words.push_back({run_term(piece), std::move(piece), i});
    }
    return words;
}

// Gives back how the question spells a term, taking its first occurrence. A token that is one
// whole piece returns its text with the original capitals; a piece of a longer token returns in
// the lower case it was cut from. The term must be in run_term's spelling to be found, and one
// that is not found comes back unchanged.
std::string written_term(std::span<const QuestionToken> tokens, const std::string& term) {
    for (const RunWord& w : run_words(tokens))
        if (w.term == term) return tokens[w.token].lower == w.written ? tokens[w.token].text : w.written;
    return term;
}

std::string written_term(std::string_view text, const std::string& term) {
    return written_term(tokenize_question(text), term);
}

// Cuts and spells just as run_words does, which is what lets phrase_runs compare the two by plain
// equality. Numbers and symbols in the phrase are dropped.
std::vector<std::string> phrase_terms(std::string_view phrase) {
    std::vector<std::string> terms;
    for (const QuestionToken& t : tokenize_question(phrase))
        if (t.kind == TokenKind::Word)
            for (const std::string& piece : written_pieces(t.lower)) terms.push_back(run_term(piece));
    return terms;
}

// Tries each word as a start and returns half-open ranges [start, end) of indexes into words, not
// of tokens. Runs may overlap, and an empty phrase has none.
std::vector<WordRun> phrase_runs(std::span<const std::string> phrase, std::span<const RunWord> words) {
    std::vector<WordRun> runs;
    if (phrase.empty()) return runs;
    for (std::size_t start = 0; start < words.size(); ++start) {
        std::size_t w = start, p = 0;
        while (p < phrase.size() && w < words.size()) {
            if (words[w].term == phrase[p]) {
                ++w, ++p;
                continue;
            }
            // One written word that joins several words of the phrase ("logloss").
            std::string joined = phrase[p];
            // Phrase words are glued on until the text is at least as long as the written word:
            // for "logloss", "log" (3 bytes) takes "loss" and reaches 7. The reverse, one phrase
            // word written as two, is not matched.
            std::size_t q = p + 1;
            while (q < phrase.size() && joined.size() < words[w].term.size()) joined += phrase[q++];
            // With q - p below 2 nothing was glued on, so this is a plain mismatch.
            if (q - p < 2 || joined != words[w].term) break;
            ++w, p = q;
        }
        // Only a phrase used up to its end counts; the loop also stops when the words run out
        // first.
        if (p == phrase.size()) runs.push_back({start, w});
    }
    return runs;
}

// Matches as if the words that change nothing were absent, except those the phrase itself holds,
// which it needs in order to match. The vector at maps each kept word to its index in words.
std::vector<WordRun> runs_passing_over(std::span<const std::string> phrase, std::span<const RunWord> words) {
    std::vector<RunWord> read;
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < words.size(); ++k)
        if (!changes_nothing(words[k].written) || std::find(phrase.begin(), phrase.end(), words[k].term) != phrase.end())
            read.push_back(words[k]), at.push_back(k);
    std::vector<WordRun> runs;
    // The end is mapped through the last matched word, since r.end may lie one past the kept
    // words. If word 1 of four is passed over, at is {0, 2, 3} and the run {0, 2} becomes {0, 3}.
    // A run holds at least one word, so r.end - 1 is a valid index.
    for (const WordRun& r : phrase_runs(phrase, read)) runs.push_back({at[r.start], at[r.end - 1] + 1});
    return runs;
}

std::vector<std::vector<std::string>> output_names(const OutputSpec& output) {
    std::vector<std::vector<std::string>> names{phrase_terms(output.symbol)};
    for (const std::string& name : output.names) names.push_back(phrase_terms(name));
    // A lone letter ("a", "w") is written in any prose: it names nothing.
    std::erase_if(names, [](const std::vector<std::string>& terms) {
        // Erasing shifts the list, so its first entry is not necessarily the symbol. A single
        // letter goes only when it is the whole name.
        return terms.empty() || (terms.size() == 1 && utf8_length(terms[0]) < 2);
    });
    return names;
}

std::vector<std::string> choice_nouns(const InputSpec& in) {
    std::vector<std::string> nouns = phrase_terms(in.symbol);
    const std::size_t colon = in.meaning.find(':');
    std::vector<std::string> words = phrase_terms(std::string_view(in.meaning).substr(0, colon));
    // Before a colon all words count: "kind of test: one or two sided" adds the terms of "kind",
    // "of" and "test". Without a colon only the last word does, so "the kind of test" adds just
    // that of "test".
    if (colon != std::string::npos) nouns.insert(nouns.end(), words.begin(), words.end());
    else if (!words.empty()) nouns.push_back(words.back());
    return nouns;
}

// A noun of four or more characters also matches as a beginning, so "tail" accepts "tailed".
// Shorter nouns must be equal, and a term shorter than the noun does not match.
bool is_choice_noun(const std::string& term, std::span<const std::string> nouns) {
    return std::any_of(nouns.begin(), nouns.end(), [&](const std::string& n) {
        return term == n || (utf8_length(n) >= 4 && term.starts_with(n));
    });
}

TermSet output_terms(const OutputSpec& output, bool with_meaning) {
    TermSet set;
    if (with_meaning) term_set_extend(set, add_text_terms(output.meaning));
    // The symbol's pieces as they stand ("given" of H_x_given_y is no stop word here), and whole.
    const std::string symbol = unicode::lower(output.symbol);
    add_split_terms(set, symbol, '_');
    term_set_insert(set, normalize_term(symbol));
    for (const std::string& name : output.names) term_set_extend(set, add_text_terms(name));
    return set;
}

WordTerms word_terms(std::string_view word) {
    WordTerms w;
    w.written = without_apostrophes(word);
    w.term = normalize_term(w.written);
    if (w.written.find('-') == std::string::npos) return w;
    // Only hyphens split here, so a name with underscores stays whole within its piece.
    for (std::string& piece : written_pieces(w.written, false)) {
        std::string term = normalize_term(piece);
        w.pieces.push_back({std::move(piece), std::move(term)});
    }
    return w;
}

std::vector<WordTerms> asked_word_terms(std::span<const QuestionToken> tokens) {
    std::vector<WordTerms> words;
    for (const std::string& w : asked_words(tokens)) words.push_back(word_terms(w));
    return words;
}

AskedWords read_asked_words(std::span<const QuestionToken> tokens, const TermSet* labels) {
    AskedWords asked{asked_span(tokens), asked_phrase_words(tokens, labels), {}, std::nullopt};
    std::vector<std::string> terms;
    for (const std::string& w : asked.phrase.phrase_words) {
        WordTerms word = word_terms(w);
        terms.push_back(word.term);
        for (const WordTerms::Piece& piece : word.pieces) terms.push_back(piece.term);
        asked.terms.push_back(std::move(word));
    }
    // A sole term is the head even when it is one letter, which the search below would pass over.
    if (terms.size() == 1) asked.head = terms[0];
    // Each word's pieces follow the whole word in terms, so walking backwards finds the last piece
    // of a final hyphenated word first: "growth-rate" gives the term of "rate". If there are
    // several terms and all are single letters, the head stays empty.
    for (auto it = terms.rbegin(); it != terms.rend() && !asked.head; ++it)
        if (utf8_length(*it) > 1) asked.head = *it;
    return asked;
}

// The position is not checked and must be below entries.size(), as one from entry_position is for
// the same index.
bool entry_has_term(std::span<const IndexEntry> entries, std::size_t position, std::string_view term) {
    const std::string t(term);
    const std::vector<WeightedField>& fields = entries[position].fields;
    return std::any_of(fields.begin(), fields.end(), [&](const WeightedField& f) { return f.terms.contains(t); });
}

std::optional<std::size_t> entry_position(const SearchIndex& index, std::string_view key) {
    for (std::size_t i = 0; i < index.entries.size(); ++i)
        if (index.entries[i].key == key) return i;
    return std::nullopt;
}

// The pointer refers into the index and holds only while its entries stay in place. An unknown key
// and an entry of another kind both give null.
const CapabilityLexicon* procedure_lexicon(const SearchIndex& index, std::string_view key) {
    const std::optional<std::size_t> at = entry_position(index, key);
    if (!at || index.entries[*at].kind != "procedure") return nullptr;
    return &index.entries[*at].lexicon;
}

void add_split_terms(TermSet& set, std::string_view text, char separator) {
    for (std::string& piece : split_terms(text, separator))
        if (!piece.empty()) term_set_insert(set, std::move(piece));
}

// Walking the smaller set keeps the lookups few; the count is the same either way round.
std::size_t shared_term_count(const TermSet& a, const TermSet& b) {
    const TermSet& small = a.size() <= b.size() ? a : b;
    const TermSet& large = a.size() <= b.size() ? b : a;
    return static_cast<std::size_t>(
        std::count_if(small.begin(), small.end(), [&](const std::string& t) { return large.contains(t); }));
}

// Not symmetric: nothing returned means that b holds each term of a, how-words aside, while b may
// hold more. An empty a gives nothing too.
std::optional<std::string> first_unshared_term(const TermSet& a, const TermSet& b) {
    for (const std::string& t : a)
        if (!has_class(t, WordClass::HowWord) && !b.contains(t)) return t;
    return std::nullopt;
}

TermSet name_words(std::string_view name) {
    TermSet set;
    for (std::string& t : add_text_terms(name))
        if (!is_data_set_noun(t)) term_set_insert(set, std::move(t));
    return set;
}

void add_content_term(TermSet& set, std::string_view word) {
    std::string t = normalize_term(word);
    // The word as written too: "does" normalises to "doe", which is no stop word.
    if (!is_stop_word(word) && !is_stop_word(t) && !is_data_set_noun(t)) term_set_insert(set, std::move(t));
}

// Length is counted in characters, so terms of one or two are dropped, and a term with a hyphen is
// dropped whole.
TermSet content_term_set(std::string_view text) {
    TermSet set;
    for (std::string& t : add_text_terms(text))
        if (utf8_length(t) > 2 && t.find('-') == std::string::npos && !is_data_set_noun(t))
            term_set_insert(set, std::move(t));
    return set;
}

// The span is the caller's cursor: each word is taken off before it is tested, so repeated calls
// continue after the last word returned. Words are compared as given, so excluded must use the
// same spelling.
std::optional<std::string> next_extra_word(std::span<const std::string>& words, const TermSet& excluded) {
    while (!words.empty()) {
        const std::string& w = words.front();
        words = words.subspan(1);
        if (utf8_length(w) > 2 && !is_stop_word(w) && !is_data_set_noun(w) && !excluded.contains(w)) return w;
    }
    return std::nullopt;
}

}  // namespace qn

#include "qn/ask/question_terms.h"

#include <algorithm>

#include "qn/ask/question_lexicon.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {

TermSet input_terms(const InputSpec& input) {
    TermSet set;
    term_set_extend(set, add_text_terms(input.meaning));
    add_split_terms(set, unicode::lower(input.symbol), '_');
    return set;
}

std::vector<std::string> whole_name_terms(std::string_view phrase) {
    std::vector<std::string> terms;
    for (const QuestionToken& t : tokenize_question(phrase)) {
        if (t.kind != TokenKind::Word || is_stop_word(t.lower)) continue;
        std::string term = normalize_term(without_apostrophes(t.lower));
        if (!is_stop_word(term)) terms.push_back(std::move(term));
    }
    sort_strings(terms);
    dedup_strings(terms);
    return terms;
}

std::vector<std::vector<std::string>> output_whole_names(const OutputSpec& output) {
    std::string symbol = unicode::lower(output.symbol);
    std::replace(symbol.begin(), symbol.end(), '_', ' ');
    std::vector<std::vector<std::string>> names;
    for (const std::string& phrase : output.names)
        if (std::vector<std::string> terms = whole_name_terms(phrase); !terms.empty()) names.push_back(std::move(terms));
    if (std::vector<std::string> terms = whole_name_terms(symbol); !terms.empty()) names.push_back(std::move(terms));
    return names;
}

TermSet output_terms(const OutputSpec& output) {
    TermSet set;
    term_set_extend(set, add_text_terms(output.meaning));
    add_split_terms(set, unicode::lower(output.symbol), '_');
    for (const std::string& name : output.names) term_set_extend(set, add_text_terms(name));
    return set;
}

TermSet output_naming_terms(const OutputSpec& output) {
    TermSet set = output_terms(output);
    term_set_insert(set, normalize_term(unicode::lower(output.symbol)));
    return set;
}

TermSet output_symbol_and_names(const OutputSpec& output) {
    TermSet set;
    add_split_terms(set, unicode::lower(output.symbol), '_');
    for (const std::string& name : output.names) term_set_extend(set, add_text_terms(name));
    term_set_insert(set, normalize_term(unicode::lower(output.symbol)));
    return set;
}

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

void add_split_terms(TermSet& set, std::string_view text, char separator) {
    for (std::string& piece : split_terms(text, separator))
        if (!piece.empty()) term_set_insert(set, std::move(piece));
}

std::size_t shared_term_count(const TermSet& a, const TermSet& b) {
    const TermSet& small = a.size() <= b.size() ? a : b;
    const TermSet& large = a.size() <= b.size() ? b : a;
    return static_cast<std::size_t>(
        std::count_if(small.begin(), small.end(), [&](const std::string& t) { return large.contains(t); }));
}

std::optional<std::string> first_unshared_term(const TermSet& a, const TermSet& b) {
    for (const std::string& t : a)
        if (t != "how" && !b.contains(t)) return t;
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

TermSet content_term_set(std::string_view text) {
    TermSet set;
    for (std::string& t : add_text_terms(text))
        if (utf8_length(t) > 2 && t.find('-') == std::string::npos && !is_data_set_noun(t))
            term_set_insert(set, std::move(t));
    return set;
}

std::optional<std::string> next_extra_word(std::span<const std::string>& words, const TermSet& excluded) {
    while (!words.empty()) {
        const std::string& w = words.front();
        words = words.subspan(1);
        if (utf8_length(w) > 2 && !is_stop_word(w) && !is_data_set_noun(w) && !excluded.contains(w)) return w;
    }
    return std::nullopt;
}

}  // namespace qn

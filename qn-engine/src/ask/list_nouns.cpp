/*
 * Turns words into filtered noun terms, and finds the output records that hold a given noun, with
 * a count of how many words each shares. The counting looks words up exactly as given, so they
 * must already have the form of the records' terms.
 */
#include "qn/ask/list_nouns.h"

#include <algorithm>

#include "qn/ask/question_lexicon.h"

namespace qn {

std::vector<std::string> list_noun_terms(std::span<const std::string> words) {
    std::vector<std::string> out;
    auto give = [&](std::string t) {
        if (!is_stop_word(t) && !is_data_set_noun(t)) out.push_back(std::move(t));
    };
    for (const std::string& w : words) {
        give(normalize_term(w));
        if (w.find('-') == std::string::npos) continue;
        // A hyphenated word gives its whole term first, then its pieces, each filtered on its own;
        // repeats are kept.
        for (std::string& piece : split_terms(w, '-'))
            if (!piece.empty()) give(std::move(piece));
    }
    return out;
}

std::vector<std::pair<std::size_t, std::string>> output_noun_overlap(std::span<const std::size_t> positions,
                                                                     std::span<const OutputTerms> records,
                                                                     std::string_view noun,
                                                                     std::span<const std::string> words) {
    std::vector<std::pair<std::size_t, std::string>> out;
    const std::string key(noun);
    for (std::size_t p : positions) {
        // Positions are not range-checked, so each must be a valid index into records.
        const OutputTerms& rec = records[p];
        if (!rec.terms.contains(key)) continue;
        // A word listed twice counts twice, and a count of zero still yields an entry.
        const auto count = std::count_if(words.begin(), words.end(), [&](const std::string& w) { return rec.terms.contains(w); });
        out.emplace_back(static_cast<std::size_t>(count), rec.symbol);
    }
    return out;
}

}  // namespace qn

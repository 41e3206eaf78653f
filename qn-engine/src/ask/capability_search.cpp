// Pass 3, search (map: README.md here): the capabilities whose terms a query scores best, for the
// question reader and the search box alike.
#include "qn/ask/capability_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "qn/ask/index_cache.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// A query is read up to 200 characters and 12 words; each word stands for at most 40
// vocabulary words, and near misses are measured on at most 40 characters a side.
constexpr std::size_t kMaxQueryChars = 200;
constexpr std::size_t kMaxQueryWords = 12;
constexpr std::size_t kMaxExpansions = 40;
constexpr std::size_t kMaxCompared = 40;
constexpr std::size_t kMaxSnippetChars = 160;

constexpr float kExact = 1.0f;
constexpr float kPrefixTyping = 0.85f;
constexpr float kPrefix = 0.7f;
constexpr float kNearOne = 0.65f;
constexpr float kNearTwo = 0.5f;

constexpr float kNameCoverage = 4.0f;
constexpr float kNameCloseness = 3.0f;
constexpr float kKeyMatch = 10.0f;
constexpr float kOutputNameMatch = 10.0f;
constexpr float kNameContains = 3.0f;

// The first 40 code points of a term; the vocabulary is valid UTF-8 from the tokenizer.
struct Head {
    std::array<char32_t, kMaxCompared> cps{};
    std::size_t size = 0;
};

Head head_of(std::string_view s) {
    Head h;
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        h.size = std::min(s.size(), kMaxCompared);
        for (std::size_t i = 0; i < h.size; ++i) h.cps[i] = static_cast<unsigned char>(s[i]);
        return h;
    }
    std::u32string all = decode_utf8(s);
    h.size = std::min(all.size(), kMaxCompared);
    std::copy_n(all.begin(), h.size, h.cps.begin());
    return h;
}

std::size_t head_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80 && ++n == kMaxCompared) break;
    return n;
}

// Levenshtein distance when it is at most `bound`, else bound + 1; a row whose every cell
// exceeds the bound ends the measure.
std::size_t bounded_distance(const Head& a, const Head& b, std::size_t bound) {
    std::array<std::size_t, kMaxCompared + 1> prev{}, cur{};
    for (std::size_t j = 0; j <= b.size; ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size; ++i) {
        cur[0] = i;
        std::size_t row_min = cur[0];
        for (std::size_t j = 1; j <= b.size; ++j) {
            const std::size_t cost = a.cps[i - 1] == b.cps[j - 1] ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            row_min = std::min(row_min, cur[j]);
        }
        if (row_min > bound) return bound + 1;
        std::swap(prev, cur);
    }
    return std::min(prev[b.size], bound + 1);
}

bool by_weight_then_term(const TermExpansion& a, const TermExpansion& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.term < b.term;
}

// Best first; equal scores by key, bytewise.
template <class Item, class KeyOf>
void rank(std::vector<Item>& items, KeyOf key_of) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.score != b.score) return a.score > b.score;
        return key_of(a) < key_of(b);
    });
}

float idf_of(const SearchIndex& index, const std::string& term) {
    auto it = index.idf.find(term);
    return it == index.idf.end() ? 0.0f : it->second;
}

std::vector<QueryTerm> query_terms(const SearchIndex& index, std::string_view query, bool typing) {
    std::vector<std::string> words;
    for (const QuestionToken& t : tokenize_question(query))
        if (t.kind == TokenKind::Word && words.size() < kMaxQueryWords) words.push_back(without_apostrophes(t.lower));
    std::vector<QueryTerm> terms;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // The last word while it is typed may be the start of a longer word ("the" of "theta").
        const bool last_typing = typing && i + 1 == words.size();
        if (is_stop_word(w) && !last_typing) continue;
        terms.push_back(expand_term(index.vocabulary, normalize_term(w), last_typing));
        if (w.find('-') == std::string::npos) continue;
        // Normalising keeps a piece of two bytes or more at two or more.
        for (const std::string& piece : split_terms(w, '-'))
            if (piece.size() >= 2) terms.push_back(expand_term(index.vocabulary, piece, false));
    }
    return terms;
}

std::string snippet_of(const IndexEntry& e, const TermSet& matched) {
    const std::string* chosen = &e.method;
    for (const std::string& phrase : e.phrases) {
        std::vector<std::string> terms = add_text_terms(phrase);
        if (std::any_of(terms.begin(), terms.end(), [&](const std::string& t) { return matched.contains(t); })) {
            chosen = &phrase;
            break;
        }
    }
    if (utf8_length(*chosen) <= kMaxSnippetChars) return *chosen;
    return chosen->substr(0, utf8_offset(*chosen, kMaxSnippetChars)) + "\u2026";
}

Json result_of(const IndexEntry& e, float score, const TermSet& matched) {
    // Three decimals, halves away from zero, so that a result reads the same everywhere.
    const double shown = std::round(static_cast<double>(score) * 1000.0) / 1000.0;
    return Json::object({
        {"key", Json(e.key)},
        {"name", Json(e.name)},
        {"kind", Json(e.kind)},
        {"topic", Json(e.topic)},
        {"score", Json(shown)},
        {"snippet", Json(snippet_of(e, matched))},
    });
}

}  // namespace

QueryTerm expand_term(std::span<const std::string> vocabulary, std::string_view term, bool typing) {
    QueryTerm out;
    const std::size_t n = utf8_length(term);
    auto first = std::lower_bound(vocabulary.begin(), vocabulary.end(), term,
                                  [](const std::string& w, std::string_view t) { return std::string_view(w) < t; });
    // The words that begin with the term follow it in byte order.
    auto it = first;
    if (it != vocabulary.end() && *it == term) out.push_back({*it++, kExact});
    const bool prefixes = n >= 3 || (n == 2 && typing);
    const float prefix_weight = typing ? kPrefixTyping : kPrefix;
    for (; prefixes && it != vocabulary.end() && it->starts_with(term); ++it) out.push_back({*it, prefix_weight});

    if (n >= 4) {
        const std::size_t bound = n <= 6 ? 1 : 2;
        const Head t = head_of(term);
        for (const std::string& w : vocabulary) {
            if (w.starts_with(term)) continue;  // the word itself, or a longer word it begins
            const std::size_t len = head_length(w);
            if ((len > t.size ? len - t.size : t.size - len) > bound) continue;
            const std::size_t d = bounded_distance(t, head_of(w), bound);
            if (d <= bound) out.push_back({w, d <= 1 ? kNearOne : kNearTwo});
        }
    }
    std::sort(out.begin(), out.end(), by_weight_then_term);
    if (out.size() > kMaxExpansions) out.resize(kMaxExpansions);
    return out;
}

std::vector<ScoredEntry> score_capabilities(const SearchIndex& index, std::span<const QueryTerm> query) {
    std::vector<ScoredEntry> ranked;
    if (query.empty() || index.entries.empty()) return ranked;
    // Each expansion's weight times its term's idf, once per query.
    struct Weighted {
        const std::string* term;
        float weight, idf;
    };
    std::vector<std::vector<Weighted>> terms;
    for (const QueryTerm& q : query) {
        std::vector<Weighted>& w = terms.emplace_back();
        for (const TermExpansion& e : q) w.push_back({&e.term, e.weight, idf_of(index, e.term)});
    }
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        const IndexEntry& entry = index.entries[i];
        float score = 0.0f;
        for (const std::vector<Weighted>& q : terms) {
            float best = 0.0f;
            for (const Weighted& e : q)
                for (const WeightedField& f : entry.fields)
                    if (f.terms.contains(*e.term)) best = std::max(best, f.weight * e.weight * e.idf);
            score += best;
        }
        if (score > 0.0f) ranked.push_back({static_cast<std::uint32_t>(i), score});
    }
    auto key_of = [&](const ScoredEntry& s) -> const std::string& { return index.entries[s.entry].key; };
    rank(ranked, key_of);

    // Naming every word of a capability's name, exactly, counts for much.
    TermSet exact;
    for (const QueryTerm& q : query)
        for (const TermExpansion& e : q)
            if (e.weight >= 1.0f) exact.insert(e.term);
    for (ScoredEntry& s : ranked) {
        const NameTerms& nt = index.name_terms[s.entry];
        if (!(nt.idf_sum > 0.0f)) continue;
        float covered = 0.0f;
        for (const std::string& t : nt.terms)
            if (exact.contains(t)) covered += idf_of(index, t);
        s.score += kNameCoverage * covered / nt.idf_sum;
    }
    rank(ranked, key_of);
    return ranked;
}

std::vector<Json> search_capabilities(const SearchIndex& index, std::string_view text, std::size_t limit) {
    const std::string query = take_query_chars(text, kMaxQueryChars);
    const std::u32string chars = decode_utf8(query);
    const bool typing = !chars.empty() && !unicode::is_white_space(chars.back());
    const std::vector<QueryTerm> terms = query_terms(index, query, typing);
    std::vector<ScoredEntry> ranked = score_capabilities(index, terms);

    const std::string q = unicode::lower(unicode::trim_white_space(query));
    std::string q_key = q;
    std::replace(q_key.begin(), q_key.end(), ' ', '_');
    const std::size_t q_chars = utf8_length(q);
    // A name is matched stop words aside: "the r squared" is the name "r squared".
    auto content_terms = [](std::vector<std::string> terms) {
        std::erase_if(terms, [](const std::string& t) { return is_stop_word(t); });
        return terms;
    };
    const std::vector<std::string> q_terms = content_terms(phrase_terms(q));
    for (ScoredEntry& s : ranked) {
        const IndexEntry& e = index.entries[s.entry];
        const NameTerms& nt = index.name_terms[s.entry];
        if (!nt.terms.empty()) {
            float sum = 0.0f;
            for (const std::string& name_term : nt.terms) {
                float best = 0.0f;
                for (const QueryTerm& qt : terms)
                    for (const TermExpansion& x : qt)
                        if (x.term == name_term) best = std::max(best, x.weight);
                sum += best;
            }
            s.score += kNameCloseness * sum / static_cast<float>(nt.terms.size());
        }
        if (!q.empty() && q_key == unicode::lower(e.key)) s.score += kKeyMatch;
        // The whole query is a name of what the capability gives ("r squared", "f1").
        else if (!q_terms.empty() &&
                 std::any_of(e.output_names.begin(), e.output_names.end(),
                             [&](const std::vector<std::string>& name) { return content_terms(name) == q_terms; }))
            s.score += kOutputNameMatch;
        else if (q_chars >= 3 && unicode::lower(e.name).find(q) != std::string::npos) s.score += kNameContains;
    }
    rank(ranked, [&](const ScoredEntry& s) -> const std::string& { return index.entries[s.entry].key; });

    TermSet matched;
    for (const QueryTerm& qt : terms)
        for (const TermExpansion& x : qt) matched.insert(x.term);
    std::vector<Json> results;
    for (std::size_t i = 0; i < ranked.size() && i < limit; ++i)
        results.push_back(result_of(index.entries[ranked[i].entry], ranked[i].score, matched));
    return results;
}

std::vector<Json> search_capabilities(const ModelPack& pack, std::string_view query, std::size_t limit) {
    return search_capabilities(*ask_index(pack), query, limit);
}

}  // namespace qn

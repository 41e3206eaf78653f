// Pass 4, bind (map: README.md here): which stated value goes to which input, by the words
// around it scored against each input's words.
#include "qn/ask/value_assignment.h"

#include "qn/ask/symbol_table.h"
#include "qn/ask/terms.h"

namespace qn {

namespace {

// Numbers, lists and every other kind that is neither word nor symbol end the walk, so a value
// never picks up words from beyond the next value.
bool is_clause_bound(const QuestionToken& t) {
    switch (t.kind) {
        case TokenKind::Word: return has_class(t.lower, WordClass::ListJoiner);
        case TokenKind::Symbol:
            return symbol_has(t.text, SymbolUse::EndsClause | SymbolUse::SeparatesItems);
        default: return true;
    }
}

// A hyphenated word gives one term for each piece, each at the full weight; empty pieces and stop
// words give none.
void add_word_terms(std::vector<TermWeight>& out, const std::string& lower, float weight) {
    std::string_view rest = lower;
    while (true) {
        const std::size_t dash = rest.find('-');
        const std::string_view piece = rest.substr(0, dash);
        if (!piece.empty()) {
            std::string t = normalize_term(without_apostrophes(piece));
            if (!is_stop_word(t)) out.push_back({std::move(t), weight});
        }
        if (dash == std::string_view::npos) return;
        rest.remove_prefix(dash + 1);
    }
}

// The largest of 0 and the cells of the row (or column) other than `skip`, NaN left out.
template <class Cell>
float largest_other(std::size_t count, std::size_t skip, Cell cell) {
    float best = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        if (i != skip && cell(i) > best) best = cell(i);
    return best;
}

}  // namespace

std::vector<TermWeight> nearby_terms(std::span<const QuestionToken> tokens, std::size_t first, std::size_t span,
                                     const WordClaims* claims) {
    // A claimed word is passed over without using up a place in the count, so a farther word can
    // take it. A choice word counts as read only when its claim names an owner.
    auto read_already = [&](std::size_t i) {
        return claims != nullptr && (claims->has(i, Claim::InputValue) || claims->has(i, Claim::Assignment) ||
                                     claims->has(i, Claim::StatedValue) ||
                                     claims->owned(i, Claim::Choice) || claims->has(i, Claim::Flag));
    };
    std::vector<TermWeight> out;
    std::size_t taken = 0;
    // The test comes before the decrement, so the walk starts at first - 1 and a value at token 0
    // has no words before it.
    for (std::size_t i = first; i-- > 0 && taken < 6;) {
        const QuestionToken& t = tokens[i];
        if (is_clause_bound(t)) break;
        if (t.kind != TokenKind::Word || read_already(i)) continue;
        add_word_terms(out, t.lower, taken < 2 ? kWordBeforeWeight : kEarlierWordWeight);
        // A stop word adds no term but still takes a place, so the weight follows distance in
        // unclaimed words.
        ++taken;
    }
    // The noun after a number names it, up to two words ("40 false positives"); a stop word
    // ends that noun phrase.
    taken = 0;
    bool noun_phrase = true;
    for (std::size_t i = first + span + 1; i < tokens.size() && taken < 3; ++i) {
        const QuestionToken& t = tokens[i];
        if (is_clause_bound(t)) break;
        if (t.kind != TokenKind::Word || read_already(i)) continue;
        // An unchanged size means the word held only stop words; the words after it then weigh
        // 0.5.
        const std::size_t before = out.size();
        add_word_terms(out, t.lower, noun_phrase && taken < 2 ? kNounAfterWeight : 0.5f);
        if (out.size() == before) noun_phrase = false;
        ++taken;
    }
    return out;
}

float context_score(std::span<const TermWeight> nearby, const TermSet& input, const TermWeights& weights) {
    if (nearby.empty() || input.empty()) return 0.0f;
    TermSet counted;
    float sum = 0.0f;
    for (const TermWeight& tw : nearby) {
        // A repeated term counts once, at the weight of its first entry.
        if (!input.contains(tw.term) || !counted.insert(tw.term).second) continue;
        float f = 1.0f;
        // A term with no weight counts as 1, and a weight of 0.2 is raised to 0.5.
        if (auto it = weights.find(tw.term); it != weights.end()) f = it->second >= 0.5f ? it->second : 0.5f;
        sum += tw.weight * f;
    }
    return sum;
}

MarginAssignment assign_by_margin(const ScoreTable& table, float margin) {
    const std::size_t rows = table.size();
    const std::size_t cols = rows == 0 ? 0 : table[0].size();
    std::vector<bool> row_open(rows, true), col_open(cols, true), row_taken(rows, false), col_taken(cols, false);
    MarginAssignment out;
    // Each round that finds a cell closes at least one row or column, so this many rounds are
    // enough.
    for (std::size_t round = 0; round < rows + cols; ++round) {
        std::size_t br = 0, bc = 0;
        float best = 0.0f;
        bool found = false;
        for (std::size_t r = 0; r < rows; ++r) {
            if (!row_open[r]) continue;
            for (std::size_t c = 0; c < cols; ++c)
                if (col_open[c] && table[r][c] > best) best = table[r][c], br = r, bc = c, found = true;
        }
        if (!found) break;
        // Rivals are sought in closed rows and columns too. With margin 1.5 and rows {4, 3} and
        // {0, 2}, 4 is below 3 * 1.5 and closes row 0; then 2 is below that same 4.5 and closes
        // column 1, so nothing is paired.
        const float row_rival = largest_other(cols, bc, [&](std::size_t c) { return table[br][c]; }) * margin;
        const float col_rival = largest_other(rows, br, [&](std::size_t r) { return table[r][bc]; }) * margin;
        if (best < row_rival) {
            row_open[br] = false;
        } else if (best < col_rival) {
            col_open[bc] = false;
        } else {
            out.pairs.emplace_back(br, bc);
            row_open[br] = col_open[bc] = false;
            row_taken[br] = col_taken[bc] = true;
        }
    }
    // Rows left unpaired are returned whether they were closed as too close to call or never
    // scored above 0.
    for (std::size_t r = 0; r < rows; ++r)
        if (!row_taken[r]) out.rows.push_back(r);
    for (std::size_t c = 0; c < cols; ++c)
        if (!col_taken[c]) out.columns.push_back(c);
    return out;
}

}  // namespace qn

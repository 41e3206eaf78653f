// Pass 1, tokenise (map: README.md here): words folded into search terms ("means" and "mean",
// "μ" and "mu" meet), the stop words left out.
#include "qn/ask/terms.h"

#include "qn/ask/word_classes.h"

#include <algorithm>
#include <utility>

#include "qn/ask/tokenizer.h"
#include "qn/base/utf8.h"

namespace qn {

namespace {

// One row maps a letter, as UTF-8, to its spelled name. Mu has two rows because the Greek letter
// and the micro sign are different code points, and delta has one for each case.
struct GreekName {
    std::string_view letter;
    std::string_view name;
};

// Only the letters that name quantities in this system's capabilities.
constexpr GreekName kGreekNames[] = {
    {"\u03C3", "sigma"}, {"\u03BC", "mu"},     {"\u00B5", "mu"},   {"\u03BB", "lambda"},
    {"\u03B1", "alpha"}, {"\u03B2", "beta"},   {"\u03C1", "rho"},  {"\u03B8", "theta"},
    {"\u03C9", "omega"}, {"\u03B4", "delta"},  {"\u0394", "delta"}, {"\u03C0", "pi"},
};

}  // namespace

// "model's" becomes "models", which normalize_term can then cut to "model". Going byte by byte is
// sound, as no byte of a multi-byte UTF-8 character equals "'".
std::string without_apostrophes(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (char c : word)
        if (c != '\'') out += c;
    return out;
}

// Empty pieces and stop words are kept, so the result has one more piece than there are
// separators: "means,,sum" gives "mean", "" and "sum", and an empty text gives one empty piece.
std::vector<std::string> split_terms(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        pieces.push_back(normalize_term(text.substr(0, at)));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

bool is_stop_word(std::string_view word) {
    return has_class(word, WordClass::Stop);
}

namespace {

// "r²" is "r2": each superscript digit as its ASCII digit.
std::string fold_superscripts(std::string_view word) {
    // A superscript's position in this table is its digit, so the order must stay 0 to 9.
    constexpr std::string_view kSuperscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                                  "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string out(word);
    if (std::all_of(out.begin(), out.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }))
        return out;
    for (std::size_t d = 0; d < std::size(kSuperscripts); ++d)
        for (std::size_t at = out.find(kSuperscripts[d]); at != std::string::npos; at = out.find(kSuperscripts[d], at))
            out.replace(at, kSuperscripts[d].size(), 1, static_cast<char>('0' + d));
    return out;
}

}  // namespace

// The order matters: a Greek letter matches only as the whole word, and a word classed NotPlural
// returns before the plural rules can cut it.
std::string normalize_term(std::string_view written) {
    const std::string folded = fold_superscripts(written);
    const std::string_view word = folded;
    for (const GreekName& g : kGreekNames)
        if (word == g.letter) return std::string(g.name);  // no name ends in a plural form
    if (has_class(word, WordClass::NotPlural)) return std::string(word);
    const std::size_t n = utf8_length(word);
    // "queries" becomes "query", while "ties", with four letters, falls to the next rule and
    // becomes "tie". That rule leaves "loss", "radius" and "analysis" whole.
    if (n >= 5 && word.ends_with("ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
    if (n >= 4 && word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us") && !word.ends_with("is"))
        return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

// Only word tokens give terms, in text order with repeats kept. A hyphenated word gives itself and
// its parts: "mean-squared" yields "mean-squared", "mean" and "squared", stop words aside. The
// tokenizer's limits on characters and tokens apply, so only the start of a very long text is
// read.
std::vector<std::string> add_text_terms(std::string_view text) {
    std::vector<std::string> terms;
    for (const QuestionToken& token : tokenize_question(text)) {
        if (token.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(token.lower);
        std::string t = normalize_term(w);
        if (!is_stop_word(w) && !is_stop_word(t)) terms.push_back(std::move(t));
        // Without this, a word with no hyphen would be its own single piece and be added twice.
        if (w.find('-') == std::string::npos) continue;
        std::string_view rest = w;
        while (true) {
            const std::size_t dash = rest.find('-');
            std::string_view piece = rest.substr(0, dash);
            // A piece is tested as written; its normalised form is kept whatever it is.
            if (!piece.empty() && !is_stop_word(piece)) terms.push_back(normalize_term(piece));
            if (dash == std::string_view::npos) break;
            rest.remove_prefix(dash + 1);
        }
    }
    return terms;
}

// Returns true when the term was already in the set, the reverse of what the set's own insert
// reports.
bool term_set_insert(TermSet& set, std::string term) { return !set.insert(std::move(term)).second; }

void term_set_extend(TermSet& set, std::vector<std::string>&& texts) {
    for (std::string& t : texts) term_set_insert(set, std::move(t));
}

}  // namespace qn

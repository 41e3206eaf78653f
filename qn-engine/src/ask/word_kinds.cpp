// Pass 1, tokenise (map: README.md here): the ordinary words of prose and the families of words that
// name one thing, read by the binding's and the check's word tests.
#include "qn/ask/word_kinds.h"

#include <algorithm>

#include "qn/ask/word_classes.h"

namespace qn {

bool is_ordinary_word(std::string_view word) {
    return has_class(word, WordClass::Ordinary) || has_class(normalize_term(word), WordClass::Ordinary);
}

std::span<const std::string_view> word_family(std::string_view term) {
    for (const auto& family : WORD_FAMILIES) {
        const auto end = std::find(std::begin(family), std::end(family), std::string_view{});
        if (std::find(std::begin(family), end, term) != end)
            return {std::begin(family), static_cast<std::size_t>(end - std::begin(family))};
    }
    return {};
}

bool contains_family(const TermSet& set, const std::string& term) {
    if (set.contains(term)) return true;
    const auto family = word_family(term);
    return std::any_of(family.begin(), family.end(), [&](std::string_view w) { return set.contains(std::string(w)); });
}

}  // namespace qn

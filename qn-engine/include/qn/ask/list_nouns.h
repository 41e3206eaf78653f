// Which output the nouns of an asked phrase name, for a documented question whose capability
// gives several lists or results.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/ask/asked_output.h"
#include "qn/ask/terms.h"
#include "qn/engine/model_pack.h"

namespace qn {

// Each word normalised, then a hyphenated word's pieces; stop words and data-set nouns left out.
std::vector<std::string> list_noun_terms(std::span<const std::string> words);

// The outputs a noun names: the last word of the meaning's phrase, or a piece of the symbol.
inline std::vector<std::size_t> outputs_named_by(std::span<const OutputSpec> outputs, std::string_view noun) {
    return head_outputs(outputs, noun);
}

struct OutputTerms {
    TermSet terms;  // the meaning's terms and the symbol's "_"-pieces, normalised
    std::string symbol;
};

// For each position in turn whose record holds the noun: (how many of the words it holds, symbol).
std::vector<std::pair<std::size_t, std::string>> output_noun_overlap(std::span<const std::size_t> positions,
                                                                     std::span<const OutputTerms> records,
                                                                     std::string_view noun,
                                                                     std::span<const std::string> words);

}  // namespace qn

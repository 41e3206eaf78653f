// Feeding a capability growing prefixes of its word inputs: which inputs may be cut, the
// prefix lengths tried and the labels of the prefixes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qn/figures/figure.h"

namespace qn::figures {

// A text input made of letters and blanks, 3 to 400 characters long.
struct PrefixInput {
    std::string name, text;
    std::size_t chars = 0;
};

// The user's text inputs that may be cut into prefixes, in request order, at most `limit`.
std::vector<PrefixInput> text_prefix_inputs(const FigureContext& ctx, std::size_t limit);
// About `wanted` lengths spread from 1 to n, both ends included, ascending without repeats.
std::vector<std::size_t> prefix_lengths(std::size_t n, std::size_t wanted);
// Each prefix of the text, cut from the left to 6 characters.
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths, std::string_view text);

}  // namespace qn::figures

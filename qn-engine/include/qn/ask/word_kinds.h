// Two closed word tables of the question binder's word checks: the ordinary words of a
// question's prose, which ask for nothing, and the families of words that name one thing.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "qn/ask/terms.h"

namespace qn {

// Words that name the same thing in several forms, each entry normalised as the index does.
inline constexpr std::string_view WORD_FAMILIES[][10] = {
    {"predicted", "prediction", "predict", "forecast", "forecasted"},
    {"normalized", "normalised", "normalization", "normalisation", "normalize", "normalise", "normalizing",
     "normalising", "normalizer", "normaliser"},
    {"standardized", "standardised", "standardization", "standardisation", "standardize", "standardise",
     "standardizing", "standardising"},
    {"weighted", "weight", "weighting"},
    {"regularized", "regularised", "regularization", "regularisation", "regularizer", "regulariser"},
    {"optimizer", "optimiser", "optimization", "optimisation", "optimize", "optimise"},
    {"centered", "centred", "centering", "centring"},
    {"initialization", "initialisation", "initialize", "initialise"},
    {"encoding", "encoded", "encode", "encoder"},
    {"scaling", "scaled", "scale", "scaler"},
    {"clustering", "cluster", "clustered"},
    {"gradient", "grad"},
    {"summary", "summarize", "summarise"},
    {"penalty", "penalized", "penalised"},
    {"smoothing", "smoothed", "smooth"},
    {"backpropagation", "backpropagate"},
    {"convolution", "convolve"},
    {"classification", "classify", "classified"},
    {"split", "splitting"},
};

// Whether the word, as written or normalised, is an ordinary word (WordClass::Ordinary).
bool is_ordinary_word(std::string_view word);
// The family of the normalised term; empty when it is in none.
std::span<const std::string_view> word_family(std::string_view term);
// Whether the set holds the term or a member of its family.
bool contains_family(const TermSet& set, const std::string& term);

}  // namespace qn

// Two closed word tables of the question binder's word checks: the ordinary words of a
// question's prose, which ask for nothing, and the families of words that name one thing.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "qn/ask/terms.h"

namespace qn {

// Verbs, adjectives and fillers of everyday prose ("apply", "take", "does", "big"); never a
// superlative, an ordinal or a word that names a result. Compared as written and normalised.
inline constexpr std::string_view ORDINARY_WORDS[] = {
    "apply", "applied", "applying", "take", "taking", "taken", "run", "running", "feed", "fed",
    "use", "used", "show", "report", "go", "going", "does", "did", "get", "getting", "got",
    "give", "giving", "find", "big", "far", "wide", "much", "many", "good", "similar", "come",
    "comes", "end", "ends", "up", "make", "makes", "made", "want", "need", "needs", "tell",
    "say", "know", "like", "look", "see", "help", "try", "put", "pass", "passed", "happen",
    "happens", "become", "becomes", "turn", "turns", "work", "out", "thing",
    "quick", "quickly", "roughly", "actually", "really", "exactly", "here", "now", "our", "my",
    "me", "please", "tho", "thanks", "someone", "something", "should", "doing", "done",
    "over", "well",
};

// Words that name the same thing in several forms, each entry normalised as the index does.
inline constexpr std::string_view WORD_FAMILIES[][8] = {
    {"predicted", "prediction", "predict", "forecast", "forecasted"},
    {"normalized", "normalised", "normalization", "normalisation", "normalize", "normalise", "normalizing",
     "normalising"},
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
};

// Whether the word, as written or normalised, is one of ORDINARY_WORDS.
bool is_ordinary_word(std::string_view word);
// The family of the normalised term; empty when it is in none.
std::span<const std::string_view> word_family(std::string_view term);
// Whether the set holds the term or a member of its family.
bool contains_family(const TermSet& set, const std::string& term);

}  // namespace qn

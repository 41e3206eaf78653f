// The words a capability is named and read by, built once into the search index: the phrases
// of its name and keywords, each output's names and words, each input's symbol, meaning, role
// and choice nouns. The claims of a question's words and the list roles read these.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qn/ask/terms.h"
#include "qn/engine/model_pack.h"

namespace qn {

// The role of a list input or of the words written before a list.
enum class ListRole { None, Actual, Predicted, Both };

// The role the words give: a qualifier ("true", "predicted") says it more surely than a noun
// ("labels", "scores").
ListRole role_of_words(const std::vector<std::string>& words);

struct OutputLexicon {
    std::string symbol;
    std::vector<std::vector<std::string>> names;  // output_names: the symbol's words, then each name
    std::vector<std::vector<std::string>> given;  // each of its names in the data, the symbol left out
    TermSet terms;                                 // output_terms without the meaning
    TermSet described;                             // output_terms with the meaning
    std::vector<std::string> meaning_words;        // the meaning's phrase words as written, head last
    std::vector<std::string> meaning_phrase;       // the meaning's phrase terms
    TermSet meaning_terms;                         // name_words of the meaning
    std::vector<std::string> heads;                // the nouns it is asked by (head_outputs)
    bool formula_meaning = false;                  // the meaning is written as a formula
    // The terms that choose it as the asked output: `described` less the words that change
    // nothing ("point", "value") unless its names or symbol hold them.
    TermSet chosen_by = {};
};

struct InputLexicon {
    std::string symbol;                      // as written in the data
    std::string lower;                       // lower-cased
    std::vector<std::string> meaning;        // the meaning's phrase terms
    ListRole role = ListRole::None;          // by the symbol's words, else the meaning's
    std::vector<std::string> choice_nouns;   // a choice input's nouns; empty otherwise
    // Words that name one value ("unweighted" is the weights "none"), with that value as text,
    // and forms whose "{}" stands for the number written there ("f{}", "{}-fold").
    std::vector<std::pair<std::string, std::string>> value_words = {};
    std::vector<std::string> value_forms = {};
    // The one-word names people write for it ("weights" of w), lower-cased.
    std::vector<std::string> called = {};
};

struct CapabilityLexicon {
    std::vector<std::string> name;                   // the name's phrase terms
    std::vector<std::string> before_bracket;         // the name's terms before its bracket; empty without one
    TermSet name_words;                              // name_words of the name
    TermSet name_terms;                              // every term of the name and the keywords
    std::vector<std::vector<std::string>> keywords;  // each keyword's phrase terms
    // Each documented question's title: its words before ":", when they hold no value.
    std::vector<std::vector<std::string>> titles;
    // The phrases that name the capability or one of its results: its name (and the name before
    // a bracket), its keywords, its outputs' names.
    std::vector<std::vector<std::string>> naming;
    std::vector<OutputLexicon> outputs;              // in output order
    std::vector<InputLexicon> inputs;                // in input order
    // The names of the outputs the name lists ("KL divergence" of "KL divergence, Jensen-Shannon
    // divergence and ..."), as written in the name, each with its output's position.
    std::vector<std::pair<std::vector<std::string>, std::size_t>> listed = {};
};

CapabilityLexicon capability_lexicon(const Procedure& procedure);

// Adds the value words the model's vocabularies declare for the procedure's inputs
// (terms.value_words: rows of capability, input, words and forms).
void add_value_words(CapabilityLexicon& lexicon, const Procedure& procedure, const Json& terms);

}  // namespace qn

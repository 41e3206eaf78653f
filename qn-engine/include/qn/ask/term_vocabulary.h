// The model's word vocabularies for formula capabilities: wordings the reader refuses,
// situations a wording states, values a wording implies and the situation a stated quantity
// carries. Read leniently from the distribution's "terms" object, so that a malformed entry
// costs that entry and never the question.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qn/json/json.h"

namespace qn {

// A phrase that, when the question holds it, states a situation.
struct ContextTag {
    std::string phrase;  // empty never occurs
    std::string tag;
};

// A phrase that, when the question holds it, gives the first unbound input of its kind and
// role a value.
struct ImpliedValue {
    std::string phrase;
    std::string kind;
    std::string role = "plain";
    double value = 0.0;  // NaN when the table gave no number
    std::string unit;
};

struct TermVocabulary {
    std::vector<std::string> unsupported, sign, refine;
    std::vector<ContextTag> context;
    std::vector<std::pair<std::string, std::string>> kind_tags;  // (kind name, tag), in table order
    std::vector<std::string> role_default_tags;
    std::vector<ImpliedValue> implied;
};

// A missing table, or one of another JSON type, is empty; so is every table when `terms` is
// not an object.
TermVocabulary read_term_vocabulary(const Json& terms);

}  // namespace qn

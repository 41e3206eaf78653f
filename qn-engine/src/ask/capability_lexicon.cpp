#include "qn/ask/capability_lexicon.h"

#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/word_classes.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

ListRole role_of(bool actual, bool predicted) {
    return actual && predicted ? ListRole::Both : actual ? ListRole::Actual : predicted ? ListRole::Predicted : ListRole::None;
}

}  // namespace

ListRole role_of_words(const std::vector<std::string>& words) {
    bool actual = false, predicted = false, actual_q = false, predicted_q = false;
    for (const std::string& w : words) {
        actual = actual || has_class(w, WordClass::ActualRole);
        predicted = predicted || has_class(w, WordClass::PredictedRole);
        actual_q = actual_q || has_class(w, WordClass::ActualQualifier);
        predicted_q = predicted_q || has_class(w, WordClass::PredictedQualifier);
    }
    const ListRole by_qualifier = role_of(actual_q, predicted_q);
    if (by_qualifier == ListRole::Actual || by_qualifier == ListRole::Predicted) return by_qualifier;
    return role_of(actual, predicted);
}

CapabilityLexicon capability_lexicon(const Procedure& p) {
    CapabilityLexicon lex;
    lex.name = phrase_terms(p.name);
    for (const std::string& k : p.keywords) lex.keywords.push_back(phrase_terms(k));
    for (const OutputSpec& out : p.outputs) lex.outputs.push_back({out.symbol, output_names(out), output_terms(out, false)});
    for (const InputSpec& in : p.inputs) {
        InputLexicon entry{in.symbol, unicode::lower(in.symbol), phrase_terms(in.meaning), ListRole::None, {}};
        // "y_true", "y_pred" by the symbol; else the meaning ("observed values").
        std::vector<std::string> parts;
        for (const std::string& part : split_terms(entry.lower, '_')) parts.push_back(part);
        entry.role = role_of_words(parts);
        if (entry.role == ListRole::None) entry.role = role_of_words(phrase_words(in.meaning));
        if (in.type == InputType::Choice) entry.choice_nouns = choice_nouns(in);
        lex.inputs.push_back(std::move(entry));
    }
    return lex;
}

}  // namespace qn

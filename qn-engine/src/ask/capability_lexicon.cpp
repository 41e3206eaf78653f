// Pass 0, the index (map: README.md here): the words each capability is named and read by,
// built into the index once and read by the binding and the check.
#include "qn/ask/capability_lexicon.h"

#include <algorithm>
#include <optional>

#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/terms.h"
#include "qn/ask/word_classes.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// Takes the phrase words of the text and normalizes only the last one, its head noun. A text with
// no phrase words gives nothing, which add_head accepts and ignores.
std::optional<std::string> last_phrase_term(std::string_view text) {
    const std::vector<QuestionToken> tokens = tokenize_question(text);
    const PhraseWords words = content_words(tokens, 0, tokens.size());
    if (words.phrase_words.empty()) return std::nullopt;
    return normalize_term(words.phrase_words.back());
}

// The initializer is positional, so its order must follow the fields of OutputLexicon. The slots
// left as {} are filled by the steps below, which also read the terms and the described words set
// here.
OutputLexicon output_lexicon(const OutputSpec& out) {
    OutputLexicon lex{out.symbol, output_names(out), {}, output_terms(out, false), output_terms(out), {},
                      phrase_terms(out.meaning), name_words(out.meaning), {}, meaning_has_formula_signs(out.meaning)};
    // Such a word chooses the output only where its names or symbol hold it ("split point"), never
    // by its meaning alone ("point" of the neighbours' "the k nearest points").
    lex.chosen_by = lex.described;
    // Both conditions must hold for a word to go: it changes nothing, and the output's own terms
    // lack it. Filtering a copy leaves lex.described whole.
    std::erase_if(lex.chosen_by, [&](const std::string& t) { return changes_nothing(t) && !lex.terms.contains(t); });
    for (const std::string& name : out.names)
        if (std::vector<std::string> terms = phrase_terms(name); !terms.empty()) lex.given.push_back(std::move(terms));
    const std::vector<QuestionToken> meaning = tokenize_question(out.meaning);
    lex.meaning_words = content_words(meaning, 0, meaning.size()).phrase_words;
    // The head noun of its meaning, each piece of its symbol, the head noun of each name.
    auto add_head = [&](std::optional<std::string> noun) {
        // Skips a missing noun and one already listed, so heads stay unique and in the order they
        // were first found: meaning, then symbol, then names.
        if (noun && std::find(lex.heads.begin(), lex.heads.end(), *noun) == lex.heads.end()) lex.heads.push_back(*noun);
    };
    if (!lex.meaning_words.empty()) {
        // The same exception as for chosen_by: a head that changes nothing still counts when the
        // output's own terms contain it.
        const std::string head = normalize_term(lex.meaning_words.back());
        if (!changes_nothing(head) || lex.terms.contains(head)) add_head(head);
    }
    // Symbol pieces are lowercased but not normalized, unlike the heads taken from the meaning and
    // the names.
    for (std::string& piece : split_terms(unicode::lower(out.symbol), '_')) add_head(std::move(piece));
    for (const std::string& name : out.names) add_head(last_phrase_term(name));
    return lex;
}

ListRole role_of(bool actual, bool predicted) {
    return actual && predicted ? ListRole::Both : actual ? ListRole::Actual : predicted ? ListRole::Predicted : ListRole::None;
}

}  // namespace

// Qualifier words decide first, but only when they point to one side. With an actual qualifier
// alone, the result is Actual even if role words of both sides are present. With qualifiers of
// both sides or of neither, the role words decide, and the result can then be Both or None.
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

namespace {

// A hyphenated word written without its hyphens.
void add_joined_term(TermSet& set, const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.lower.find('-') == std::string::npos) return;
    std::string joined = without_apostrophes(t.lower);
    std::erase(joined, '-');
    term_set_insert(set, normalize_term(joined));
}

}  // namespace

CapabilityLexicon capability_lexicon(const Procedure& p) {
    CapabilityLexicon lex;
    lex.name = phrase_terms(p.name);
    lex.name_words = name_words(p.name);
    term_set_extend(lex.name_terms, add_text_terms(p.name));
    for (const std::string& k : p.keywords) term_set_extend(lex.name_terms, add_text_terms(k));
    // "multi-class" of the name is also written "multiclass".
    std::vector<std::string> named = p.keywords;
    named.push_back(p.name);
    for (const std::string& text : named)
        for (const QuestionToken& t : tokenize_question(text)) add_joined_term(lex.name_terms, t);
    for (const std::string& k : p.keywords) lex.keywords.push_back(phrase_terms(k));
    for (const std::string& q : p.questions) {
        const std::size_t colon = q.find(':');
        // A title is the part of an example question before its first colon. A prefix containing
        // "=", "[" or "?" is data or a question itself, so "x = [1, 2]: find the mean" gives no
        // title.
        if (colon == std::string::npos || q.substr(0, colon).find_first_of("=[?") != std::string::npos) continue;
        std::vector<std::string> title = phrase_terms(q.substr(0, colon));
        if (!title.empty() && std::find(lex.titles.begin(), lex.titles.end(), title) == lex.titles.end())
            lex.titles.push_back(std::move(title));
    }
    for (const OutputSpec& out : p.outputs) lex.outputs.push_back(output_lexicon(out));
    // "Min-max scaling to [0, 1]" is named "min-max scaling" too.
    if (const std::size_t open = p.name.find_first_of("(["); open != std::string::npos) {
        // Cutting at the bracket leaves "Min-max scaling to", so stop words at the end are dropped
        // too. A name without a bracket leaves this phrase empty.
        lex.before_bracket = phrase_terms(std::string_view(p.name).substr(0, open));
        while (!lex.before_bracket.empty() && is_stop_word(lex.before_bracket.back())) lex.before_bracket.pop_back();
    }
    lex.naming.push_back(lex.name);
    lex.naming.push_back(lex.before_bracket);
    lex.naming.insert(lex.naming.end(), lex.keywords.begin(), lex.keywords.end());
    for (const OutputLexicon& out : lex.outputs) lex.naming.insert(lex.naming.end(), out.names.begin(), out.names.end());
    for (std::size_t o = 0; o < p.outputs.size(); ++o) {
        if (std::find(p.listed_outputs.begin(), p.listed_outputs.end(), p.outputs[o].symbol) == p.listed_outputs.end())
            continue;
        // A listed output's name counts only when its terms stand in the capability's name as one
        // unbroken run. The empty check matters because std::search finds an empty sequence at the
        // start, which would count as a match. The index o ties the name back to its output.
        for (const std::vector<std::string>& name : lex.outputs[o].names)
            if (!name.empty() && std::search(lex.name.begin(), lex.name.end(), name.begin(), name.end()) != lex.name.end())
                lex.listed.emplace_back(name, o);
    }
    // Removes the empty before_bracket of names without a bracket, and any name or keyword that
    // gave no terms.
    std::erase_if(lex.naming, [](const std::vector<std::string>& phrase) { return phrase.empty(); });
    for (const InputSpec& in : p.inputs) {
        InputLexicon entry{in.symbol, unicode::lower(in.symbol), phrase_terms(in.meaning), ListRole::None, {}, {}, {}};
        // "y_true", "y_pred" by the symbol; else the meaning ("observed values").
        std::vector<std::string> parts;
        for (const std::string& part : split_terms(entry.lower, '_')) parts.push_back(part);
        entry.role = role_of_words(parts);
        // The meaning is read only when the symbol gives no role, so a role found in the symbol is
        // never overridden.
        if (entry.role == ListRole::None) entry.role = role_of_words(phrase_words(in.meaning));
        if (in.type == InputType::Choice) entry.choice_nouns = choice_nouns(in);
        for (const std::string& n : in.names)
            if (n.find_first_of(" -") == std::string::npos) entry.called.push_back(unicode::lower(n));
        // One entry is added per input, in the order of p.inputs; add_value_words relies on the
        // two lists sharing indexes.
        lex.inputs.push_back(std::move(entry));
    }
    return lex;
}

// Expects a lexicon already built by capability_lexicon from the same procedure. It only appends,
// so a second call with the same terms would store each entry twice.
void add_value_words(CapabilityLexicon& lex, const Procedure& p, const Json& terms) {
    for (const Json& row : terms["value_words"].items()) {
        if (row["capability"].as_string() != p.key) continue;
        for (std::size_t k = 0; k < p.inputs.size() && k < lex.inputs.size(); ++k) {
            // The symbol is compared exactly as written, case included, not through the lowercased
            // form in the lexicon.
            if (row["input"].as_string() != p.inputs[k].symbol) continue;
            // Values are all stored as text: a string as it is, a number through its number text,
            // and anything without number text as an empty string.
            for (const auto& [words, value] : row["words"].members())
                lex.inputs[k].value_words.emplace_back(
                    words, value.is_string() ? std::string(*value.as_string()) : std::string(value.number_text().value_or("")));
            // Forms that are not strings are passed over.
            for (const Json& form : row["forms"].items())
                if (form.is_string()) lex.inputs[k].value_forms.emplace_back(*form.as_string());
        }
    }
}

}  // namespace qn

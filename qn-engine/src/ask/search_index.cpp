// Pass 0, the index (map: README.md here): the one index of the capabilities built from the pack:
// term fields and weights, the vocabulary, the form readers, the input signatures.
#include "qn/ask/search_index.h"

#include <algorithm>

#include "qn/ask/formula_records.h"
#include "qn/ask/question_terms.h"
#include "qn/libm/qn_libm.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// Field weights: where a word stands says how surely it names the capability.
constexpr float kNameWeight = 4.0f;
constexpr float kKeyWeight = 3.5f;
constexpr float kKeywordWeight = 3.0f;
constexpr float kTopicWeight = 2.0f;
constexpr float kMeaningWeight = 1.5f;
constexpr float kExampleWeight = 1.0f;
// A procedure's method text and a formula's assumptions share this lowest weight.
constexpr float kMethodWeight = 0.7f;

// The tokenizer keeps "_" inside a word, so "log_loss" would be one term; with a blank it gives
// "log" and "loss". The text is taken by value, so the pack's own string stays as it is.
std::string blanks_for_underscores(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Taking a vector lets a caller write a braced list of texts, which a C++20 span cannot be made
// from.
void add_field(IndexEntry& entry, std::vector<std::string> texts, float weight) {
    add_weighted_field(entry.fields, texts, weight);
}

// A formula sets no lexicon and no output names, so build_search_index later takes its name's
// words from the relation itself.
IndexEntry formula_entry(const Relation& formula) {
    IndexEntry e;
    e.key = formula.key;
    e.name = formula.name;
    const std::string family = blanks_for_underscores(formula.family);
    // The fallback labels the entry and is no search word: the topic field below is built from
    // family, so an empty family gives a field without terms.
    e.topic = family.empty() ? "formulas" : family;
    e.kind = "formula";
    e.method = formula.equation;
    std::vector<std::string> examples = formula.examples;
    std::vector<std::string> symbols;
    for (const RelationSymbol& s : formula.symbols) symbols.push_back(s.desc + " " + blanks_for_underscores(s.kind));

    add_field(e, {e.name}, kNameWeight);
    add_field(e, {blanks_for_underscores(e.key)}, kKeyWeight);
    add_field(e, {family}, kTopicWeight);
    add_field(e, std::move(symbols), kMeaningWeight);
    add_field(e, examples, kExampleWeight);
    add_field(e, formula.assumptions, kMethodWeight);
    // The examples may be moved out only now that their field is built. The equation joins the
    // phrases but no weighted field.
    e.phrases = std::move(examples);
    e.phrases.push_back(e.method);
    return e;
}

IndexEntry procedure_entry(const Procedure& p) {
    IndexEntry e;
    e.key = p.key;
    e.lexicon = capability_lexicon(p);
    e.name = p.name;
    const std::string topic = blanks_for_underscores(p.topic);
    e.topic = p.topic.empty() ? "other" : topic;
    e.kind = "procedure";
    e.method = p.method;
    std::vector<std::string> meanings;
    for (const InputSpec& in : p.inputs) meanings.push_back(in.meaning);
    for (const OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
    // An output's symbol ("f1", "macro_f1") is a word a user searches by.
    for (const OutputSpec& out : p.outputs) meanings.push_back(blanks_for_underscores(out.symbol));
    for (const OutputSpec& out : p.outputs) meanings.insert(meanings.end(), out.names.begin(), out.names.end());
    e.phrases = p.templates;
    e.phrases.insert(e.phrases.end(), p.questions.begin(), p.questions.end());

    add_field(e, {p.name}, kNameWeight);
    add_field(e, {blanks_for_underscores(p.key)}, kKeyWeight);
    add_weighted_field(e.fields, p.keywords, kKeywordWeight);
    add_field(e, {topic}, kTopicWeight);
    add_field(e, std::move(meanings), kMeaningWeight);
    add_weighted_field(e.fields, e.phrases, kExampleWeight);
    add_field(e, {p.method}, kMethodWeight);
    // Appended after the example field is built, so the method's words weigh 0.7 from their own
    // field and not 1.0 as an example too.
    e.phrases.push_back(p.method);

    // A by-product ("r2" of the adjusted R^2) is not what its capability is looked up by.
    for (const OutputLexicon& out : e.lexicon.outputs) {
        // An empty name_outputs sets no limit. Otherwise an output counts only if its symbol is
        // listed: with {"f1"}, the names given to "precision" are skipped.
        if (!p.name_outputs.empty() &&
            std::find(p.name_outputs.begin(), p.name_outputs.end(), out.symbol) == p.name_outputs.end())
            continue;
        e.output_names.insert(e.output_names.end(), out.given.begin(), out.given.end());
    }
    return e;
}

}  // namespace

// Each call appends one field, even when the texts yield no terms. The terms form a set, so a word
// repeated across the texts counts once in that field.
void add_weighted_field(std::vector<WeightedField>& fields, std::span<const std::string> texts, float weight) {
    WeightedField field{weight, {}};
    for (const std::string& text : texts) term_set_extend(field.terms, add_text_terms(text));
    fields.push_back(std::move(field));
}

namespace {

template <class Keep>
InputSignature signature_of(std::span<const InputSpec> inputs, Keep keep) {
    InputSignature sig;
    for (const InputSpec& in : inputs)
        if (keep(in)) sig.emplace_back(in.type_text.empty() ? "number" : in.type_text, in.kind);
    // Sorting makes the signature independent of the order in which inputs are declared.
    // Duplicates stay, so two numbers of one kind differ from a single one.
    std::stable_sort(sig.begin(), sig.end());
    return sig;
}

}  // namespace

InputSignature input_signature(std::span<const InputSpec> inputs, bool required_only) {
    InputSignature sig = signature_of(inputs, [&](const InputSpec& in) { return in.required || !required_only; });
    // The marker keeps the signature of all inputs apart from the required-only one, even for a
    // procedure without optional inputs. It is added after the sort and so stays last.
    if (!required_only) sig.emplace_back("*", "all");
    return sig;
}

// The required inputs less the choices: what remains when a question gives the data but leaves a
// setting unsaid.
InputSignature data_signature(std::span<const InputSpec> inputs) {
    return signature_of(inputs, [](const InputSpec& in) { return in.required && in.type != InputType::Choice; });
}

std::vector<std::string>& signature_entry(std::map<InputSignature, std::vector<std::string>>& signatures,
                                          const InputSignature& signature) {
    // A signature not met before gets an empty list here. The reference stays valid while others
    // are added, as std::map does not move its elements.
    return signatures[signature];
}

void sort_strings(std::vector<std::string>& texts) { std::stable_sort(texts.begin(), texts.end()); }

// Only neighbouring duplicates are removed, so the texts must be sorted first.
void dedup_strings(std::vector<std::string>& texts) { texts.erase(std::unique(texts.begin(), texts.end()), texts.end()); }

// The steps build on each other: the entries give the document frequencies, these give idf, and
// the name sums read idf. Formulas come before procedures in entries, and name_terms follows the
// same positions.
SearchIndex build_search_index(const ModelPack& pack) {
    SearchIndex index;
    index.entries.reserve(pack.relations.size() + pack.procedures.size());
    for (const Relation& f : pack.relations) index.entries.push_back(formula_entry(f));
    for (const Procedure& p : pack.procedures) {
        index.entries.push_back(procedure_entry(p));
        // The weighted fields are already built, so the value words reach the lexicon without
        // becoming weighted terms.
        add_value_words(index.entries.back().lexicon, p, pack.terms);
    }

    // Document frequency counts each entry once per term, whatever field holds it.
    std::unordered_map<std::string, std::uint32_t> df;
    for (const IndexEntry& e : index.entries) {
        TermSet seen;
        for (const WeightedField& f : e.fields)
            for (const std::string& t : f.terms)
                if (seen.insert(t).second) ++df[t];
    }
    const float n = static_cast<float>(index.entries.empty() ? 1 : index.entries.size());
    index.idf.reserve(df.size());
    index.vocabulary.reserve(df.size());
    for (const auto& [term, count] : df) {
        // The natural log of n / count + 1: among 100 entries, a term in one weighs ln 101, about
        // 4.62, and a term in all weighs ln 2, about 0.69. The + 1 keeps a term found everywhere
        // from weighing zero.
        index.idf.emplace(term, libm::logf(n / static_cast<float>(count) + 1.0f));
        index.vocabulary.push_back(term);
    }
    // The hash map gives its terms in no fixed order; sorting makes the vocabulary the same from
    // run to run.
    sort_strings(index.vocabulary);

    // A form that yields no reader is passed over, so positions in form_readers need not match
    // those in pack.forms.
    for (const Json& form : pack.forms)
        if (std::optional<FormReader> reader = build_form_reader(form, pack)) index.form_readers.push_back(std::move(*reader));

    for (const Relation& f : pack.relations)
        for (const RelationSymbol& s : f.symbols) term_set_insert(index.input_symbols, unicode::lower(s.name));
    for (const Procedure& p : pack.procedures)
        for (const InputSpec& in : p.inputs) {
            term_set_insert(index.input_symbols, unicode::lower(in.symbol));
            term_set_insert(index.input_labels, unicode::lower(in.symbol));
            // A name with a blank is left out: the tokenizer ends a word at a blank, so no single
            // word token could equal it.
            for (const std::string& name : in.names)
                if (name.find(' ') == std::string::npos) term_set_insert(index.input_labels, unicode::lower(name));
        }

    index.name_terms.reserve(index.entries.size());
    for (const IndexEntry& e : index.entries) {
        NameTerms nt{add_text_terms(e.name), 0.0f};
        sort_strings(nt.terms);
        // A word repeated in the name must add its idf once. The lookup below finds each term,
        // since the same name was indexed as a field of the entry.
        dedup_strings(nt.terms);
        for (const std::string& t : nt.terms)
            if (auto it = index.idf.find(t); it != index.idf.end()) nt.idf_sum += it->second;
        index.name_terms.push_back(std::move(nt));
    }

    for (const Relation& f : pack.relations) term_set_extend(index.model_terms, add_text_terms(f.name));
    // The words of each procedure's name, keywords and outputs, from its lexicon.
    for (const IndexEntry& e : index.entries) {
        index.model_terms.insert(e.lexicon.name_terms.begin(), e.lexicon.name_terms.end());
        for (const OutputLexicon& out : e.lexicon.outputs) index.model_terms.insert(out.described.begin(), out.described.end());
    }

    for (const Procedure& p : pack.procedures) {
        signature_entry(index.signatures, input_signature(p.inputs, true)).push_back(p.key);
        signature_entry(index.signatures, input_signature(p.inputs, false)).push_back(p.key);
        // The two differ only when a required input is a choice; the procedure is then also filed
        // under its data alone. If all its required inputs are choices, that signature is empty,
        // which is a valid key.
        if (InputSignature data = data_signature(p.inputs); data != input_signature(p.inputs, true)) {
            std::vector<std::string>& keys = signature_entry(index.signatures, data);
            if (std::find(keys.begin(), keys.end(), p.key) == keys.end()) keys.push_back(p.key);
        }
    }
    return index;
}

}  // namespace qn

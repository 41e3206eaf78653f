// The one index of the model's capabilities that the search, the question reader and its
// passes share: weighted term fields per capability, term weights, the vocabulary that query
// words are expanded against, the documented questions ready for reading, and the input
// signatures. Built once from the pack and never changed afterwards.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qn/ask/capability_lexicon.h"
#include "qn/ask/form_reader.h"
#include "qn/ask/terms.h"
#include "qn/engine/model_pack.h"

namespace qn {

struct WeightedField {
    float weight = 0;
    TermSet terms;  // may be empty: every entry keeps all its fields
};

struct IndexEntry {
    std::string key;
    std::string name;
    std::string topic;  // "_" as blanks; "other" (or "formulas") when the capability has none
    std::vector<WeightedField> fields;
    std::vector<std::string> phrases;  // templates, questions, method (formula: examples, equation)
    std::string method;                // formula: its equation
    std::string kind;                  // "procedure" or "formula"
    // The phrase terms of each name people use for an output the capability is asked for by:
    // its named outputs, or every output when it names none.
    std::vector<std::vector<std::string>> output_names;
    CapabilityLexicon lexicon;  // a procedure's words; empty for a formula
};

struct NameTerms {
    std::vector<std::string> terms;  // distinct, sorted by bytes
    float idf_sum = 0;
};

// Sorted (type, kind) pairs of a procedure's inputs.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

struct SearchIndex {
    std::vector<IndexEntry> entries;  // formulas, then procedures, each in pack order
    std::vector<std::string> vocabulary;  // the terms of idf, sorted by bytes
    std::vector<FormReader> form_readers;  // in the order of the pack's forms
    std::vector<NameTerms> name_terms;     // one per entry
    std::unordered_map<std::string, float> idf;
    TermSet input_symbols;  // lower-cased
    // The inputs' symbols and one-word declared names, lower-cased: the labels a value is written after.
    TermSet input_labels;
    std::map<InputSignature, std::vector<std::string>> signatures;  // procedure keys in pack order
    // What names something of the model: capability names and keywords, outputs' meanings,
    // symbols and names. A word outside it cannot ask for a result the model gives.
    TermSet model_terms;
};

SearchIndex build_search_index(const ModelPack& pack);

// Appends one field holding the terms of all the texts.
void add_weighted_field(std::vector<WeightedField>& fields, std::span<const std::string> texts, float weight);

// The (type, kind) pairs of the inputs (of the required ones only when asked), an empty type
// read as "number", sorted by type and then kind; the signature over all inputs ends with
// ("*", "all") so that it never equals a required-input one.
InputSignature input_signature(std::span<const InputSpec> inputs, bool required_only);

// The required inputs' signature without the choices: a capability that only adds a choice
// to another's data ("criterion") takes the same data, so a question must tell them apart.
InputSignature data_signature(std::span<const InputSpec> inputs);

// The key list stored under the signature, created empty when there is none.
std::vector<std::string>& signature_entry(std::map<InputSignature, std::vector<std::string>>& signatures,
                                          const InputSignature& signature);

// Ascending by bytes; a text sorts before every longer text that starts with it.
void sort_strings(std::vector<std::string>& texts);
// Removes each text equal to the one before it.
void dedup_strings(std::vector<std::string>& texts);

}  // namespace qn

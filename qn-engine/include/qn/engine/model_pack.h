// The model distribution in memory: procedures, kinds, documented forms and vocabularies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "qn/base/result.h"
#include "qn/engine/dimension.h"
#include "qn/engine/relation.h"
#include "qn/engine/typed_input.h"
#include "qn/json/json.h"

namespace qn {

// An expression tree of the distribution (read by the formula reader).
struct FormulaNode;
using FormulaRef = std::shared_ptr<const FormulaNode>;

// A limit of an input: its value and the text shown in limit messages.
struct Bound {
    double value = 0;
    std::string text;
};

// The declared type of an input. The data writes it as text; only the edges read and write that.
enum class InputType : std::uint8_t { Number, Integer, Boolean, Text, Choice, Vector, Matrix, Edges, Other };

// The names of the known types, in the order of InputType.
inline constexpr std::array<std::string_view, 8> kInputTypeNames{"number", "integer", "boolean", "text",
                                                                  "choice", "vector",  "matrix",  "edges"};

// The type a text names: the empty text reads as Number, a text of no known type as Other.
InputType input_type_of(std::string_view text);

struct InputSpec {
    std::string symbol, kind, meaning;
    bool required = true;
    InputType type = InputType::Number;
    // As the data writes it (maybe empty): messages show it, and an Other type is known only by it.
    std::string type_text;
    bool whole = false;  // a vector's or matrix's entries are whole numbers (labels, counts, sizes)
    bool labels = false; // a vector of class or cluster labels, one per sample
    std::vector<std::string> choices;
    std::vector<std::string> names = {};  // what people call this input ("k" for a kernel size, "lambda")
    std::optional<Bound> min, max;
    std::optional<std::uint64_t> min_length, max_length;
    std::optional<std::uint64_t> max_rows, max_cols;  // a matrix's upper limits

    void set_type(std::string text) {
        type = input_type_of(text);
        type_text = std::move(text);
    }
};

struct OutputSpec {
    std::string symbol, kind, meaning;
    FormulaRef expr;                      // null when the output has no expression
    std::vector<std::string> names = {};  // what people call this one output ("f1", "rmse")
    bool labels = false;                  // a list of labels or indices (classes, clusters, neighbours), not of quantities
    // A list in rank order: entry i belongs to the (i+1)-th "nearest" (the word given), not to
    // the entry i of a label list beside it.
    std::string ranks = {};
    // Bounded by its nature (a probability, an activation, a loss of them): a value below the
    // normal floats shows 0.0. Any other output is refused there.
    bool bounded = false;
};

// Whether an output's meaning is written as a formula ("exp(log loss)", "w.x + b > 0 | ..."):
// it holds "=", "/", "^", "(" or "|". Its words then name functions and symbols, not the output.
inline bool meaning_has_formula_signs(std::string_view meaning) {
    return meaning.find_first_of("=/^(|") != std::string_view::npos;
}

struct Condition {
    std::string text;
    FormulaRef diff;
    std::string op;
};

struct Equation {
    FormulaRef lhs, rhs;
};

struct Procedure {
    std::string key, name, method, primary;
    // The outputs the capability's bare name asks for; empty when it asks for no single one.
    std::vector<std::string> name_outputs = {};
    // The outputs the name lists by their own names ("KL divergence, Jensen-Shannon divergence and
    // cross-entropy ..."); empty when the name lists no results.
    std::vector<std::string> listed_outputs = {};
    std::vector<InputSpec> inputs;
    std::vector<OutputSpec> outputs;
    std::vector<Condition> conditions;
    std::vector<Equation> equations;
    std::vector<std::string> assumptions;
    std::string structured_example, topic;
    std::vector<std::string> keywords, templates, questions;
    bool native = false;
};

struct QuantityKind {
    std::string name, unit;
    Dimension dim;
    bool difference = false;
};

// What the model's native compute function answers.
struct NativeOutcome {
    struct Error {
        std::string message;  // the procedure's own refusal of its arguments
    };
    struct NoAnswer {};
    struct Results {
        std::vector<std::pair<std::string, Json>> items;  // in the procedure's order
        double residual = 0;  // relative difference to the check run
    };
    std::variant<Error, NoAnswer, Results> v;
};

using NativeCompute = std::function<NativeOutcome(std::string_view key, const TypedInputs& inputs)>;

struct ModelPack {
    std::string model, distribution, version;
    std::vector<Relation> relations;  // formula capabilities; none in this model
    std::vector<Procedure> procedures;
    std::vector<Json> forms;
    Json terms;
    std::unordered_map<std::string, QuantityKind> kinds;
    std::unordered_map<std::string, std::pair<std::string, std::string>> labels;
    NativeCompute native;  // empty until the model frame stores its dispatcher
};

// Reads a distribution document. The error text names the first failure.
Result<ModelPack, std::string> load_pack(std::string_view document);

// The first record whose key equals `key` byte for byte: serves procedures and relations alike.
template <class Record>
const Record* find_procedure(const std::vector<Record>& records, std::string_view key) {
    for (const Record& r : records)
        if (r.key == key) return &r;
    return nullptr;
}

}  // namespace qn

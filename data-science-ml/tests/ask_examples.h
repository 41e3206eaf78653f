// The model's own data written as questions: a capability's worked example as "symbol = value"
// text, its outputs' names and titles, and the shapes a new user asks in. Shared by the tests
// that generate questions from the model.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace dsml {

struct ExampleInput {
    std::string symbol;
    std::string written;  // as a question writes it after "symbol ="
    qn::Json value;       // as a request states it
};

// The inputs of "solve('key', a=[1, 2], b='text', c=3)", in order.
std::vector<ExampleInput> example_inputs(const qn::Procedure& p);

std::string written_with_symbols(const std::vector<ExampleInput>& inputs);

const qn::InputSpec* input_of(const qn::Procedure& p, const std::string& symbol);

// The capability's one required input; null when it has none or several.
const qn::InputSpec* only_required_input(const qn::Procedure& p);

// A vector or a matrix.
bool is_list(const qn::InputSpec& in);

// The named output's value among a result's [name, value, unit] items; null when absent.
qn::Json output_value(const qn::Json& values, const std::string& name);

std::string text_of(const qn::Json& v);

// The values of every output when the capability computes these inputs; null when refused.
qn::Json computed(const qn::ModelPack& pack, const std::string& key, const std::vector<ExampleInput>& inputs);

// An output's symbol written as words ("grad b"), then each of its names.
std::vector<std::string> names_of(const qn::OutputSpec& out);

// The names a question may give the capability: its full name, and each documented title (the
// words before ":" of a documented question) that differs from it.
std::vector<std::string> capability_titles(const qn::Procedure& p);

// "Regression metrics" written inside a sentence: "regression metrics"; "ROC curve" stays.
std::string in_sentence(const std::string& name);

// A shape a new user asks in, with the count of its generated questions answered right when the
// table was made (fewer is a loss to look into).
struct QuestionShape {
    std::string name;
    int right;
    std::string (*write)(const std::string& o, const std::string& cap, const std::string& inputs, const std::string& verb);
};
std::vector<QuestionShape> question_shapes();

// Fresh values for a list: the same shape, the range its example values span (whole numbers
// where the data declare them), drawn anew rather than shuffled, so that two label lists need
// not hold the same classes as often.
qn::Json fresh_list(const qn::InputSpec& in, const qn::Json& example, std::mt19937& rng);

// A seed from the question's own text: the words a question gets do not depend on which
// questions came before it.
std::size_t seed_of(const std::string& text);

// Whether the word, or one of its family, is a word the capability's own data uses for this
// input or for the capability: there it is read, not passed over ("log" of "log loss").
bool word_of(const qn::Procedure& p, const qn::InputSpec& in, const std::string& word);

// Words written onto a value that change it: read by no label or role ("minus [1, 2, 3]", "the
// inverted scores [...]"), and signs glued onto it ("-[1, 2, 3]").
inline const std::vector<std::string> kValueModifiers = {
    "minus", "twice", "doubled", "log", "sqrt", "inverted", "rounded", "lagged", "negated", "shifted", "normalised",
    "reversed", "complements"};
inline const std::vector<std::string> kGluedSigns = {"-", "*", "|", "!"};
// Over which items a result is taken.
inline const std::vector<std::string> kAxisPhrases = {"of the samples", "per feature", "each column", "over the rows",
                                                      "across the features"};

// The asking verbs the shapes take turns with.
const std::vector<std::string>& asking_verbs();

// The output the capability's bare name asks for.
const qn::OutputSpec& headline(const qn::Procedure& p);

// The output's entry [symbol, value, unit] of a result's values, or null.
qn::Json entry_of(const qn::Json& values, const std::string& symbol);

// Whether the reply is the capability's answer for the output, with the value the capability
// computes from these inputs (inputs may come back in another spelling: "yes" for 1, a list for
// a text). `why` says what was refused or answered wrong.
enum class Verdict { Right, Refused, Wrong };
Verdict verdict(const qn::ModelPack& pack, const qn::Json& reply, const qn::Procedure& p, const std::string& output,
                const std::vector<ExampleInput>& inputs, std::string& why);

}  // namespace dsml

// The form a refused question opens holds only what the question surely wrote: every input it
// fills holds the value written for that input, or it is left empty. A wrong value in the form
// is a fault even when the question is not answered.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/capability_lexicon.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::Json;

std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

struct PrefillCase {
    const char* question;
    const char* written;  // the values the question writes for each input it names
    const char* output;   // the one output an answer may give; empty: no answer is right
};

// Questions whose forms were filled with values in the wrong inputs.
TEST(AskPrefill, ARefusedQuestionFillsOnlyWhatItWrote) {
    const qn::ModelPack& pack = model_accessor();
    const PrefillCase cases[] = {
        // Values written before their symbols: that direction pairs four, the other three.
        {"40 TP 10 FP 5 FN 45 TN recall?", R"({"TP": 40, "FP": 10, "FN": 5, "TN": 45})", "recall"},
        {"recall for TP 40 FP 10 FN 5 TN 45", R"({"TP": 40, "FP": 10, "FN": 5, "TN": 45})", "recall"},
        // Both directions pair three: the counts are placed by no reading that has all four.
        {"recall for TP 40 FP 10 FN 5 TN", R"({"TP": 40, "FP": 10, "FN": 5})", ""},
        // One number between two names is neither's; commas and "and" end a chain, so each
        // part is read in its own direction.
        {"recall for TP 40 FP", "{}", ""},
        {"precision with 40 TP, FP 10", R"({"TP": 40, "FP": 10})", ""},
        {"precision with 40 TP 10 FP and FN 5", R"({"TP": 40, "FP": 10, "FN": 5})", ""},
        // "true positives" names no threshold, though the threshold's meaning speaks of a positive.
        {"recall with 30 true positives, 10 false negatives", R"({"TP": 30, "FN": 10})", ""},
        // "preds" and "targets" say their roles.
        {"rmse of preds [2, 2, 5] vs targets [1, 2, 3]", R"({"y_pred": [2, 2, 5], "y_true": [1, 2, 3]})", "rmse"},
        // "100 samples" names n; the 20 is labelled by nothing.
        {"train/test split of 100 samples, 20", R"({"n": 100})", ""},
        // Numbers labelled "precision" and "recall" are no threshold.
        {"F1 score from precision = 0.8 and recall = 0.6", R"({"beta": 1})", ""},
        // A list written after the symbol of a class index is no list of logits.
        {"the entropy for y = [0, 0, 1, 1, 1]", R"({"y": [0, 0, 1, 1, 1]})", ""},
        // Labels are no logits, written in the capability's name or not.
        {"the entropy for labels [0, 0, 1, 1, 1]", R"({"y_true": [0, 0, 1, 1, 1], "y": [0, 0, 1, 1, 1]})", ""},
        {"cross-entropy with label smoothing for labels [0, 0, 1, 1, 1]", R"({"y": [0, 0, 1, 1, 1]})", ""},
        // A phrase whose words point at both roles places no list.
        {"What is the MAPE of the actual predictions [110, 190, 330] for the sales [100, 200, 300]?", "{}", ""},
        {"MAPE of the actual predictions [110, 190, 330] and actual values [100, 200, 300]", "{}", ""},
        // Each number goes to the input its own noun names; neither noun speaks for the other number.
        {"k-fold test sizes: 3 folds of 11 samples", R"({"k": 3, "n": 11})", "test_sizes"},
        // Names listed, then their values in the same order.
        {"MCC where TP, FP, FN, TN are 40, 10, 5, 45", R"({"TP": 40, "FP": 10, "FN": 5, "TN": 45})", "mcc"},
        {"MCC (TP, FP, FN, TN) = (40, 10, 5, 45)", R"({"TP": 40, "FP": 10, "FN": 5, "TN": 45})", "mcc"},
        {"MCC where TP, FP, FN, TN are 40, 10, 5", "{}", ""},
        // A number labelled by a noun no input has is no learning rate.
        {"the learning rate for a batch size of 32", "{}", ""},
        // One list for an error of two lists: its order says neither y_true nor y_pred.
        {"the mean of [1, 2, 3]", "{}", ""},
        {"the RMSE of the residuals [1, -1, 2]", "{}", ""},
    };
    for (const PrefillCase& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        const Json written = qn::parse_json(c.written).value();
        EXPECT_EQ(wrongly_filled(reply, written), "") << reply.to_string();
        if (text_of(reply["outcome"]) == "SOLVED") {
            EXPECT_EQ(text_of(reply["answer"]["solved_for"]), c.output) << reply.to_string();
        }
    }
}

// A whole number of the worked example, as the question writes it.
std::optional<std::string> number_written(const Json& value) {
    if (value.is_number()) return value.to_string();
    if (!value.is_string()) return std::nullopt;
    const auto parsed = qn::parse_json(*value.as_string());
    if (!parsed || !parsed.value().is_number()) return std::nullopt;
    return text_of(value);
}

struct Layouts {
    std::vector<std::string> values;  // each way of writing the numbers beside their symbols
    std::string rest;                 // the other inputs, "symbol = value"
    Json written;                     // every value the question writes, by its input
};

// The number inputs of the example written after their symbols ("TP 40 FP 10"), before them
// ("40 TP 10 FP"), and mixed, with and without commas; the other inputs after "with".
std::optional<Layouts> layouts(const qn::Procedure& p, const Json& example) {
    std::vector<std::pair<std::string, std::string>> numbers;
    Layouts l;
    l.written = Json::object();
    for (const qn::InputSpec& in : p.inputs) {
        const Json* value = example.find(in.symbol);
        if (value == nullptr) continue;
        l.written.set(in.symbol, *value);
        const bool scalar = in.type == qn::InputType::Number || in.type == qn::InputType::Integer;
        if (const std::optional<std::string> number = number_written(*value); scalar && number) {
            numbers.emplace_back(in.symbol, *number);
            continue;
        }
        const std::string text = value->is_string() ? text_of(*value) : value->to_string();
        l.rest += (l.rest.empty() ? " with " : ", ") + in.symbol + " = " + text;
    }
    if (numbers.size() < 3) return std::nullopt;
    std::string after, before, mixed, mixed_commas;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const auto& [symbol, number] = numbers[k];
        const std::string space = k == 0 ? "" : " ";
        after += space + symbol + " " + number;
        before += space + number + " " + symbol;
        const std::string pair = k % 2 == 0 ? symbol + " " + number : number + " " + symbol;
        mixed += space + pair;
        mixed_commas += (k == 0 ? "" : ", ") + pair;
    }
    l.values = {after, before, mixed, mixed_commas};
    return l;
}

// The count symbols and every capability with three or more number inputs, their worked
// example's numbers written beside their symbols in every order: what the form holds is right.
// When this test was made: 25 of 112 filled an input wrongly before the numbers were read by the
// names beside them in one direction, 0 after; 58 read whole before, 79 after, 78 once every
// word had to be read by a claim.
TEST(AskPrefill, NumbersBesideTheirSymbolsFillTheirOwnInputsOrNone) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, wrong = 0, filled = 0, complete = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const Json example = test::worked_example(pack, p);
        if (!example.is_object()) continue;
        const std::optional<Layouts> l = layouts(p, example);
        if (!l) continue;
        const std::string output = p.outputs.front().names.empty() ? p.primary : p.outputs.front().names.front();
        for (const std::string& values : l->values)
            for (const std::string& q : {p.name + " for " + values + l->rest, values + l->rest + ": " + output + "?"}) {
                ++asked;
                const Json reply = qn::ask(pack, q);
                const std::string wrongly = wrongly_filled(reply, l->written);
                filled += static_cast<int>(reply["inputs"].size());
                complete += text_of(reply["capability"]) == p.key && reply["inputs"].size() == l->written.size();
                if (wrongly.empty()) continue;
                ++wrong;
                ADD_FAILURE() << q << "\n  filled" << wrongly << " (" << text_of(reply["capability"]) << ")";
            }
    }
    std::cout << "numbers beside their symbols: " << asked << " asked, " << complete << " read whole, " << filled
              << " inputs filled, " << wrong << " filled wrongly\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(asked, 100);
    // Leaving the form empty is no way to pass: fewer read whole is a loss to look into.
    EXPECT_GE(complete, 78);
}

// Each capability with one list of actual and one of predicted values, asked with a phrase whose
// words point at both roles ("the actual predictions"): never answered, and neither list is
// placed in any form. When this test was made: 28 of 40 answered and 80 lists placed before
// such a phrase gave no role, 0 and 0 after.
TEST(AskPrefill, APhraseNamingBothRolesPlacesNoList) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, solved = 0, placed = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const Json example = test::worked_example(pack, p);
        if (!example.is_object()) continue;
        const qn::CapabilityLexicon lexicon = qn::capability_lexicon(p);
        const Json* actual = nullptr;
        const Json* predicted = nullptr;
        std::string rest;
        for (std::size_t k = 0; k < p.inputs.size(); ++k) {
            const Json* value = example.find(p.inputs[k].symbol);
            if (value == nullptr) continue;
            const bool vector = p.inputs[k].type == qn::InputType::Vector;
            if (vector && lexicon.inputs[k].role == qn::ListRole::Actual && actual == nullptr) actual = value;
            else if (vector && lexicon.inputs[k].role == qn::ListRole::Predicted && predicted == nullptr) predicted = value;
            else rest += ", " + p.inputs[k].symbol + " = " + (value->is_string() ? text_of(*value) : value->to_string());
        }
        if (actual == nullptr || predicted == nullptr) continue;
        const std::string a = actual->is_string() ? text_of(*actual) : actual->to_string();
        const std::string b = predicted->is_string() ? text_of(*predicted) : predicted->to_string();
        for (const std::string& q : {"What is the " + p.name + " of the actual predictions " + b + " for the sales " + a + rest + "?",
                                     p.name + " for the predicted targets " + b + " and the values " + a + rest}) {
            ++asked;
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) == "SOLVED") {
                ++solved;
                ADD_FAILURE() << q << "\n  answered " << reply.to_string();
            }
            for (const auto& [symbol, got] : reply["inputs"].members())
                if (same_input(got, *actual) || same_input(got, *predicted)) {
                    ++placed;
                    ADD_FAILURE() << q << "\n  placed " << symbol << " = " << got.to_string() << " ("
                                  << text_of(reply["capability"]) << ")";
                }
        }
    }
    std::cout << "phrases naming both roles: " << asked << " asked, " << solved << " answered, " << placed
              << " lists placed\n";
    EXPECT_GE(asked, 40);
}

}  // namespace
}  // namespace dsml

// The words people write for a yes/no input beside its label: every such input of the model,
// each word that sets or clears it, written before or after each of its labels with "=", ":" or
// nothing between. The reply holds the value the word says or leaves the input out; it never
// holds the other value.
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

struct YesNoWord {
    const char* word;
    bool yes;
};

constexpr YesNoWord kWords[] = {
    {"off", false}, {"disabled", false}, {"turned off", false}, {"switched off", false}, {"false", false},
    {"no", false},  {"without", false},  {"not", false},        {"on", true},           {"enabled", true},
    {"turned on", true}, {"true", true}, {"yes", true},         {"with", true},
};

// Each documented question that writes a yes/no input as "flag = yes" or "flag = no", with that
// assignment written in the words above. Counted when made: 1344 asked; before these words were
// read, 40 held the other value and 208 were answered, after 0 and 752 (a word before the label
// with "=" or ":", and "with", "without" or "not" after it, still refuse).
TEST(AskYesNoWords, AWordBesideALabelGivesItsValueOrNone) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0, opposite = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            if (in.type != qn::InputType::Boolean) continue;
            const std::regex assignment("\\b" + in.symbol + " = (yes|no)\\b");
            for (const std::string& documented : p.questions) {
                std::smatch m;
                if (!std::regex_search(documented, m, assignment)) continue;
                const Json before = qn::ask(pack, documented);
                if (text_of(before["outcome"]) != "SOLVED") continue;
                std::vector<std::string> labels{in.symbol};
                labels.insert(labels.end(), in.names.begin(), in.names.end());
                for (const std::string& label : labels)
                    for (const YesNoWord& w : kWords)
                        for (const std::string sign : {" = ", ": ", " "})
                            for (const std::string& said : {label + sign + w.word, w.word + sign + label}) {
                                const std::string q = m.prefix().str() + said + m.suffix().str();
                                SCOPED_TRACE(q);
                                ++asked;
                                const Json reply = qn::ask(pack, q);
                                const Json want(w.yes ? "yes" : "no");
                                const Json* read = reply["inputs"].find(in.symbol);
                                if (read != nullptr && !same_input(*read, want)) {
                                    ++opposite;
                                    ADD_FAILURE() << "read the other value: " << reply.to_string();
                                }
                                if (text_of(reply["outcome"]) != "SOLVED") continue;
                                ASSERT_NE(read, nullptr) << reply.to_string();
                                EXPECT_EQ(text_of(reply["capability"]), p.key);
                                EXPECT_EQ(text_of(reply["target"]), text_of(before["target"])) << reply.to_string();
                                answered += same_input(*read, want) ? 1 : 0;
                            }
            }
        }
    std::cout << "yes/no words beside a label: " << asked << " asked, " << answered << " answered, " << opposite
              << " with the other value\n";
    EXPECT_EQ(opposite, 0);
    EXPECT_GE(asked, 1000);
    EXPECT_GE(answered, 752);
}

// Refused questions whose forms were filled with a value in the wrong input, or with a value its
// words do not say: every input the form fills holds the value written for it.
TEST(AskYesNoWords, ARefusedFormHoldsOnlyWhatTheWordsSay) {
    const qn::ModelPack& pack = model_accessor();
    struct Case {
        const char* question;
        const char* written;  // what the question writes for each input it names
    };
    const Case cases[] = {
        // A count glued to "unit" and a size glued to "dimensional inputs" are theirs alone.
        {"128-unit LSTM on 100-dimensional inputs, 1 layer, not bidirectional, parameters",
         R"({"cell": "lstm", "hidden_size": 128, "input_size": 100, "num_layers": 1, "bidirectional": "no"})"},
        {"256-unit GRU on 64-dimensional inputs", R"({"cell": "gru", "hidden_size": 256, "input_size": 64})"},
        // A sign standing apart is unread: the value without it is no input's.
        {"sigmoid of z = - 2", R"({"z": -2})"},
        {"What is the softmax of z = - [1, 2, 3]?", R"({"z": [-1, -2, -3]})"},
        // A bound is no value.
        {"n_test for n < 100 and test_size = 0.2", R"({"test_size": 0.2})"},
        {"n_test for n at most 100 and test_size = 0.2", R"({"test_size": 0.2})"},
        {"n_test for n under 100 and test_size = 0.2", R"({"test_size": 0.2})"},
        // Counts are no labels.
        {"balanced class weights for class counts [6, 2]", "{}"},
        // A list after "labels" refused for its words leaves the order of the others telling nothing.
        {"indices of the 3 nearest neighbours of [1.5, 1.5] in X = [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]] (labels [0, 0, "
         "1, 1, 1]), manhattan",
         R"({"X": [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]], "x": [1.5, 1.5], "y": [0, 0, 1, 1, 1], "k": 3, "metric": "manhattan"})"},
        // Two words saying different values of one input: neither is read.
        {"dense parameter count for sizes [10, 5], no bias = yes", R"({"sizes": [10, 5]})"},
        {"dense parameter count for sizes [10, 5], without bias on", R"({"sizes": [10, 5]})"},
        {"dense parameter count for sizes [10, 5], not bias: true", R"({"sizes": [10, 5]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << reply.to_string();
        EXPECT_EQ(wrongly_filled(reply, qn::parse_json(c.written).value()), "") << reply.to_string();
    }
}

}  // namespace
}  // namespace dsml

// The shortest questions people type: a capability's worked example with its name and nothing
// else. Each is answered with the output the name asks for, from the values written, or refused.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

struct PlainShape {
    const char* name;
    int right;  // answered right when this table was made; fewer is a loss to look into
    std::string (*write)(const std::string& cap, const std::string& output, const std::string& values);
};

const PlainShape kShapes[] = {
    {"<name> of <values>", 107,
     [](const std::string& c, const std::string&, const std::string& v) { return in_sentence(c) + " of " + v; }},
    {"What is the <name> for <values>?", 107,
     [](const std::string& c, const std::string&, const std::string& v) {
         return "What is the " + in_sentence(c) + " for " + v + "?";
     }},
    {"<values>: <name>?", 107, [](const std::string& c, const std::string&, const std::string& v) { return v + ": " + in_sentence(c) + "?"; }},
    {"<capability> <output name> for <values>", 107,
     [](const std::string& c, const std::string& o, const std::string& v) { return in_sentence(c) + " " + o + " for " + v; }},
};

// Capabilities whose bare name the reader answers with another of their outputs than the headline
// one. Empty now (the decision stumps' split feature, the ROC curve's thresholds, the attention
// weights and the joint entropy were); a capability answered so is a wrong answer again.
const std::set<std::string> kNameAnsweredWithAnotherOutput = {};

// Every capability's worked example in four plain shapes. When this test was made, before the
// plain question was read: 88, 88, 0 and 101 of 107 right; after: 89, 89, 89 and 102; with the
// capability's name written whole read as asking for its result: 98, 98, 96 and 103 (395 of 428);
// with the name's output also where the name's own signs stand in it ("train/test", "(PRESS)"):
// 101, 101, 99 and 103 (404 of 428); with the whole name asking for its output whatever its head
// word holds, an output's name right after it, and a name that holds a list of its own: 106, 106,
// 104 and 106 (422 of 428); with "2-D" and "R^2" read as one word, a choice's value before the
// asked name's colon and the names people give inputs as well: 107 of 107 in every shape; every
// shape 0 wrong.
TEST(AskPlain, EveryCapabilityAnswersItsPlainQuestion) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<int> right(std::size(kShapes)), refused(std::size(kShapes)), wrong(std::size(kShapes));
    std::map<std::string, int> answered;
    std::vector<std::string> refusals;
    std::set<std::string> otherwise;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const qn::OutputSpec& out = headline(p);
        const std::string values = written_with_symbols(inputs);
        const std::string output_name = names_of(out).back();
        answered[p.key] = 0;
        for (std::size_t s = 0; s < std::size(kShapes); ++s) {
            const std::string q = kShapes[s].write(p.name, output_name, values);
            std::string why;
            const Json reply = qn::ask(pack, q);
            switch (verdict(pack, reply, p, out.symbol, inputs, why)) {
                case Verdict::Right:
                    ++right[s];
                    ++answered[p.key];
                    break;
                case Verdict::Refused:
                    ++refused[s];
                    refusals.push_back(q + "\n      " + why);
                    break;
                case Verdict::Wrong:
                    if (kNameAnsweredWithAnotherOutput.contains(p.key) && text_of(reply["capability"]) == p.key) {
                        ++refused[s];
                        otherwise.insert(p.key);
                        refusals.push_back(q + "\n      " + why);
                        break;
                    }
                    ++wrong[s];
                    ADD_FAILURE() << q << "\n  " << why;
                    break;
            }
        }
    }
    for (std::size_t s = 0; s < std::size(kShapes); ++s) {
        std::cout << "  " << kShapes[s].name << ": " << right[s] << " right, " << refused[s] << " refused, " << wrong[s]
                  << " wrong\n";
        EXPECT_EQ(wrong[s], 0) << kShapes[s].name;
        EXPECT_GE(right[s], kShapes[s].right) << kShapes[s].name;
    }
    for (const std::string& key : kNameAnsweredWithAnotherOutput)
        if (!otherwise.contains(key)) ADD_FAILURE() << key << " is answered with its headline output now: take it out of the list";
    std::cout << "capabilities answering none of their plain questions:\n";
    int none = 0;
    for (const auto& [key, count] : answered)
        if (count == 0) {
            ++none;
            std::cout << "  " << key << "\n";
        }
    // When this table was made: 4 (conv2d forward, LOOCV, multi-class hinge, train/test split);
    // then 1 (conv2d forward: no asked words were read from "2-D"); none since "2-D" is one word.
    EXPECT_EQ(none, 0);
    std::cout << "refused:\n";
    for (const std::string& r : refusals) std::cout << "  " << r << "\n";
}

// A row with an output is answered right; one without is not answered.
void expect_table_answered(std::string_view table) {
    const qn::ModelPack& pack = model_accessor();
    for (const AskRow& row : read_ask_table(table)) {
        SCOPED_TRACE(row.question);
        const Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        if (row.output.empty())
            EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << reply.to_string();
        else if (!row.skip.empty())
            // Refused for now, never answered wrong.
            EXPECT_NE(j.verdict, AskVerdict::SolvedWrong) << j.why;
        else
            EXPECT_EQ(j.verdict, AskVerdict::SolvedRight) << j.why << "\n" << reply.to_string();
    }
}

// Plain questions written as people write them (tests/data/ask_plain.jsonl).
TEST(AskPlain, PlainQuestionsAreAnsweredRight) { expect_table_answered("ask_plain"); }

// Names people use (tests/data/ask_plain_names.jsonl): a keyword that names one capability alone
// answers without the word of its full name that tells it from another ("MCC", "MAPE", "PCA"); a
// keyword two capabilities share ("knn") does not; two capabilities giving the same value are one
// answer ("macro F1"); a word of the answered output's own name is read ("gradients" of dW2).
TEST(AskPlain, NamesPeopleUseAnswerRight) { expect_table_answered("ask_plain_names"); }

// A capability or a result asked by its name written whole (tests/data/ask_bare_names.jsonl): the
// output the name asks for, or the capability's whole result when its data names none; a piece of
// the name written as an input's label, an input asked for beside the name, or a word that adds to
// a result's name written whole beside it ("mean mean squared error") is no such question.
TEST(AskPlain, TheNameWrittenWholeAsksForItsResult) { expect_table_answered("ask_bare_names"); }

// The output asked where a name stands whole (tests/data/ask_asked_output.jsonl): the capability's
// name, or its name before the bracket, asks for the output its data names for it whatever the
// name's head word holds; an output's name right after it asks for that output; "I need", "I
// want" ask for what follows; a name that holds a list of its own ("min-max scaling to [0, 1]")
// is asked after the values; a result's head noun asked of the capability's words ("parameters
// of a dense network") names that result. A word that adds to these is refused.
TEST(AskPlain, TheAskedOutputIsTheOneItsNameNames) { expect_table_answered("ask_asked_output"); }

// "I need the <name> for <values>" and "I want …" read as "What is the <name> for <values>?", for
// every capability.
TEST(AskPlain, INeedAndIWantAskAsWhatIs) {
    const qn::ModelPack& pack = model_accessor();
    int answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string tail = in_sentence(p.name) + " for " + written_with_symbols(example_inputs(p));
        const Json plain = qn::ask(pack, "What is the " + tail + "?");
        for (const char* opening : {"I need the ", "I want the "}) {
            const std::string q = opening + tail;
            SCOPED_TRACE(q);
            const Json reply = qn::ask(pack, q);
            EXPECT_EQ(text_of(reply["outcome"]), text_of(plain["outcome"])) << reply.to_string();
            EXPECT_EQ(text_of(reply["capability"]), text_of(plain["capability"]));
            EXPECT_EQ(reply["answer"].to_string(), plain["answer"].to_string());
            answered += text_of(reply["outcome"]) == "SOLVED" ? 1 : 0;
        }
    }
    std::cout << "I need / I want: " << answered << " answered\n";
    // When this test was made: 212 of 214 (the plain question's 106 twice).
    EXPECT_GE(answered, 214);
}

// A word that holds the value of the variable in the capability's name ("F1", "F2", "F0.5" of
// the F-beta score) names the capability (tests/data/ask_value_words.jsonl): answered from the
// counts given, not held back by a capability that also needs TN; with TN given the question
// goes where it went before, and a question asking for another quantity is not answered.
TEST(AskPlain, AValueWordNamesTheCapabilityOfItsVariable) { expect_table_answered("ask_value_words"); }

// The same over other counts and betas: F<beta> from TP, FP and FN alone is the F-beta score,
// (1 + b²) TP / ((1 + b²) TP + b² FN + FP), whatever the capabilities that need TN read.
TEST(AskPlain, FBetaWrittenWithItsBetaAnswersFromThreeCounts) {
    const qn::ModelPack& pack = model_accessor();
    const std::pair<const char*, double> betas[] = {{"1", 1.0}, {"2", 2.0}, {"0.5", 0.5}, {"3", 3.0}};
    const int counts[][3] = {{40, 10, 5}, {7, 3, 11}, {120, 1, 60}, {1, 9, 9}};
    for (const auto& [written, beta] : betas)
        for (const auto& [tp, fp, fn] : counts) {
            const std::string question = "F" + std::string(written) + " for TP = " + std::to_string(tp) +
                                         ", FP = " + std::to_string(fp) + ", FN = " + std::to_string(fn);
            SCOPED_TRACE(question);
            const Json reply = qn::ask(pack, question);
            ASSERT_EQ(text_of(reply["outcome"]), "SOLVED") << reply.to_string();
            EXPECT_EQ(text_of(reply["capability"]), "ml_fbeta_score");
            EXPECT_EQ(text_of(reply["target"]), "fbeta");
            const double b2 = beta * beta;
            const double expected = (1 + b2) * tp / ((1 + b2) * tp + b2 * fn + fp);
            const std::optional<double> value = reply["answer"]["value"].as_double();
            ASSERT_TRUE(value.has_value()) << reply.to_string();
            EXPECT_NEAR(*value, expected, 1e-11);
        }
}

// A word that changes nothing, written into a question, leaves its reply as it was.
TEST(AskPlain, NeutralWordsChangeNothing) {
    const qn::ModelPack& pack = model_accessor();
    const std::pair<const char*, const char*> cases[] = {
        {"Matthews correlation coefficient for TP = 40, FP = 10, FN = 5, TN = 45",
         "Matthews correlation coefficient for TP = 40, FP = 10; FN = 5; TN = 45"},
        {"Matthews correlation coefficient for TP = 40, FP = 10, FN = 5, TN = 45",
         "Matthews correlation coefficient if TP = 40, FP = 10, FN = 5, TN = 45"},
        {"Compute the Matthews correlation coefficient for TP = 40, FP = 10, FN = 5 and TN = 45",
         "Compute the Matthews correlation coefficient for TP = 40, FP = 10, FN = 5 and TN = 45, then report it"},
        {"RMSE of y_true = [1, 2, 3] and y_pred = [1, 2, 4]", "RMSE of y_true = [1, 2, 3] vs y_pred = [1, 2, 4]"},
        {"RMSE of y_true = [1, 2, 3] and y_pred = [1, 2, 4]", "RMSE of y_true = [1, 2, 3] versus y_pred = [1, 2, 4]"},
    };
    for (const auto& [plain, with_word] : cases) {
        SCOPED_TRACE(with_word);
        const Json a = qn::ask(pack, plain), b = qn::ask(pack, with_word);
        EXPECT_EQ(text_of(a["outcome"]), "SOLVED") << a.to_string();
        EXPECT_EQ(text_of(b["outcome"]), text_of(a["outcome"])) << b.to_string();
        EXPECT_EQ(b["answer"].to_string(), a["answer"].to_string());
        // The same inputs, in whichever order the reading lists them.
        EXPECT_EQ(b["inputs"].size(), a["inputs"].size());
        for (const auto& [symbol, value] : a["inputs"].members()) {
            const Json* other = b["inputs"].find(symbol);
            EXPECT_TRUE(other != nullptr && same_input(*other, value)) << symbol;
        }
    }
}

}  // namespace
}  // namespace dsml

#include "qn/ask/asked_output.h"

#include <gtest/gtest.h>

#include <span>

namespace qn {
namespace {

struct AskedCase {
    const char* question;
    const char* want;  // null: none
};

void expect_asked(const Procedure& p, std::span<const AskedCase> cases) {
    for (const AskedCase& c : cases)
        EXPECT_EQ(asked_output(p, tokenize_question(c.question)),
                  c.want ? std::optional<std::string>(c.want) : std::nullopt)
            << c.question;
}

Procedure two_outputs() {
    Procedure p;
    p.key = "stat_spread";
    p.name = "Spread of a sample";
    p.primary = "sd";
    p.outputs = {{"sd", "number", "sample standard deviation", nullptr}, {"var", "number", "sample variance", nullptr}};
    return p;
}

TEST(AskedOutput, TheAskedPhraseNamesOneOutput) {
    struct Case {
        const char* question;
        const char* want;  // null: none
    };
    const Case cases[] = {
        {"What is the standard deviation of these values?", "sd"},
        {"Find the variance.", "var"},
        {"Give v.", nullptr},                        // one one-letter word is still the head
        {"What is the spread?", "sd"},              // the capability's own name: its primary
        {"Is the variance of this sample large?", "var"},  // no asked phrase: the words of the clause
        {"Is this correct?", nullptr},
        {"What is the sample?", nullptr},  // a data-set noun names no output
    };
    for (const Case& c : cases)
        EXPECT_EQ(asked_output(two_outputs(), tokenize_question(c.question)),
                  c.want ? std::optional<std::string>(c.want) : std::nullopt)
            << c.question;
    Procedure none = two_outputs();
    none.outputs.clear();
    EXPECT_EQ(asked_output(none, tokenize_question("Find the variance.")), std::nullopt);
    // Two outputs that both hold the asked words give none.
    Procedure tie = two_outputs();
    tie.outputs[1].meaning = "sample standard deviation, corrected";
    tie.outputs[1].symbol = "sd_deviation";
    EXPECT_EQ(head_outputs(capability_lexicon(tie).outputs, "deviation"), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(asked_output(tie, tokenize_question("Find the standard deviation.")), std::nullopt);
}

// A result picked by the asked head word that leaves out an asked word which another result holds
// beside that head word is no reading: "split information" is neither the gain nor the ratio.
TEST(AskedOutput, AWordLeftOutThatARivalHoldsGivesNone) {
    Procedure p;
    p.key = "split_gain";
    p.name = "Information gain and gain ratio of a split";
    p.primary = "information_gain";
    p.outputs = {{"information_gain", "number", "H(y) - H(y | x) in bits", nullptr},
                 {"split_info", "number", "H(x) in bits", nullptr},
                 {"gain_ratio", "number", "information gain / split information", nullptr},
                 {"parent_entropy", "number", "entropy before the split", nullptr}};
    const AskedCase cases[] = {
        {"What is the split information?", nullptr},
        // The ratio's meaning holds "information gain" too, but only the gain is named by it.
        {"What is the information gain?", "information_gain"},
        {"What is the gain ratio?", "gain_ratio"},
        // "parent" is another result's word, but not beside the head word "ratio"
        {"What is the parent gain ratio?", "gain_ratio"},
        {"What is split_info?", "split_info"},
    };
    expect_asked(p, cases);
}

// Outputs that hold the asked words equally: the bare name's output answers only when no word
// said before the values belongs to another of them and not to it; otherwise the one output
// that those words name whole, unless they join several results.
TEST(AskedOutput, ATieGoesToTheBareNameUnlessAnotherOutputsWordIsSaid) {
    Procedure p;
    p.key = "param_count";
    p.name = "Parameter count of a network";
    p.primary = "total";
    p.name_outputs = {"total"};
    p.outputs = {{"per_layer", "list", "parameters of each layer", nullptr},
                 {"total", "number", "total parameters", nullptr}};
    InputSpec sizes;
    sizes.symbol = "sizes";
    sizes.meaning = "layer sizes from input to output";
    p.inputs = {sizes};
    const AskedCase cases[] = {
        {"What are the parameters per layer?", "per_layer"},
        {"How many parameters are in the network with layer sizes [4, 2]?", "total"},  // the input's words
        {"What are the parameters per layer for sizes = [4, 2]?", "per_layer"},
        // The meaning's words name nothing: "per layer" is not written.
        {"What are the parameters of each layer for sizes = [4, 2]?", nullptr},
        {"What is the parameter count?", "total"},
        {"What are the total and the parameters per layer?", nullptr},
    };
    expect_asked(p, cases);
}

// The asked words read as the capability's name only when the name says them side by side.
TEST(AskedOutput, TheNameIsAskedOnlyInItsOwnOrder) {
    Procedure p;
    p.key = "squash";
    p.name = "Sigmoid (logistic function) and its derivative";
    p.primary = "sigmoid";
    p.name_outputs = {"sigmoid"};
    p.outputs = {{"sigmoid", "number", "1 / (1 + exp(-z))", nullptr},
                 {"derivative", "number", "sigma(z)(1 - sigma(z))", nullptr}};
    EXPECT_EQ(asked_output(p, tokenize_question("What is the sigmoid derivative at z = 0?")),
              std::optional<std::string>("derivative"));
    EXPECT_EQ(asked_output(p, tokenize_question("What is the sigmoid at z = 0?")), std::optional<std::string>("sigmoid"));
}

// An output's name is said only as consecutive words before the values; its words scattered
// over the question, or in the data's words, say nothing.
TEST(AskedOutput, ANameIsSaidAsConsecutiveWords) {
    InputSpec probabilities;
    probabilities.symbol = "p";
    probabilities.meaning = "predicted probabilities";
    Procedure p;
    p.key = "log_loss";
    p.inputs = {probabilities};
    p.name = "Log loss of probabilities";
    p.outputs = {{"loss", "number", "mean negative log-likelihood", nullptr},
                 {"loss_bits", "number", "the loss in base 2", nullptr}};
    p.outputs[1].names = {"log loss in bits"};
    struct Case {
        const char* question;
        bool said;
    };
    const Case cases[] = {
        {"What is the log loss in bits for p = [0.2]?", true},
        {"What is the log-loss in bits of p = [0.2]?", true},
        {"Loss_bits for p = [0.2]?", true},  // the symbol's words
        {"What is the loss in log bits for p = [0.2]?", false},
        {"What is the log of the loss in bits for p = [0.2]?", false},
        {"What is the loss for p = [0.2]? Log in bits.", false},  // another clause
    };
    const CapabilityLexicon lex = capability_lexicon(p);
    for (const Case& c : cases) {
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        EXPECT_EQ(!said_output_names(lex.outputs[1], tokens, read_asked_words(tokens), claim_named_words(lex, p, tokens)).empty(), c.said)
            << c.question;
    }
}

// A role word labelling the value after the name ("…: actual y_true = …") ends the name written
// whole as the label alone does: the name's own output, not the longer name that holds it.
TEST(AskedOutput, ARoleWordBesideAValueEndsTheName) {
    InputSpec truth;
    truth.symbol = "y_true";
    truth.meaning = "true values (>= 0)";
    InputSpec guess;
    guess.symbol = "y_pred";
    guess.meaning = "predicted values (>= 0)";
    Procedure p;
    p.key = "log_error";
    p.name = "Mean squared logarithmic error";
    p.primary = "msle";
    p.name_outputs = {"msle"};
    p.inputs = {truth, guess};
    p.outputs = {{"msle", "number", "mean squared log error", nullptr},
                 {"rmsle", "number", "root mean squared log error", nullptr}};
    p.outputs[1].names = {"root mean squared log error", "root mean squared logarithmic error"};
    const AskedCase cases[] = {
        {"Mean squared logarithmic error: y_true = [3, 5], y_pred = [2, 5]", "msle"},
        {"Mean squared logarithmic error: actual y_true = [3, 5], y_pred = [2, 5]", "msle"},
        {"Mean squared logarithmic error: true y_true = [3, 5], y_pred = [2, 5]", "msle"},
        {"Root mean squared logarithmic error: actual y_true = [3, 5], y_pred = [2, 5]", "rmsle"},
    };
    expect_asked(p, cases);
}

// The capability's name written whole asks for the output its data names for it, else for the
// primary one (or the whole result), whatever its head word holds; an output's name right after
// the name asks for that output.
TEST(AskedOutput, TheNameWrittenWholeAsksForItsOwnOutput) {
    InputSpec labels;
    labels.symbol = "y";
    labels.meaning = "labels";
    Procedure curve;
    curve.key = "curve";
    curve.name = "Curve points";
    curve.primary = "auc";
    curve.inputs = {labels};
    curve.outputs = {{"thresholds", "vector", "scores, one per curve point", nullptr},
                     {"auc", "number", "area under the curve", nullptr}};
    Procedure attention = curve;
    attention.key = "attention";
    attention.name = "Scaled attention";
    attention.primary = "total";
    attention.name_outputs = {"output"};
    attention.outputs = {{"weights", "matrix", "attention weights", nullptr},
                         {"output", "matrix", "weights times the values", nullptr},
                         {"total", "number", "sum of the output", nullptr}};
    attention.outputs[0].names = {"attention weights"};
    struct Case {
        const Procedure* procedure;
        const char* question;
        const char* target;  // null: none
        bool whole;
    };
    const Case cases[] = {
        {&curve, "Curve points of y = [1, 0]", "auc", false},  // "points" is the thresholds' word
        {&curve, "Curve points auc for y = [1, 0]", "auc", false},
        {&curve, "Curve points thresholds for y = [1, 0]", "thresholds", false},
        {&attention, "Scaled attention of y = [1, 0]", "output", false},  // "attention" is the weights'
        {&attention, "Scaled attention weights of y = [1, 0]", "weights", false},
        {&attention, "Scaled attention total for y = [1, 0]", "total", false},
        {&curve, "Curve of y = [1, 0]", nullptr, false},
    };
    for (const Case& c : cases) {
        const CapabilityLexicon lex = capability_lexicon(*c.procedure);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        const AskedResult got = asked_result(*c.procedure, lex, tokens, read_asked_words(tokens),
                                             claim_named_words(lex, *c.procedure, tokens));
        EXPECT_EQ(got.target, c.target ? std::optional<std::string>(c.target) : std::nullopt) << c.question;
        EXPECT_EQ(got.whole_result, c.whole) << c.question;
        // The target's names said before the values are the ones its reading read.
        if (got.target && *got.target != "auc" && *got.target != "output") {
            EXPECT_FALSE(got.target_said.empty()) << c.question;
        }
    }
}

}  // namespace
}  // namespace qn

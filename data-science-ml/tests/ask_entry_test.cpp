// The question entry over the shipped model: every documented question answered as the model
// documents it, questions in words read by the binder, and questions no reader expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/form_values.h"
#include "qn/engine/compute.h"

namespace dsml {
namespace {

using qn::Json;

const std::string kNotAnswered =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

// A whole number that a form writes as text ("2", so that it stays fixed wording) and the
// binder reads as a number: the same value.
bool same_number(const Json& read, const Json& written) {
    const std::optional<std::string_view> text = written.as_string();
    const std::optional<double> number = read.as_double();
    if (!text || !number) return false;
    const auto parsed = qn::parse_json(*text);
    return parsed && parsed.value().is_number() && parsed.value().as_double() == number;
}

// Capabilities some of whose checks the reader reads only in part, by its own rules: a whole
// number written as text ("t = 1") is fixed wording, so a check changing it goes to the binder;
// a value written twice ("lr0 = 0.1, gamma = 0.1", "x = [3, 2.2], k = 3") or inside a list
// ("w = [1], b = 1") gives
// neither input a slot; the binder reads no true/false word ("nesterov = no" reads as a
// negation) and takes "learning rate" in "Step learning rate schedule" for an input.
const std::set<std::string, std::less<>> kChecksReadInPart = {
    "ml_step_lr_schedule", "ml_cosine_lr_schedule", "ml_warmup_cosine_lr_schedule", "ml_sgd_momentum_step",
    "ml_gradient_descent_step_linear", "ml_knn_classify",
};
// Capabilities whose checks alone repeat a value of the form ("w = [1], b = 1", "b = 0.5, lr =
// 0.5"): the checks are read in part, while the questions they refuse still read whole.
const std::set<std::string, std::less<>> kChecksRepeatingAValue = {"ml_logistic_loss_gradient", "ml_perceptron_epoch"};

// The reply read the capability with exactly the documented values. A check may hold values
// the procedure refuses; it is still read with them, or, for the capabilities above, read
// in part as NEEDS_INPUT with every value it did read being the check's.
void expect_read_as(const Json& reply, std::string_view key, const Json& inputs, const std::string& question,
                    bool documented = true) {
    SCOPED_TRACE(question);
    EXPECT_EQ(text_of(reply["capability"]), key);
    const std::string outcome = text_of(reply["outcome"]);
    if (documented) {
        EXPECT_EQ(text_of(reply["reading"]), "form");
        EXPECT_EQ(outcome, "SOLVED") << text_of(reply["message"]);
    } else if (outcome == "NEEDS_INPUT" && (kChecksReadInPart.contains(key) || kChecksRepeatingAValue.contains(key))) {
        for (const auto& [symbol, value] : reply["inputs"].members()) {
            const Json* written = inputs.find(symbol);
            ASSERT_NE(written, nullptr) << symbol;
            EXPECT_TRUE(qn::input_values_equal(value, *written, false) || same_number(value, *written)) << symbol;
        }
        return;
    } else {
        EXPECT_TRUE(outcome == "SOLVED" || outcome == "INVALID_INPUT") << outcome << ": " << text_of(reply["message"]);
    }
    EXPECT_EQ(reply["inputs"].size(), inputs.size());
    for (const auto& [symbol, value] : inputs.members()) {
        const Json* read = reply["inputs"].find(symbol);
        ASSERT_NE(read, nullptr) << symbol;
        EXPECT_TRUE(qn::input_values_equal(*read, value, false) || same_number(*read, value))
            << symbol << ": " << read->to_string();
    }
}

// The capability key of the answered form that shares the question's opening words.
std::string key_of_opening(const qn::ModelPack& pack, const std::string& question) {
    const std::string opening = question.substr(0, question.find(':'));
    for (const Json& form : pack.forms) {
        const std::string q = text_of(form["q"]);
        if (form.contains("key") && q.substr(0, q.find(':')) == opening) return text_of(form["key"]);
    }
    return {};
}

TEST(AskEntry, EveryAnsweredDocumentedQuestionIsReadAsItsCapability) {
    const qn::ModelPack& pack = model_accessor();
    std::size_t answered = 0;
    for (const Json& form : pack.forms) {
        if (text_of(form["outcome"]) != "SOLVED") continue;
        ++answered;
        const std::string key = text_of(form["key"]);
        expect_read_as(qn::ask(pack, text_of(form["q"])), key, form["inputs"], text_of(form["q"]));
        // The checks vary the values: still the capability, with the check's values. A check
        // that changes a choice word is no longer worded like the form, so the binder reads it.
        for (const Json& check : form["checks"].items())
            expect_read_as(qn::ask(pack, text_of(check["q"])), key, check["inputs"], text_of(check["q"]), false);
    }
    EXPECT_GE(answered, 20u);
}

TEST(AskEntry, UnansweredDocumentedQuestionsGiveTheirOutcome) {
    const qn::ModelPack& pack = model_accessor();
    std::size_t seen = 0;
    for (const Json& form : pack.forms) {
        const std::string outcome = text_of(form["outcome"]);
        if (outcome == "SOLVED") continue;
        ++seen;
        const std::string question = text_of(form["q"]);
        SCOPED_TRACE(question);
        const Json reply = qn::ask(pack, question);
        // Where the refused value is a whole number written as text, no answered form reads
        // it: the question gives its stored outcome below.
        if (outcome == "INVALID_INPUT" && !kChecksReadInPart.contains(key_of_opening(pack, question))) {
            // Worded like an answered question of the same capability too, it is that
            // capability's question, and the engine says what is wrong with the values.
            EXPECT_EQ(text_of(reply["outcome"]), "INVALID_INPUT");
            EXPECT_EQ(text_of(reply["capability"]), key_of_opening(pack, question));
            EXPECT_EQ(text_of(reply["reading"]), "form");
            EXPECT_EQ(text_of(reply["message"]), text_of(reply["answer"]["message"]));
            EXPECT_NE(text_of(reply["message"]), kNotAnswered);
            EXPECT_FALSE(reply.contains("alternatives"));
            continue;
        }
        EXPECT_TRUE(reply["capability"].is_null());
        EXPECT_EQ(text_of(reply["reading"]), "form");
        EXPECT_EQ(text_of(reply["outcome"]), outcome);
        EXPECT_EQ(text_of(reply["message"]), kNotAnswered);
        EXPECT_FALSE(reply.contains("alternatives"));
    }
    EXPECT_GE(seen, 3u);
}

TEST(AskEntry, QuestionsInWords) {
    const qn::ModelPack& pack = model_accessor();
    struct Case {
        std::string question, outcome, capability;
        std::string in_message;  // a part of the message
    };
    const std::string mcc = "What is the Matthews correlation coefficient with TP = 6, FP = 1, FN = 2, TN = 3";
    const Case cases[] = {
        {mcc + "?", "SOLVED", "ml_matthews_correlation", "Matthews correlation coefficient."},
        // A negation is noted on every reading, so nothing is computed.
        {mcc + ", not rounded?", "NEEDS_INPUT", "ml_matthews_correlation", "the word 'not' changes the meaning"},
        {mcc + " if I can't round?", "NEEDS_INPUT", "ml_matthews_correlation", "the word 'can't' changes the meaning"},
        {mcc + " anti-clockwise?", "NEEDS_INPUT", "ml_matthews_correlation", "the word 'clockwise' changes the meaning"},
        {"What is the Brier score?", "NEEDS_INPUT", "ml_brier_score", "it needs: "},
        // The procedure refuses the counts.
        {"What is the Matthews correlation coefficient with TP = 0, FP = 0, FN = 5, TN = 45?", "INVALID_INPUT",
         "ml_matthews_correlation", "the MCC is undefined"},
        {"How tall is the Eiffel tower?", "UNRECOGNIZED_FORMAT", "", "No capability of this model matches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        EXPECT_EQ(text_of(reply["outcome"]), c.outcome);
        EXPECT_EQ(text_of(reply["capability"]), c.capability);
        EXPECT_NE(text_of(reply["message"]).find(c.in_message), std::string::npos) << text_of(reply["message"]);
        if (!c.capability.empty()) {
            EXPECT_EQ(text_of(reply["reading"]), "reader");
        }
    }
}

// Words that name a value of an input: read when nothing else gives one, held to the value
// written with the input's symbol, and naming none when a name lists several values or one
// word joins two.
TEST(AskEntry, WordsNamingAValueAreReadOrHeldToTheValueWritten) {
    const qn::ModelPack& pack = model_accessor();
    struct Case {
        std::string question, outcome, symbol;
        Json value;              // the value read for the input
        std::string in_message;  // a part of the message
    };
    const std::string tweedie = " of y_true = [2, 0, 1, 4] and y_pred = [0.5, 0.5, 2, 2]";
    const std::string kappa = " of y1 = [0, 1, 2, 2, 1, 0, 2, 1] and y2 = [0, 2, 2, 2, 1, 0, 1, 1] with weights = linear";
    const std::string knn = ": X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2]";
    const Case cases[] = {
        {"Poisson deviance" + tweedie, "SOLVED", "power", Json(1.0), "Mean Tweedie deviance"},
        {"Poisson deviance" + tweedie + " with power = 2", "NEEDS_INPUT", "power", Json(2.0),
         "the words 'Poisson' and 'power = 2' name different values of power"},
        {"Mean Tweedie deviance (normal, Poisson, gamma, compound Poisson-gamma)" + tweedie + " with power = 1.5", "SOLVED",
         "power", Json(1.5), "Mean Tweedie deviance"},
        {"Compound Poisson-gamma deviance" + tweedie + " with power = 1.5", "SOLVED", "power", Json(1.5), "Mean Tweedie"},
        {"Cohen's kappa (unweighted, linear or quadratic)" + kappa, "SOLVED", "weights", Json("linear"), "Cohen's kappa"},
        {"Unweighted Cohen's kappa" + kappa, "NEEDS_INPUT", "weights", Json("linear"),
         "the words 'Unweighted' and 'weights = linear' name different values of weights"},
        {"kNN classification with k = 3, not manhattan" + knn, "SOLVED", "metric", Json("euclidean"), "k-nearest"},
        {"Dense parameter count: sizes = [784, 128, 10], bias no", "SOLVED", "bias", Json("no"), "Parameter count"},
        {"Dense parameter count with biases: sizes = [784, 128, 10], bias = no", "NEEDS_INPUT", "bias", Json("no"),
         "the words 'with biases' and 'bias = no' name different values of bias"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        EXPECT_EQ(text_of(reply["outcome"]), c.outcome);
        EXPECT_NE(text_of(reply["message"]).find(c.in_message), std::string::npos) << text_of(reply["message"]);
        const Json* read = reply["inputs"].find(c.symbol);
        const bool same = read != nullptr && (read->is_number() && c.value.is_number() ? read->as_double() == c.value.as_double()
                                                                                         : *read == c.value);
        EXPECT_TRUE(same) << reply["inputs"].to_string();
    }
}

// A word two bindings claim ("steps" after warmup's value and before total's symbol) reads both
// ways: the reply asks, and neither value is offered in the form.
TEST(AskEntry, AWordTwoBindingsClaimLeavesBothInputsOpen) {
    const Json reply = qn::ask(model_accessor(), "Warmup cosine learning rate at step = 50 with warmup = 100 steps "
                                                 "total = 1000, lr_max = 0.1 and eta_min = 0");
    EXPECT_EQ(text_of(reply["outcome"]), "NEEDS_INPUT");
    EXPECT_EQ(text_of(reply["capability"]), "ml_warmup_cosine_lr_schedule");
    EXPECT_NE(text_of(reply["message"]).find("the word 'steps' is read for both"), std::string::npos)
        << text_of(reply["message"]);
    EXPECT_TRUE(reply["inputs"].contains("step"));
    EXPECT_FALSE(reply["inputs"].contains("warmup"));
    EXPECT_FALSE(reply["inputs"].contains("total"));
}

// Questions with values about things the model does not compute: no form opens for them.
TEST(AskEntry, AThingTheModelDoesNotComputeIsOutOfScope) {
    const qn::ModelPack& pack = model_accessor();
    for (const char* q : {
             "What is the determinant of the matrix [[1, 2], [3, 4]]?",
             "What is the AIC of a model with log-likelihood -120 and 5 parameters?",
             "What is the BIC of a model with log-likelihood -120, 5 parameters and 100 observations?",
             "What is the adjugate of the matrix [[1, 2], [3, 4]]?",
             "What is the cofactor of the matrix [[2, 0], [0, 3]]?",
             "What is the permanent of the matrix [[1, 2], [3, 4]]?",
             "What is the hypotenuse of the vector [3, 4]?",
             "What is the GCD of the batch sizes 12 and 18?",
             "What is the area of a circle with radius 3?",
             "What is the molarity of a sample with 2 moles in 4 litres?",
             "What is the skewness of the vector [1, 2, 3, 10]?",
             "What is the kurtosis of the predictions [1, 2, 3, 10, 4]?",
             "What is the Gram-Schmidt basis of the matrix [[1, 1], [0, 1]]?",
             "What is the pH of a solution with 0.01 M hydrogen ions?",
             "What is the convex hull of the points [[0, 0], [1, 0], [0, 1]]?",
             "What is the torque of a 10 N force at 2 m?",
             "What is the perimeter of the matrix [[3, 4], [4, 3]]?",
             "What is the Durbin-Watson of residuals [1, -1, 2, -2]?",
             "What is the autocorrelation of the residuals [1, 2, 3, 4] at lag 1?",
             "What is the voltage of the model with 5 ohm and 2 A?",
             // A word of the model followed by words of no name that holds it.
             "What is the variance inflation factor of x1 when its R squared on the other features is 0.8?",
             "Compute the chi-square statistic for observed [10, 20, 30] and expected [20, 20, 20]",
             "What is the entropy change when 10 g of ice melts at 0 C?",
             "What is the mean free path of a gas molecule at 300 K and 1 atm?",
             "What is the standard error of the mean for the sample [2, 4, 6, 8]?",
             "What is the accuracy drift between the runs [0.9, 0.8] and [0.85, 0.7]?",
             "What is the entropy production rate of a heat engine at 500 K?",
             "What is the kernel density bandwidth of the samples [1, 2, 3, 4]?",
             "What is the logistic growth rate of a population growing from 100 to 400 in 3 years?",
             "What is the covariance matrix determinant of [[1, 2], [3, 4]]?",
             "What is the precision tolerance of a scale reading 5 g?",
             "What is the gradient descent convergence time for a step of 0.1?",
             "What is the softmax bottleneck rank of a vocabulary of 50000 words?",
             "What is the decision boundary curvature of the points [[0, 1], [1, 0]]?",
             "What is the weight decay half-life for lambda 0.01?",
             // A result's one-word name asked with a value of no input of its capability.
             "logit of p = 0.8",
             "log-odds of p = 0.8",
             "inertia of q = 3",
             "cosine of 60 degrees",
         }) {
        const Json reply = qn::ask(pack, q);
        EXPECT_EQ(text_of(reply["outcome"]), "OUT_OF_SCOPE") << q << "\n  " << text_of(reply["message"]);
    }
    // A name of the model, alone or with its own words, still opens its form.
    for (const auto& [q, key] : std::vector<std::pair<const char*, const char*>>{
             {"What is the Gini coefficient for y_true = [1, 0, 1, 0] and scores = [0.8, 0.3, 0.6, 0.4]?", "ml_roc_auc"},
             {"What is the median of the absolute errors for y_true = [1, 2, 3] and y_pred = [1, 3, 2]?",
              "ml_regression_metrics"},
             // "variance" is a whole name of the decomposition's result; the lone list fills neither form.
             {"What is the variance of [1, 2, 3, 4]?", "ml_bias_variance_decomposition"},
             {"What is the entropy of [0.5, 0.5]?", "ml_impurity_from_counts"},
             {"One-hot encode [red, green, red, blue]", "ml_one_hot_encoding"},
             // The asked word is the capability's name: a value under another symbol keeps it.
             {"sigmoid of t = 2", "ml_sigmoid"},
         }) {
        const Json reply = qn::ask(pack, q);
        EXPECT_EQ(text_of(reply["capability"]), key) << q << "\n  " << text_of(reply["message"]);
    }
}

// Questions that ask for something the capability it reads as does not give are not answered.
TEST(AskEntry, AnOutputOfAnotherNameIsNotAnswered) {
    const qn::ModelPack& pack = model_accessor();
    for (const char* q : {"What is the accuracy for y_true = [1, 2, 2, 0] and y_pred = [1, 2, 0, 0]?",
                          "What is the accuracy of y_true = [0, 0, 1, 1, 2, 2] and y_pred = [0, 1, 1, 1, 2, 0]?",
                          "Compute the accuracy with y_true = [1, 0, 1], y_pred = [1, 1, 1]"}) {
        const Json reply = qn::ask(pack, q);
        SCOPED_TRACE(q);
        // The vectors are no label matrices of the Hamming loss.
        EXPECT_NE(text_of(reply["outcome"]), "INVALID_INPUT") << text_of(reply["message"]);
        EXPECT_EQ(reply["inputs"].find("Y_true"), nullptr);
        if (text_of(reply["outcome"]) == "SOLVED") {
            EXPECT_NE(text_of(reply["capability"]), "ml_balanced_accuracy");
            EXPECT_EQ(text_of(reply["answer"]["solved_for"]), "accuracy") << reply.to_string();
        }
    }
}

// Whatever is typed, the reply is an outcome and a message.
TEST(AskEntry, OddQuestionsGetAnOutcomeAndAMessage) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<std::string> questions = {
        std::string(10000, 'x'),
        std::string(1999, '['),
        std::string(1999, '('),
        "[[[[[[[[[[1, 2]]]]]]]]]",
        "\x01\x02\x03\x1b[31m brier \x7f\x08",
        std::string("brier\0score", 11),
        "?!.,;:'\"-()[]{}<>/\\|@#$%^&*~`",
        "\U0001F600\U0001F680 Brier score \U0001F4A9 y_true = [1, 0], p = [0.9, 0.2]",
        "\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc brier",
        "Brier score: y_true = [1e308, 0], p = [1e-320, nan]",
        "Binary metrics from counts: TP = 99999999999999999999, FP = -0, FN = 1e400, TN = 45",
        "Top-k accuracy: y_true = [0, 1], S = [[0.5, 0.2, 0.3], [0.3, 0.4, 0.2]], k = 9223372036854775807",
    };
    for (int i = 0; i < 50; ++i) questions.push_back("Brier score: y_true = [1, 0], p = [0.9, 0.2] " + std::string(i * 40, '-'));

    // Pieces of documented questions shuffled together.
    std::vector<std::string> pieces = {"[", "]", "(", ")", ",", "=", "%", "not", "of", "?", "1e9", "-0.5", "\u00b5"};
    for (const Json& form : pack.forms) {
        const std::string q = text_of(form["q"]);
        for (std::size_t at = 0; at < q.size();) {
            const std::size_t end = std::min(q.find(' ', at), q.size());
            pieces.push_back(q.substr(at, end - at));
            at = end + 1;
        }
    }
    std::mt19937 random(20261213);
    for (int i = 0; i < 300; ++i) {
        std::string q;
        const std::size_t n = 1 + random() % 40;
        for (std::size_t k = 0; k < n; ++k) q += pieces[random() % pieces.size()] + (random() % 4 ? " " : "");
        questions.push_back(q);
    }

    for (const std::string& q : questions) {
        const Json reply = qn::ask(pack, q);
        EXPECT_FALSE(text_of(reply["outcome"]).empty()) << q;
        EXPECT_FALSE(text_of(reply["message"]).empty()) << q;
    }
}

TEST(AskEntry, QuestionsAskedAtOnceGetTheRepliesAskedAlone) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<std::string> questions;
    for (const Json& form : pack.forms) questions.push_back(text_of(form["q"]));
    questions.push_back("What is the Matthews correlation coefficient with TP = 6, FP = 1, FN = 2, TN = 3?");
    std::vector<std::string> alone;
    for (const std::string& q : questions) alone.push_back(qn::ask(pack, q).to_string());

    std::vector<std::vector<std::string>> together(4);
    std::vector<std::thread> threads;
    for (auto& replies : together)
        threads.emplace_back([&] {
            for (const std::string& q : questions) replies.push_back(qn::ask(pack, q).to_string());
        });
    for (std::thread& t : threads) t.join();
    for (const auto& replies : together) EXPECT_EQ(replies, alone);
}

// A number with a scale or an operator after it is never computed with as the bare number:
// the common scales are read exactly, anything else is left unread with a doubt naming it.
TEST(AskEntry, ScaledNumbersAreReadExactlyOrNotAtAll) {
    const std::string mcc = "Matthews correlation: TP = ", rest = ", FP = 10, FN = 5, TN = 45";
    const std::string fbeta = "F-beta score: TP = 40, FP = 10, FN = 5, beta = ";
    struct Case {
        std::string name, question, symbol, outcome;
        std::optional<double> value;  // the input as bound, when it is
        std::string doubt;            // part of the message, when refused
    };
    const Case cases[] = {
        {"plain", mcc + "40" + rest, "TP", "SOLVED", 40, ""},
        {"glued k", mcc + "40k" + rest, "TP", "SOLVED", 40000, ""},
        {"thousand", mcc + "40 thousand" + rest, "TP", "SOLVED", 40000, ""},
        {"million", mcc + "40 million" + rest, "TP", "SOLVED", 4e7, ""},
        {"glued M", mcc + "40M" + rest, "TP", "SOLVED", 4e7, ""},
        {"billion", mcc + "40 billion" + rest, "TP", "SOLVED", 4e10, ""},
        {"fraction scaled to a whole count", mcc + "40.5k" + rest, "TP", "SOLVED", 40500, ""},
        {"exponent scaled", mcc + "4e1 thousand" + rest, "TP", "SOLVED", 40000, ""},
        {"fraction scaled to no whole count", mcc + "40.0005k" + rest, "TP", "INVALID_INPUT", 40000.5, ""},
        {"dozen", mcc + "40 dozen" + rest, "TP", "NEEDS_INPUT", std::nullopt, "'40 dozen' is not a number this reader reads"},
        {"hundred", mcc + "4 hundred" + rest, "TP", "NEEDS_INPUT", std::nullopt, "'4 hundred' is not a number this reader reads"},
        {"letters after an exponent", mcc + "4e1k" + rest, "TP", "NEEDS_INPUT", std::nullopt, "'4e1k' is not a number"},
        {"product", mcc + "40*1000" + rest, "TP", "NEEDS_INPUT", std::nullopt, "'40*1000' is not a number"},
        {"kelvin", mcc + "40K" + rest, "TP", "NEEDS_INPUT", std::nullopt, "TP is a pure number, but a unit is written after it"},
        {"kilograms", mcc + "40 kg" + rest, "TP", "NEEDS_INPUT", std::nullopt, "a unit is written after it"},
        {"percent word as %", mcc + "40 percent" + rest, "TP", "NEEDS_INPUT", 0.4, ""},
        {"count past 2^53 kept as typed", mcc + "99999999999999999999999" + rest, "TP", "INVALID_INPUT", std::nullopt,
         "TP: '99999999999999999999999' is beyond 2^63"},
        {"beta scaled", fbeta + "2k", "beta", "SOLVED", 2000, ""},
        {"beta as a power", fbeta + "2^2", "beta", "NEEDS_INPUT", std::nullopt, "'2^2' is not a number this reader reads"},
        {"beta as a negative power", fbeta + "2^-1", "beta", "NEEDS_INPUT", std::nullopt, "'2^-1' is not a number"},
        {"beta as a quotient", fbeta + "1/2", "beta", "NEEDS_INPUT", std::nullopt, "'1/2' is not a number"},
        {"beta with a unit word", fbeta + "2 meters", "beta", "NEEDS_INPUT", std::nullopt, "'2 meters' is not a number"},
        {"beta followed by a plain word", "F-beta score with beta = 2 when TP = 40, FP = 10 and FN = 5", "beta", "SOLVED",
         2, ""},
        {"count with a unit word", mcc + "40" + ", FP = 10, FN = 5, TN = 45 meters", "TN", "NEEDS_INPUT", std::nullopt,
         "'45 meters' is not a number"},
        {"free count scaled", "Matthews correlation with 40k true positives, 10 false positives, 5 false negatives",
         "TP", "NEEDS_INPUT", 40000, ""},
        {"free count with other scale", "Matthews correlation with 4 hundred true positives, 10 false positives",
         "TP", "NEEDS_INPUT", std::nullopt, "'4 hundred' is not a number this reader reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json reply = qn::ask(model_accessor(), c.question);
        EXPECT_EQ(reply["outcome"].as_string(), c.outcome) << reply.to_string();
        const Json* bound = reply["inputs"].find(c.symbol);
        if (c.value) {
            ASSERT_NE(bound, nullptr) << reply.to_string();
            EXPECT_EQ(bound->as_double(), *c.value);
        } else if (bound != nullptr) {
            EXPECT_TRUE(bound->is_string()) << "a number was read: " << reply.to_string();
        }
        EXPECT_NE(reply["message"].as_string()->find(c.doubt), std::string::npos) << reply.to_string();
    }
}

// A scaled number ends a run of numbers rather than joining it as written.
TEST(AskEntry, AScaledNumberIsNoListElement) {
    const Json reply = qn::ask(model_accessor(), "balanced accuracy: y_true = [1, 0, 1], predicted labels 1, 0, 2k");
    EXPECT_EQ(text_of(reply["outcome"]), "NEEDS_INPUT");
    EXPECT_EQ(reply.to_string().find("[1,0,2]"), std::string::npos) << reply.to_string();
}

}  // namespace
}  // namespace dsml

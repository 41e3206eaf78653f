/*
 * Checks that plain-language questions about losses and activations reach the intended procedure,
 * with the right inputs read out of the sentence and the right output chosen. The rows pair full
 * questions with terse "name: inputs" forms, and one expect_phrasings call runs the whole table.
 * All rows expect a solved outcome.
 */
#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// A row gives the question, the procedure key, the outcome, the output asked for, the inputs as
// JSON, and the expected value, with kList in the last place where the output is a list. The JSON
// follows the procedure's argument order and not the sentence: the focal question names gamma and
// alpha first, yet its inputs read y, z, gamma, alpha. Terse forms name no output, so they show
// which one is picked by default: "Sigmoid: z = 1" gives sigmoid, not derivative. The
// label-smoothing answer 0.3269 is 0.9 (0.1269) + 0.1 (2.1269).
const PhrasingCase kLossPhrasings[] = {
    {"What are the softmax probabilities with z = [1000, 1001]?", "ml_softmax", "SOLVED", "probabilities",
     R"({"z":[1000,1001]})", kList},
    {"Softmax: z = [0, 1, 2]", "ml_softmax", "SOLVED", "probabilities", R"({"z":[0,1,2]})", kList},
    // "Compute the log-softmax with z = ..." names no result: the name is no output's word.
    {"Compute the log probabilities with z = [1000, 0, -1000]", "ml_log_softmax", "SOLVED", "log_probabilities",
     R"({"z":[1000,0,-1000]})", kList},
    {"What is the log sum exp of the log-softmax with z = [1000, 0, -1000]?", "ml_log_softmax", "SOLVED",
     "log_sum_exp", R"({"z":[1000,0,-1000]})", 1000.0},
    {"Log-softmax: z = [2, 4]", "ml_log_softmax", "SOLVED", "log_probabilities", R"({"z":[2,4]})", kList},
    {"What are the softmax probabilities at temperature T = 0.5 with z = [2, 0, -1, 0.5]?", "ml_softmax_temperature",
     "SOLVED", "probabilities", R"({"z":[2,0,-1,0.5],"T":0.5})", kList},
    {"Softmax with temperature: z = [1, 3], T = 4", "ml_softmax_temperature", "SOLVED", "probabilities",
     R"({"z":[1,3],"T":4})", kList},
    {"What is the entropy of the softmax with temperature T = 4 and z = [1, 3]?", "ml_softmax_temperature", "SOLVED",
     "entropy", R"({"z":[1,3],"T":4})", 0.6628473185791794},
    // "What is the sigmoid and its derivative at z = -2?" names no result the reader knows.
    {"What is the derivative of the sigmoid at z = -2?", "ml_sigmoid", "SOLVED", "derivative", R"({"z":-2})",
     0.10499358540350652},
    {"Sigmoid: z = 1", "ml_sigmoid", "SOLVED", "sigmoid", R"({"z":1})", 0.7310585786300049},
    {"What is the cross-entropy loss from the logits z = [0.5, -1, 3, 0] with y = 2?", "ml_cross_entropy_logits",
     "SOLVED", "loss", R"({"z":[0.5,-1,3,0],"y":2})", 0.13992515156059482},
    {"Cross-entropy from logits: z = [1, 3], y = 1", "ml_cross_entropy_logits", "SOLVED", "loss",
     R"({"z":[1,3],"y":1})", 0.1269280110429724},
    // Without "loss" the asked "cross-entropy" is no word of the capability's outputs.
    {"What is the cross-entropy loss with label smoothing epsilon = 0.2 when z = [0.5, -1, 3, 0] and y = 1?",
     "ml_label_smoothing_cross_entropy", "SOLVED", "loss", R"({"z":[0.5,-1,3,0],"y":1,"epsilon":0.2})",
     3.8149251515605953},
    {"Label smoothing cross-entropy: z = [1, 3], y = 1, epsilon = 0.2", "ml_label_smoothing_cross_entropy", "SOLVED",
     "loss", R"({"z":[1,3],"y":1,"epsilon":0.2})", 0.3269280110429724},
    {"What is the binary cross-entropy loss with logits z = [1.5, 0.3] and targets y = [0.8, 0.1]?",
     "ml_bce_with_logits", "SOLVED", "loss", R"({"y":[0.8,0.1],"z":[1.5,0.3]})", 0.6628842612256397},
    {"Binary cross-entropy with logits: y = [1, 0], z = [0.5, 0.5]", "ml_bce_with_logits", "SOLVED", "loss",
     R"({"y":[1,0],"z":[0.5,0.5]})", 0.7240769841801067},
    {"What is the mean focal loss with gamma = 2, alpha = 0.25, y = [1, 0, 1] and z = [2, -1, -0.5]?",
     "ml_focal_loss", "SOLVED", "loss", R"({"y":[1,0,1],"z":[2,-1,-0.5],"gamma":2,"alpha":0.25})",
     0.03726577801833768},
    {"Focal loss: y = [0, 1], z = [0.5, 1], gamma = 1, alpha = 0.5", "ml_focal_loss", "SOLVED", "loss",
     R"({"y":[0,1],"z":[0.5,1],"gamma":1,"alpha":0.5})", 0.1726430879034457},
};

// The wording is part of what is tested: rephrasing a question can change which output or
// procedure it resolves to, as the notes in the table show.
TEST(Phrasings, LossFunctionsAndActivations) { expect_phrasings(kLossPhrasings); }

}  // namespace
}  // namespace dsml

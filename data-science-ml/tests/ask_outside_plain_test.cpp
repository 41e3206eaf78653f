// A second set of plain questions written from the capability data alone, by someone who had
// read neither the reader nor the other question tables (tests/data/ask_outside_plain.jsonl):
// every input given, in the shapes people type ("what is the <output> for …", "<name> for …",
// "compute the <output> of … with …", abbreviations, labels with "=", ":" or a space, lists in
// brackets). Each row states its capability, output, inputs and the value computed from those
// inputs: it measures the reader on questions it was not tuned on.
#include <set>
#include <string>

#include "plain_ask_checks.h"

namespace dsml {
namespace {

// Rows the reader refused when the table was made; each counts toward the floor once answered
// right, and is not failed while refused.
const std::set<std::string> kRefusedWhenMade = {
    "compute the trapezoidal PR AUC of y_true = [0, 1, 1, 0, 1] with scores = [0.1, 0.9, 0.8, 0.3, 0.2]",
    "What is Cohen's kappa for y1 = [0, 1, 2, 2, 1, 0, 2, 1] and y2 = [0, 2, 2, 2, 1, 0, 1, 1] with no weights?",
    "What is the sum of the outputs of the 2-D convolution of image = [[1, 2, 3, 0], [0, 1, 2, 3], [3, 0, 1, 2], [2, 3, 0, 1]] with kernel = [[2, 0, 1], [0, 1, 2], [1, 0, 2]], stride = 1 and padding = 0?",
    "What is the largest output of the dense forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05] and output = identity?",
    "gradient descent step: X = [[1, 0], [0, 1], [1, 1]], y = [1, 2, 3], w = [0, 0], b = 0, lr = 0.1. What is w_new?",
    "What is the mutual information of the joint distribution P = [[0.25, 0.25], [0.5, 0]] in bits?",
    "joint entropy H(X, Y) for P = [[0.25, 0.25], [0.5, 0]], unit = nats",
    "k-fold sizes for n = 103 samples and k = 5 folds: training sizes",
    "What is the kNN prediction for X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2], k = 3 and metric = euclidean?",
    "k-nearest-neighbour regression with distance weights: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3, 9], x = [2.4], k = 3, metric = manhattan",
    "logistic regression fit weights for X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], y = [0, 0, 1, 0, 1, 0, 1, 1], C = 10",
    "mean absolute percentage error in per cent: y_true = [50, 80, 20], y_pred = [55, 72, 21]",
    "What is the mean squared log error for y_true = [3, 5, 2.5, 7] and y_pred = [2.5, 5, 4, 8]?",
    "What are the category counts of the one-hot encoding of [red, green, red, blue, green, red]?",
    "perceptron epoch weights: X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5",
    "What is the precision@5 for rel = [1, 0, 1, 1, 0, 0, 1] with n_relevant = 5?",
    "recall@3 of rel = [1, 0, 1, 1, 0, 0, 1], n_relevant = 4",
};

// Rows answered with a wrong capability, output, inputs or value when the table was made: reported,
// not failed, until the reader is mended. Empty: none was.
const std::set<std::string> kKnownWrong = {};

// The value a row states is what its own request computes: the table's answers stay true.
TEST(AskOutsidePlain, EveryRowStatesTheValueItsRequestComputes) {
    for (const std::string& key : expect_rows_state_their_values("ask_outside_plain", 230u))
        ADD_FAILURE() << missing_from_table(key, "data-science-ml/tests/data/ask_outside_plain.jsonl",
                                           plain_rows_to_add(key, "\"what is the <output> for …\", \"compute the <output> of … "
                                                                  "with …\", abbreviations, lists in brackets"),
                                           "build/tests/dsml_tests --gtest_filter='AskOutsidePlain.*'");
}

TEST(AskOutsidePlain, NoneIsAnsweredWrongAndTheRightShareHolds) {
    // Counted last: 213 of 230 right (92.6 %), 0 wrong, 17 refused.
    expect_answers_hold("ask_outside_plain", "outside plain questions", kRefusedWhenMade, kKnownWrong, 213);
}

}  // namespace
}  // namespace dsml

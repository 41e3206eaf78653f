// A third set of plain questions written from the capability data alone, by someone who had
// read neither the reader nor the other question tables (tests/data/ask_outside_plain2.jsonl,
// written by ask_outside_plain2_reference.py): every input given with its label or in a clear
// order, abbreviations and other spellings of the capabilities, results asked by symbol, by name
// or not at all. Each row states its capability, output, inputs and the value computed from those
// inputs: it measures the reader on questions it was not tuned on.
#include <set>
#include <string>

#include "plain_ask_checks.h"

namespace dsml {
namespace {

// Rows the reader refused when the table was made; each counts toward the floor once answered
// right, and is not failed while refused.
const std::set<std::string> kRefusedWhenMade = {
    "adam step: params [1.2, 0.3, -0.7], gradient [0.1, -0.2, 0.05], m [0.01, -0.02, 0.0], v [0.0001, 0.0004, 0.0], t 2, learning rate 0.001, beta_1 0.9, beta_2 0.999, epsilon 1e-8. m_new?",
    "What is the normalized mutual information of y_true = [0, 0, 0, 1, 1, 2, 2, 2] and y_pred = [0, 0, 1, 1, 1, 1, 2, 2] using the min of the entropies (method = min)?",
    "Compute the mean squared error of predictions [11, 11, 13, 12, 10, 15] against true values [10, 12, 15, 11, 9, 14].",
    "What is the mean absolute percentage error in percent for y_true = [40, 25, 60] and y_pred = [36, 27, 66]?",
    "What is the F0.5 score for TP 18, FP 2, FN 8 with beta 0.5?",
    "What is the weighted precision of y_true = [0, 1, 2, 1, 0, 2, 1, 1] and y_pred = [0, 1, 1, 1, 0, 2, 2, 1] with average = weighted?",
    "What is the quadratic weighted kappa of rater 1 labels y1 = [0, 1, 1, 2, 2, 0, 1, 2, 0] and rater 2 labels y2 = [0, 1, 2, 2, 2, 0, 1, 1, 1]? weights = quadratic",
    "What's the brier score of probabilities [0.55, 0.9, 0.2] with labels y = [0, 1, 0]?",
    "PR AUC (trapezoidal) for y_true = [1, 0, 1, 0, 0, 1, 1], scores = [0.95, 0.85, 0.75, 0.6, 0.5, 0.45, 0.2]",
    "How many false positives at a threshold of 0.4 with y_true = [1, 0, 1, 1, 0, 0, 1], scores = [0.9, 0.6, 0.55, 0.3, 0.2, 0.45, 0.8]?",
    "mutual information of the joint distribution P = [[0.3, 0.1], [0.2, 0.4]] in bits",
    "What is the entropy of x, H_x, for label sequences x = [0, 0, 1, 1, 2, 2, 0, 1] and y = [1, 1, 0, 0, 1, 0, 1, 0], unit = bits?",
    "information gain of feature x = [0, 0, 1, 1, 2, 2, 0, 2] for labels y = [1, 1, 0, 0, 1, 0, 1, 1]",
    "What is the weighted child gini for y = [1, 2, 2, 1, 1], groups = [0, 1, 1, 0, 1]?",
    "What is the sum of the outputs of the 2-D convolution of image [[1, 0, 2, 1], [3, 1, 0, 2], [0, 2, 1, 3], [1, 1, 0, 0]] with kernel [[1, -1], [0, 2]], stride 2 and padding 1?",
    "What is the output size of a conv layer with input size 32, kernel size 3, stride 1, padding 0 and dilation 2?",
    "How many attention parameters in a transformer encoder layer with d_model = 256, n_heads = 4, d_ff = 1024, n_layers = 1?",
    "batch norm forward with X = [[1, 4], [3, 0], [5, 2]], gamma = [1, 2], beta = [0, 0.5], eps = 1e-5",
    "What is the learning rate under cosine decay with base_lr 0.05, eta_min 0, T_max 50 at epoch 40?",
    "How many training samples does a train/test split of n_samples = 1001 with test_size = 0.3 leave?",
    "standard scaler of X = [[2, 100], [4, 300], [8, 200], [6, 500]]: standard deviations",
    "What are the medians used by RobustScaler on X = [[1, 10], [2, 12], [3, 11], [4, 15], [50, 13]]?",
    "What is the inertia of a single k-means iteration for X = [[0, 0], [1, 0], [5, 5], [6, 4]] and centers [[1, 1], [5, 4]]?",
    "hierarchical clustering of X = [[0, 0], [0, 1], [3, 0], [3, 2], [7, 7]] with single linkage: merge heights",
    "ward linkage final height, X = [[1], [2], [4], [8], [16]]",
    "What is the predicted class of the query [4, 4.5] by k-NN with k = 4, manhattan distance, X = [[1, 1], [1, 2], [2, 2], [5, 5], [6, 5], [5, 6], [2, 1]] and y = [0, 0, 0, 1, 1, 1, 0]?",
    "decision stump with criterion = gini for X = [[1, 2], [2, 1], [3, 5], [4, 3], [5, 6], [6, 4]], y = [0, 0, 1, 0, 1, 1]: impurity decrease",
    "Which feature does the best regression tree split use for X = [[1, 5], [2, 3], [3, 8], [4, 1], [5, 9]], y = [1.0, 1.5, 4.0, 1.2, 4.5]?",
    "How many mistakes does one perceptron pass make on X = [[1, 2], [-1, 1], [2, -1], [-2, -1]], y = [1, -1, 1, -1] starting from w = [0.5, -0.5], b = 0.5 with lr = 0.5?",
    "What is the MAP of the relevance matrix [[0, 1, 1], [1, 0, 0]]?",
};

// Rows answered with a wrong capability, output, inputs or value when the table was made: reader
// faults, reported, not failed, until the reader is mended. Empty: none was.
const std::set<std::string> kKnownWrong = {};

// The value a row states is what its own request computes: the table's answers stay true.
TEST(AskOutsidePlain2, EveryRowStatesTheValueItsRequestComputes) {
    for (const std::string& key : expect_rows_state_their_values("ask_outside_plain2", 230u))
        ADD_FAILURE() << missing_from_table(key, "data-science-ml/tests/data/ask_outside_plain2.jsonl",
                                           "add two rows for it to data-science-ml/tests/ask_outside_plain2_reference.py, "
                                           "their values computed there with numpy, scipy or sklearn, and write the table "
                                           "again: /usr/bin/python3 data-science-ml/tests/ask_outside_plain2_reference.py "
                                           "build/bin/qn-cli (a row added to the table by hand is lost when it is written "
                                           "again)",
                                           "build/tests/dsml_tests --gtest_filter='AskOutsidePlain2.*'");
}

TEST(AskOutsidePlain2, NoneIsAnsweredWrongAndTheRightShareHolds) {
    // Counted when the table was made: 200 of 230 right (87.0 %), 0 wrong, 30 refused; now 206
    // (89.6 %), 0 wrong, 24 refused.
    expect_answers_hold("ask_outside_plain2", "outside plain questions, third set", kRefusedWhenMade, kKnownWrong,
                        206);
}

}  // namespace
}  // namespace dsml

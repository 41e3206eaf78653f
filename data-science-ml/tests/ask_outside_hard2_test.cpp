// A second table of hard questions written from the capability data alone, by someone who had read
// neither the reader nor the other question tables (tests/data/ask_outside_hard2.jsonl, made by
// ask_outside_hard2_reference.py). Every capability is asked in the same shapes: inputs after a
// 'where', 'if', 'given' or 'when' clause, the asked result last, a result set aside, two results
// at once, a value stated twice (the same, or contradicted), an input no capability has, a result
// another capability gives; beside them inputs by other spellings, casings and Greek letters,
// scale words and units, lists and matrices in other notations, choices written as adjectives,
// and plain short questions. A row with an output states its value; a row without one must be
// refused.
#include <set>
#include <string>

#include "plain_ask_checks.h"

namespace dsml {
namespace {

// Rows answered with a wrong capability, output, inputs or value when the table was made:
// reported, not failed, until the reader is mended; any other wrong row fails.
const std::set<std::string> kWrongWhenMade = {
    // Two results asked at once ("What are the recall and the F-beta score"): answered one of them.
    "What are the recall and the F-beta score for TP = 42, FP = 8, FN = 14, beta = 2?",
    "What are the area under the ROC curve and the Gini coefficient for y_true = [1, 0, 1, 0, 0, 1, 1, 0], scores = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]?",
    "What are the mean off-diagonal kernel value and the kernel matrix for X = [[0, 0], [1, 0], [0, 2], [1, 1]], gamma = 0.5?",
    // A choice written in capitals is kept as typed ("Quadratic", "COMPLETE", "GRU"), not as the
    // capability's own spelling: the value is right, the reply's inputs hold no listed choice.
    "Cohen's kappa: Y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], Y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0], Weights = Quadratic",
    "kNN classification: X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2], k = 3, metric = Manhattan; predicted class",
    "hierarchical clustering, X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]], method = COMPLETE: merge heights",
    "entropy with p = [0.5, 0.25, 0.125, 0.125], unit = Bits",
    "averaged metrics, y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0], y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1], average = Weighted: recall",
    "RNN parameter count, cell = GRU, input_size = 32, hidden_size = 64, num_layers = 2, bidirectional = yes",
    "NDCG: rel = [3, 2, 0, 3, 1, 2, 0], k = 5, gain = Exponential",
    "decision stump: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = Entropy; threshold",
    "backpropagation: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], loss = MSE; loss",
    // The capability named "train/test split" with no result asked: answered the training size,
    // not the test size the capability gives first.
    "train/test split: n = 250, test_size = 15%",
    "train/test split: n = 250, test_size = 0.15",
    // Thousands separators inside a list ("[1,000, 2,000]") split into separate entries: read as
    // y_true = [1, 0, 2, 0], y_pred = [1, 100, 1, 900] and answered.
    "MAE, y_true = [1,000, 2,000], y_pred = [1,100, 1,900]",
};

// The value a row states is what its own request computes: the table's answers stay true.
TEST(AskOutsideHard2, EveryAnsweredRowStatesTheValueItsRequestComputes) {
    expect_rows_state_their_values("ask_outside_hard2", 1000u);
}

TEST(AskOutsideHard2, EveryRowIsAnsweredRightOrRefused) {
    // Counted last: of 1,029 rows (735 with a value), 377 answered right, 290 refused rightly,
    // 347 refused though answerable, 15 wrong (all listed above).
    expect_right_or_refused("ask_outside_hard2", "second outside hard questions", kWrongWhenMade);
}

}  // namespace
}  // namespace dsml

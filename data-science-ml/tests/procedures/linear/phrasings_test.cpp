/*
 * Checks that questions in plain English about linear models lead to the right procedure,
 * arguments and result. Each table row pairs a wording with the procedure name, the outcome, the
 * key of the result asked for, the arguments as JSON and the expected value. A single test hands
 * the whole table to expect_phrasings, so a new wording needs only a new row. Several rows put the
 * same data to one procedure and differ only in the result they ask for.
 */
#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// kList stands in the last column where the asked result is a list, such as w or probabilities; a
// single number is given in full. The JSON must name each value by its parameter, whatever order
// the question uses: the perceptron questions start with lr, while their JSON ends with it. In the
// lasso row for b, 7 rows times alpha 0.5 gives a threshold of 3.5, which sets the third weight to
// 0 and leaves w = [1.017857, 0.5, 0], so b = 48/7 - 4 * 1.017857 - 18/7 * 0.5 = 1.5.
const PhrasingCase kLinearModelPhrasings[] = {
    {"What are the ridge regression coefficients with alpha = 0.5, X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2], [6, 5]] "
     "and y = [2, 4, 5, 9, 9, 14]?",
     "ml_ridge_regression", "SOLVED", "w", R"({"X":[[1,0],[2,1],[3,1],[4,3],[5,2],[6,5]],"y":[2,4,5,9,9,14],"alpha":0.5})", kList},
    {"What is the training mean squared error of ridge regression with alpha = 0.5, X = [[1, 0], [2, 1], [3, 1], [4, 3], "
     "[5, 2], [6, 5]] and y = [2, 4, 5, 9, 9, 14]?",
     "ml_ridge_regression", "SOLVED", "train_mse", R"({"X":[[1,0],[2,1],[3,1],[4,3],[5,2],[6,5]],"y":[2,4,5,9,9,14],"alpha":0.5})",
     0.0401023582176},
    // "decision values" names the decision values, not the primary margin width.
    {"What are the linear SVM decision values with w = [0.5, 0.5, 1], b = 0.25 and X = [[1, 1, -1], [0, 0, 0]]?",
     "ml_linear_svm_decision", "SOLVED", "decision", R"({"w":[0.5,0.5,1],"b":0.25,"X":[[1,1,-1],[0,0,0]]})", kList},
    {"What is the decision of the linear SVM with w = [0.5, 0.5, 1], b = 0.25 and X = [[1, 1, -1], [0, 0, 0]]?",
     "ml_linear_svm_decision", "SOLVED", "decision", R"({"w":[0.5,0.5,1],"b":0.25,"X":[[1,1,-1],[0,0,0]]})", kList},
    {"What are the distances of the linear SVM with w = [0.5, 0.5, 1], b = 0.25 and X = [[1, 1, -1], [0, 0, 0]]?",
     "ml_linear_svm_decision", "SOLVED", "distances", R"({"w":[0.5,0.5,1],"b":0.25,"X":[[1,1,-1],[0,0,0]]})", kList},
    {"What is the minimised objective of the logistic regression fit with C = 1, X = [[1], [2], [3], [4]] and y = [0, 0, 1, 1]?",
     "ml_logistic_regression_fit", "SOLVED", "objective", R"({"X":[[1],[2],[3],[4]],"y":[0,0,1,1],"C":1})", 1.84940846417},
    {"What are the probabilities of the logistic regression prediction with w = [2], b = -3 and X = [[1], [1.5], [2]]?",
     "ml_logistic_regression_predict", "SOLVED", "probabilities", R"({"w":[2],"b":-3,"X":[[1],[1.5],[2]]})", kList},
    {"What are the lasso regression coefficients with alpha = 0.5, X = [[1, 2, 0], [2, 1, 1], [3, 3, 0], [4, 1, 1], [5, 4, "
     "0], [6, 2, 1], [7, 5, 1]] and y = [3, 4, 6, 6, 9, 8, 12]?",
     "ml_lasso_regression", "SOLVED", "w",
     R"({"X":[[1,2,0],[2,1,1],[3,3,0],[4,1,1],[5,4,0],[6,2,1],[7,5,1]],"y":[3,4,6,6,9,8,12],"alpha":0.5})", kList},
    {"What is the intercept of the lasso regression with alpha = 0.5, X = [[1, 2, 0], [2, 1, 1], [3, 3, 0], [4, 1, 1], [5, "
     "4, 0], [6, 2, 1], [7, 5, 1]] and y = [3, 4, 6, 6, 9, 8, 12]?",
     "ml_lasso_regression", "SOLVED", "b",
     R"({"X":[[1,2,0],[2,1,1],[3,3,0],[4,1,1],[5,4,0],[6,2,1],[7,5,1]],"y":[3,4,6,6,9,8,12],"alpha":0.5})", 1.5},
    {"What are the weights after one perceptron training epoch with lr = 0.5, b = 0.5, w = [-0.5], X = [[1], [3], [-1], "
     "[-2]] and y = [1, 1, -1, -1]?",
     "ml_perceptron_epoch", "SOLVED", "w_new", R"({"X":[[1],[3],[-1],[-2]],"y":[1,1,-1,-1],"w":[-0.5],"b":0.5,"lr":0.5})", kList},
    {"What is the bias after one perceptron training epoch with lr = 0.5, b = 0.5, w = [-0.5], X = [[1], [3], [-1], [-2]] "
     "and y = [1, 1, -1, -1]?",
     "ml_perceptron_epoch", "SOLVED", "b_new", R"({"X":[[1],[3],[-1],[-2]],"y":[1,1,-1,-1],"w":[-0.5],"b":0.5,"lr":0.5})", 0.5},
    // The templates with other values. A form reads only the values its checks prove: the
    // lasso's checks change X alone, the perceptron's first form X and y alone.
    {"Ridge regression: X = [[1], [2], [3]], y = [1, 2, 4], alpha = 2", "ml_ridge_regression", "SOLVED", "w",
     R"({"X":[[1],[2],[3]],"y":[1,2,4],"alpha":2})", kList},
    {"Linear SVM decision: w = [1, -1], b = 2, X = [[1, 3], [0, 0], [3, 1]]", "ml_linear_svm_decision", "SOLVED", "decision",
     R"({"w":[1,-1],"b":2,"X":[[1,3],[0,0],[3,1]]})", kList},
    {"Logistic regression fit: X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], y = [0, 1, 0, 0, 1, 0, 1, 1], C = 1",
     "ml_logistic_regression_fit", "SOLVED", "w", R"({"X":[[0.5],[1],[1.5],[2],[2.5],[3],[3.5],[4]],"y":[0,1,0,0,1,0,1,1],"C":1})",
     kList},
    {"Logistic regression prediction: w = [1.5, -0.5], b = 0.1, X = [[1, 1], [2, 0], [0, 3]]", "ml_logistic_regression_predict",
     "SOLVED", "probabilities", R"({"w":[1.5,-0.5],"b":0.1,"X":[[1,1],[2,0],[0,3]]})", kList},
    {"Lasso regression: X = [[1, 0.5], [2, 1.5], [3, 1], [4, 3], [5, 2], [6, 4]], y = [1.1, 2.3, 2.9, 4.2, 5.1, 5.8], alpha = 0.1",
     "ml_lasso_regression", "SOLVED", "w", R"({"X":[[1,0.5],[2,1.5],[3,1],[4,3],[5,2],[6,4]],"y":[1.1,2.3,2.9,4.2,5.1,5.8],"alpha":0.1})",
     kList},
    {"Perceptron epoch: X = [[1, 2], [-1, -1], [2, -1], [-2, 2]], y = [1, -1, 1, -1], w = [0, 0], b = 0, lr = 1",
     "ml_perceptron_epoch", "SOLVED", "w_new", R"({"X":[[1,2],[-1,-1],[2,-1],[-2,2]],"y":[1,-1,1,-1],"w":[0,0],"b":0,"lr":1})", kList},
};

// The perceptron row for b_new relies on a score of exactly 0 counting as a miss. The first point
// scores -0.5 + 0.5 = 0, so w becomes 0 and b becomes 1; the second is right; the third scores 1
// against label -1, so w becomes 0.5 and b returns to 0.5; the fourth is right.
TEST(Phrasings, LinearModels) { expect_phrasings(kLinearModelPhrasings); }

}  // namespace
}  // namespace dsml

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// "test and training sizes" does not read: "training" is no word of the split capability
// (only its assumption says it, and assumptions are not searched); "train" is.
const PhrasingCase kModelSelectionPhrasings[] = {
    {"What are the train and test sizes when n = 47 and test_size = 0.25?", "ml_train_test_split_sizes", "SOLVED",
     "n_train", R"({"n":47,"test_size":0.25})", 35},
    // A written assignment "= 20%" is always divided by 100.
    {"What are the train and test sizes when n = 100 and test_size = 20%?", "ml_train_test_split_sizes", "SOLVED",
     "n_train", R"({"n":100,"test_size":0.2})", 80},
    // A free "20 %" is the fraction 0.2 too, as the input's meaning says; a bare 20 is refused.
    {"What are the train and test sizes when n = 100 and 20 % of the samples are used for testing?",
     "ml_train_test_split_sizes", "SOLVED", "n_train", R"({"n":100,"test_size":0.2})", 80},
    {"What are the train and test sizes when n = 100 with a test size of 20%?", "ml_train_test_split_sizes", "SOLVED",
     "n_train", R"({"n":100,"test_size":0.2})", 80},
    // The fraction of the written decimal, not 33.3 / 100 = 0.33299999999999996.
    {"What are the train and test sizes when n = 1000 and test_size = 33.3%?", "ml_train_test_split_sizes", "SOLVED",
     "n_train", R"({"n":1000,"test_size":0.333})", 667},
    {"Train test split sizes: n = 100, test_size = 20", "ml_train_test_split_sizes", "INVALID_INPUT", "", "", 0},
    {"Train test split sizes: n = 30, test_size = 0.1", "ml_train_test_split_sizes", "SOLVED", "n_test",
     R"({"n":30,"test_size":0.1})", 3},
    {"What are the k-fold test sizes when n = 100 and k = 5?", "ml_kfold_sizes", "SOLVED", "test_sizes",
     R"({"n":100,"k":5})", kList},
    {"K-fold sizes: n = 7, k = 2", "ml_kfold_sizes", "SOLVED", "test_sizes", R"({"n":7,"k":2})", kList},
    // "mean" is read only inside a name, and no name of the mean MSE holds it.
    {"What is the mean k-fold cross-validated MSE of linear regression with k = 4, X = [[1, 0], [2, 1], [3, 1], [4, 3], "
     "[5, 2], [6, 5], [7, 4], [8, 6]] and y = [2, 4, 5, 9, 9, 14, 13, 17]?",
     "ml_kfold_cv_linear_regression", "NEEDS_INPUT", "", "", 0},
    {"K-fold cross-validation of linear regression: X = [[1], [2], [3], [4], [5], [6], [7]], y = [1, 2, 3, 4, 5, 6, 7], "
     "k = 2",
     "ml_kfold_cv_linear_regression", "SOLVED", "mean_mse", R"({"X":[[1],[2],[3],[4],[5],[6],[7]],"y":[1,2,3,4,5,6,7],"k":2})",
     0},
    // "MSE" between the capability's own words is the leave-one-out result's.
    {"What is the leave-one-out cross-validation MSE of linear regression with X = [[1], [2], [3], [4], [5], [6]] and "
     "y = [1.1, 1.9, 3.2, 3.9, 5.1, 5.8]?",
     "ml_loocv_linear_regression", "SOLVED", "loocv_mse", R"({"X":[[1],[2],[3],[4],[5],[6]],"y":[1.1,1.9,3.2,3.9,5.1,5.8]})",
     0.0351518148321},
    {"Leave-one-out cross-validation of linear regression: X = [[1], [2], [3], [4]], y = [2, 4, 6, 8]",
     "ml_loocv_linear_regression", "SOLVED", "loocv_mse", R"({"X":[[1],[2],[3],[4]],"y":[2,4,6,8]})", 0},
    {"What is the expected mean squared error in the bias-variance decomposition with P = [[0.9, 2.1, 2.9], [1.2, 1.8, "
     "3.3]] and f = [1, 2, 3]?",
     "ml_bias_variance_decomposition", "SOLVED", "expected_mse", R"({"P":[[0.9,2.1,2.9],[1.2,1.8,3.3]],"f":[1,2,3]})",
     0.0333333333333},
    {"What is the squared bias with P = [[3], [5]] and f = [1]?", "ml_bias_variance_decomposition", "SOLVED",
     "bias_squared", R"({"P":[[3],[5]],"f":[1]})", 9},
    {"Bias-variance decomposition: P = [[3], [5]], f = [1]", "ml_bias_variance_decomposition", "SOLVED", "expected_mse",
     R"({"P":[[3],[5]],"f":[1]})", 10},
};

TEST(Phrasings, ModelSelection) { expect_phrasings(kModelSelectionPhrasings); }

}  // namespace
}  // namespace dsml

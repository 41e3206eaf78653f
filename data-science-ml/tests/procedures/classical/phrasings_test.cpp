#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kClassicalPhrasings[] = {
    {"What is the Gaussian naive Bayes prediction with X = [[1], [1.2], [0.8], [3], [3.3], [2.9]], y = [0, 0, 0, 1, 1, 1] "
     "and x = [2]?",
     "ml_gaussian_naive_bayes", "SOLVED", "prediction", R"({"X":[[1],[1.2],[0.8],[3],[3.3],[2.9]],"y":[0,0,0,1,1,1],"x":[2]})",
     0},
    {"What is the multinomial naive Bayes prediction with X = [[3, 0, 1], [2, 1, 0], [0, 2, 3], [1, 3, 2], [0, 1, 4]], "
     "y = [1, 1, 2, 2, 2], x = [2, 1, 1] and alpha = 0.5?",
     "ml_multinomial_naive_bayes", "SOLVED", "prediction",
     R"({"X":[[3,0,1],[2,1,0],[0,2,3],[1,3,2],[0,1,4]],"y":[1,1,2,2,2],"x":[2,1,1],"alpha":0.5})", 1},
    {"What is the Bernoulli naive Bayes prediction with X = [[1, 0], [0, 1], [1, 1], [0, 0]], y = [1, 2, 1, 2], x = [0, 1] "
     "and alpha = 0.5?",
     "ml_bernoulli_naive_bayes", "SOLVED", "prediction", R"({"X":[[1,0],[0,1],[1,1],[0,0]],"y":[1,2,1,2],"x":[0,1],"alpha":0.5})",
     2},
    {"What is the k-nearest-neighbour classification with k = 5, metric = manhattan, X = [[0], [1], [2], [6], [7], [8]], "
     "y = [1, 1, 1, 2, 2, 2] and x = [5.5]?",
     "ml_knn_classify", "SOLVED", "votes",
     R"({"X":[[0],[1],[2],[6],[7],[8]],"y":[1,1,1,2,2,2],"x":[5.5],"k":5,"metric":"manhattan"})", 3},
    // Naming the output gives the class itself rather than the primary vote count.
    {"What is the k-nearest-neighbour classification prediction with k = 5, metric = manhattan, "
     "X = [[0], [1], [2], [6], [7], [8]], y = [1, 1, 1, 2, 2, 2] and x = [5.5]?",
     "ml_knn_classify", "SOLVED", "prediction",
     R"({"X":[[0],[1],[2],[6],[7],[8]],"y":[1,1,1,2,2,2],"x":[5.5],"k":5,"metric":"manhattan"})", 2},
    {"What is the prediction of k-nearest-neighbour regression with k = 3, metric = manhattan, weights = distance, "
     "X = [[1, 1], [2, 1], [4, 3], [5, 4]], y = [10, 12, 20, 24] and x = [3, 2]?",
     "ml_knn_regress", "SOLVED", "prediction",
     R"({"X":[[1,1],[2,1],[4,3],[5,4]],"y":[10,12,20,24],"x":[3,2],"k":3,"metric":"manhattan","weights":"distance"})", 14.5},
    {"What is the cosine similarity between x = [1, 0] and z = [1, 1]?", "ml_distance_metrics", "SOLVED",
     "cosine_similarity", R"({"x":[1,0],"z":[1,1]})", std::sqrt(0.5)},
    // Several results asked at once: the reader answers the last one it can name.
    {"Compute the distances and cosine similarity between x = [1, 2, 3] and z = [4, 6, 3]", "ml_distance_metrics", "SOLVED",
     "cosine_distance", R"({"x":[1,2,3],"z":[4,6,3]})", 1 - 25 / std::sqrt(14.0 * 61.0)},
    {"Compute the RBF kernel matrix with gamma = 1 and X = [[1], [2], [4]]", "ml_rbf_kernel_matrix", "SOLVED", "K",
     R"({"X":[[1],[2],[4]],"gamma":1})", kList},
    {"What is the polynomial kernel with x = [1, -1, 0.5], z = [2, 0, 1], gamma = 0.5, coef0 = 2 and degree = 3?",
     "ml_polynomial_kernel", "SOLVED", "kernel", R"({"x":[1,-1,0.5],"z":[2,0,1],"gamma":0.5,"coef0":2,"degree":3})",
     34.328125},
    // The templates with other values.
    {"Gaussian naive Bayes: X = [[1], [1.4], [0.6], [3], [3.5], [2.5]], y = [0, 0, 0, 1, 1, 1], x = [2]",
     "ml_gaussian_naive_bayes", "SOLVED", "prediction", R"({"X":[[1],[1.4],[0.6],[3],[3.5],[2.5]],"y":[0,0,0,1,1,1],"x":[2]})",
     1},
    {"Multinomial naive Bayes: X = [[3, 0, 2], [2, 1, 0], [0, 2, 3], [1, 3, 2], [0, 1, 4]], y = [1, 1, 2, 2, 2], "
     "x = [2, 1, 0], alpha = 1",
     "ml_multinomial_naive_bayes", "SOLVED", "prediction",
     R"({"X":[[3,0,2],[2,1,0],[0,2,3],[1,3,2],[0,1,4]],"y":[1,1,2,2,2],"x":[2,1,0],"alpha":1})", 1},
    {"Bernoulli naive Bayes: X = [[1, 0], [0, 1], [1, 0], [0, 0]], y = [1, 2, 1, 2], x = [1, 0], alpha = 1",
     "ml_bernoulli_naive_bayes", "SOLVED", "prediction", R"({"X":[[1,0],[0,1],[1,0],[0,0]],"y":[1,2,1,2],"x":[1,0],"alpha":1})",
     1},
    {"kNN classification: X = [[0], [1], [2], [6], [7], [8]], y = [1, 1, 1, 2, 2, 2], x = [6.5], k = 3, metric = manhattan",
     "ml_knn_classify", "SOLVED", "votes", R"({"X":[[0],[1],[2],[6],[7],[8]],"y":[1,1,1,2,2,2],"x":[6.5],"k":3,"metric":"manhattan"})",
     3},
    {"kNN regression: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3, 9], x = [8], k = 2, metric = euclidean, weights = uniform",
     "ml_knn_regress", "SOLVED", "prediction",
     R"({"X":[[1],[2],[3],[10]],"y":[1.5,2.5,3,9],"x":[8],"k":2,"metric":"euclidean","weights":"uniform"})", 6},
    {"Distance metrics: x = [3, 4], z = [0, 1]", "ml_distance_metrics", "SOLVED", "euclidean", R"({"x":[3,4],"z":[0,1]})",
     std::sqrt(18.0)},
    {"RBF kernel matrix: X = [[0], [1]], gamma = 2", "ml_rbf_kernel_matrix", "SOLVED", "K", R"({"X":[[0],[1]],"gamma":2})",
     kList},
    {"Polynomial kernel: x = [2, 1], z = [1, 3], gamma = 1, coef0 = 0, degree = 2", "ml_polynomial_kernel", "SOLVED", "kernel",
     R"({"x":[2,1],"z":[1,3],"gamma":1,"coef0":0,"degree":2})", 25},
};

TEST(Phrasings, ClassicalAlgorithms) { expect_phrasings(kClassicalPhrasings); }

}  // namespace
}  // namespace dsml

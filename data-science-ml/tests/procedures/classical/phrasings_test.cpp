/*
 * Checks that questions in plain English reach the intended classical machine learning procedure
 * with the right inputs and the right output. One table holds each question beside the procedure
 * key, the outcome, the output picked, the inputs as JSON and the expected number, and a single
 * test hands the whole table over. The questions mix full sentences with short "name: inputs"
 * templates, so both styles of wording are held to the same kind of expectation. Some expected
 * numbers are written as formulas with std::sqrt, which keeps their origin visible.
 */
#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// Keep question and JSON in step when editing a row: the JSON has its own input order, X before k
// or gamma even where the question says otherwise. Adjacent literals are joined, so the space
// before a break is part of the question. kList stands in the number's place for list results.
// Feature answers count columns from 0. K-means step and clustering share data but not answers:
// points 0, 2, 7, 9, 10 with centres 1 and 8 give 1+1+1+1+4 = 8 for one step, while clustering
// moves the second centre to 26/3 and reaches 20/3.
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
    // A piece of the name ("... of a query point") names no capability: the form opens.
    {"What is the k-nearest-neighbour classification with k = 5, metric = manhattan, X = [[0], [1], [2], [6], [7], [8]], "
     "y = [1, 1, 1, 2, 2, 2] and x = [5.5]?",
     "ml_knn_classify", "NEEDS_INPUT", "", "", 0},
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
    // Several results asked at once: no one of them is the answer.
    {"Compute the distances and cosine similarity between x = [1, 2, 3] and z = [4, 6, 3]", "ml_distance_metrics",
     "NEEDS_INPUT", "", "", 0},
    {"Compute the RBF kernel matrix with gamma = 1 and X = [[1], [2], [4]]", "ml_rbf_kernel_matrix", "SOLVED", "K",
     R"({"X":[[1],[2],[4]],"gamma":1})", kList},
    {"What is the polynomial kernel with x = [1, -1, 0.5], z = [2, 0, 1], gamma = 0.5, coef0 = 2 and degree = 3?",
     "ml_polynomial_kernel", "SOLVED", "kernel", R"({"x":[1,-1,0.5],"z":[2,0,1],"gamma":0.5,"coef0":2,"degree":3})",
     34.328125},
    // Clustering and decision stumps. "What is one k-means iteration with ...?", "the merge heights of ..."
    // and "What is the best decision-tree split with ...?" do not read; the nearest wordings that do name
    // the result.
    {"What is the inertia of one k-means iteration with X = [[0], [1], [5], [6], [11]] and C = [[0], [6]]?", "ml_kmeans_step",
     "SOLVED", "inertia", R"({"X":[[0],[1],[5],[6],[11]],"C":[[0],[6]]})", 27},
    // No output is the one the bare name asks for: the reader does not guess the inertia.
    {"What is the k-means clustering with X = [[0], [1], [5], [6], [11], [12]] and C = [[0], [1], [12]]?", "ml_kmeans",
     "NEEDS_INPUT", "", "", 0},
    {"What are the labels of the k-means clustering with X = [[0], [1], [5], [6], [11], [12]] and C = [[0], [1], [12]]?",
     "ml_kmeans", "SOLVED", "labels", R"({"X":[[0],[1],[5],[6],[11],[12]],"C":[[0],[1],[12]]})", kList},
    {"What are the merge distances of agglomerative hierarchical clustering with method = ward and "
     "X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]?",
     "ml_hierarchical_clustering", "SOLVED", "heights", R"({"X":[[0,0],[0,1],[4,0],[4,1.5],[10,10]],"method":"ward"})", kList},
    {"What is the final height of hierarchical clustering with method = ward and X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]?",
     "ml_hierarchical_clustering", "SOLVED", "final_height", R"({"X":[[0,0],[0,1],[4,0],[4,1.5],[10,10]],"method":"ward"})",
     15.5892591229},
    {"What is the best regression-tree split with X = [[1, 5], [2, 3], [3, 8], [4, 1], [5, 7]] and y = [2, 1, 4, 0.5, 3.5]?",
     "ml_decision_stump_regression", "SOLVED", "feature", R"({"X":[[1,5],[2,3],[3,8],[4,1],[5,7]],"y":[2,1,4,0.5,3.5]})",
     1},
    // The capability named whole settles whose impurity decrease is asked; the "best" of its name
    // singles out no result.
    {"What is the impurity decrease of the best decision-tree split with criterion = entropy, "
     "X = [[1], [2], [3], [4], [5], [6], [7]] and y = [0, 0, 1, 0, 1, 1, 1]?",
     "ml_decision_stump_classification", "SOLVED", "impurity_decrease",
     R"({"X":[[1],[2],[3],[4],[5],[6],[7]],"y":[0,0,1,0,1,1,1],"criterion":"entropy"})", 0.5216406363433186},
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
     "ml_knn_classify", "SOLVED", "prediction", R"({"X":[[0],[1],[2],[6],[7],[8]],"y":[1,1,1,2,2,2],"x":[6.5],"k":3,"metric":"manhattan"})",
     2},
    {"kNN regression: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3, 9], x = [8], k = 2, metric = euclidean, weights = uniform",
     "ml_knn_regress", "SOLVED", "prediction",
     R"({"X":[[1],[2],[3],[10]],"y":[1.5,2.5,3,9],"x":[8],"k":2,"metric":"euclidean","weights":"uniform"})", 6},
    {"Distance metrics: x = [3, 4], z = [0, 1]", "ml_distance_metrics", "SOLVED", "euclidean", R"({"x":[3,4],"z":[0,1]})",
     std::sqrt(18.0)},
    {"RBF kernel matrix: X = [[0], [1]], gamma = 2", "ml_rbf_kernel_matrix", "SOLVED", "K", R"({"X":[[0],[1]],"gamma":2})",
     kList},
    {"Polynomial kernel: x = [2, 1], z = [1, 3], gamma = 1, coef0 = 0, degree = 2", "ml_polynomial_kernel", "SOLVED", "kernel",
     R"({"x":[2,1],"z":[1,3],"gamma":1,"coef0":0,"degree":2})", 25},
    {"K-means step: X = [[0, 0], [1, 0], [4, 4], [5, 5]], C = [[0, 1], [5, 4]]", "ml_kmeans_step", "SOLVED", "inertia",
     R"({"X":[[0,0],[1,0],[4,4],[5,5]],"C":[[0,1],[5,4]]})", 5},
    {"K-means step: X = [[0], [2], [7], [9], [10]], C = [[1], [8]]", "ml_kmeans_step", "SOLVED", "inertia",
     R"({"X":[[0],[2],[7],[9],[10]],"C":[[1],[8]]})", 8},
    {"K-means clustering: X = [[0, 0], [1, 0], [4, 4], [5, 5]], C = [[0, 1], [5, 4]]", "ml_kmeans", "SOLVED", "inertia",
     R"({"X":[[0,0],[1,0],[4,4],[5,5]],"C":[[0,1],[5,4]]})", 1.5},
    {"K-means clustering: X = [[0], [2], [7], [9], [10]], C = [[1], [8]]", "ml_kmeans", "SOLVED", "inertia",
     R"({"X":[[0],[2],[7],[9],[10]],"C":[[1],[8]]})", 20.0 / 3},
    {"Hierarchical clustering: X = [[0, 0], [1, 0], [5, 0], [5, 2]], method = single", "ml_hierarchical_clustering", "SOLVED",
     "heights", R"({"X":[[0,0],[1,0],[5,0],[5,2]],"method":"single"})", kList},
    {"Hierarchical clustering: X = [[0, 0], [1, 0], [5, 0], [5, 2]], method = ward", "ml_hierarchical_clustering", "SOLVED",
     "heights", R"({"X":[[0,0],[1,0],[5,0],[5,2]],"method":"ward"})", kList},
    // Ward between the pairs: sqrt(2 * 2 * 2 / 4) times the distance of their centres (0.5, 0) and (5, 1)
    {"What is the final height of hierarchical clustering with method = ward and X = [[0, 0], [1, 0], [5, 0], [5, 2]]?",
     "ml_hierarchical_clustering", "SOLVED", "final_height", R"({"X":[[0,0],[1,0],[5,0],[5,2]],"method":"ward"})",
     std::sqrt(2 * 21.25)},
    {"Regression tree best split: X = [[1], [2], [5], [6]], y = [1, 1.5, 4, 4.5]", "ml_decision_stump_regression", "SOLVED",
     "feature", R"({"X":[[1],[2],[5],[6]],"y":[1,1.5,4,4.5]})", 0},
    {"Regression tree best split: X = [[1, 4], [2, 2], [3, 9], [4, 1]], y = [3, 1, 5, 0.5]", "ml_decision_stump_regression",
     "SOLVED", "feature", R"({"X":[[1,4],[2,2],[3,9],[4,1]],"y":[3,1,5,0.5]})", 1},
    {"Decision tree best split: X = [[1, 5], [2, 3], [8, 4], [9, 1]], y = [0, 0, 1, 1], criterion = gini",
     "ml_decision_stump_classification", "SOLVED", "feature",
     R"({"X":[[1,5],[2,3],[8,4],[9,1]],"y":[0,0,1,1],"criterion":"gini"})", 0},
    {"Decision tree best split: X = [[1], [2], [3], [4], [5]], y = [0, 0, 1, 1, 1], criterion = entropy",
     "ml_decision_stump_classification", "SOLVED", "feature",
     R"({"X":[[1],[2],[3],[4],[5]],"y":[0,0,1,1,1],"criterion":"entropy"})", 0},
};

// Hand-worked rows help to tell a misread question from a wrong expectation. Distance-weighted
// regression at (3, 2) has Manhattan distances 3, 2 and 2 to its three nearest points, so the
// answer is (10/3 + 12/2 + 20/2) / (1/3 + 1/2 + 1/2) = 14.5. The entropy split falls after the
// fourth row: 0.9852 - (4/7) * 0.8113 = 0.5216. In the Gaussian template the query 2 lies midway
// between the class means 1 and 3, and class 1 wins because its values spread wider.
TEST(Phrasings, ClassicalAlgorithms) { expect_phrasings(kClassicalPhrasings); }

}  // namespace
}  // namespace dsml

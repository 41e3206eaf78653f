#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kPreprocessingPhrasings[] = {
    // Two results asked at once: the form opens rather than one of them answered for both.
    {"What are the column means and standard deviations when X = [[0, 5], [0, 5], [1, 5], [1, 5]] is standardised?",
     "ml_standard_scaler", "NEEDS_INPUT", "", "", 0},
    {"What are the column means when X = [[0, 5], [0, 5], [1, 5], [1, 5]] is standardised?", "ml_standard_scaler",
     "SOLVED", "means", R"({"X":[[0,5],[0,5],[1,5],[1,5]]})", kList},
    {"What are the population standard deviations of X = [[0, 5], [0, 5], [1, 5], [1, 5]]?", "ml_standard_scaler",
     "SOLVED", "stds", R"({"X":[[0,5],[0,5],[1,5],[1,5]]})", kList},
    {"Standard scaler: X = [[2, 1], [4, 3], [9, 5]]", "ml_standard_scaler", "SOLVED", "scaled",
     R"({"X":"[[2, 1], [4, 3], [9, 5]]"})", kList},
    // "z-scores" names the scaler, whose bare name asks for the scaled matrix.
    {"What are the z-scores of X = [[1, 10], [2, 20], [3, 30], [4, 40]]?", "ml_standard_scaler", "SOLVED", "scaled",
     R"({"X":[[1,10],[2,20],[3,30],[4,40]]})", kList},
    // Two results asked with a shared head: a reading answers one, so neither.
    {"What are the column minima and maxima for min-max scaling with X = [[1, 10], [2, 20], [3, 40], [5, 30]]?",
     "ml_minmax_scaler", "NEEDS_INPUT", "", "", 0},
    {"What are the column maxima for min-max scaling with X = [[1, 10], [2, 20], [3, 40], [5, 30]]?", "ml_minmax_scaler",
     "SOLVED", "maxs", R"({"X":[[1,10],[2,20],[3,40],[5,30]]})", kList},
    {"Min-max scaler: X = [[2, 1], [4, 3], [9, 5]]", "ml_minmax_scaler", "SOLVED", "scaled",
     R"({"X":"[[2, 1], [4, 3], [9, 5]]"})", kList},
    {"What are the column medians and interquartile ranges for robust scaling with X = [[1], [2], [3], [4], [100]]?",
     "ml_robust_scaler", "NEEDS_INPUT", "", "", 0},
    {"What are the column medians for robust scaling with X = [[1], [2], [3], [4], [100]]?", "ml_robust_scaler",
     "SOLVED", "medians", R"({"X":[[1],[2],[3],[4],[100]]})", kList},
    {"What are the column interquartile ranges for robust scaling with X = [[1], [2], [3], [4], [100]]?",
     "ml_robust_scaler", "SOLVED", "iqr", R"({"X":[[1],[2],[3],[4],[100]]})", kList},
    {"Robust scaler: X = [[2, 1], [4, 3], [9, 5]]", "ml_robust_scaler", "SOLVED", "scaled",
     R"({"X":"[[2, 1], [4, 3], [9, 5]]"})", kList},
    // The words in brackets reach the procedure as written.
    {"What is the one-hot encoding of categories = [low, high, medium, low]?", "ml_one_hot_encoding", "SOLVED", "one_hot",
     R"({"categories":"[low, high, medium, low]"})", kList},
    {"What are the label codes of categories = [low, high, medium, low]?", "ml_one_hot_encoding", "SOLVED", "codes",
     R"({"categories":"[low, high, medium, low]"})", kList},
    {"What are the distinct categories of categories = [low, high, medium, low]?", "ml_one_hot_encoding", "SOLVED",
     "categories", R"({"categories":"[low, high, medium, low]"})", kList},
    {"One-hot encoding: categories = [cat, dog, cat]", "ml_one_hot_encoding", "SOLVED", "one_hot",
     R"({"categories":"[cat, dog, cat]"})", kList},
    // A list of words is the one text input's, named or not.
    {"What is the one-hot encoding of [low, high, medium, low]?", "ml_one_hot_encoding", "SOLVED", "one_hot",
     R"({"categories":"[low, high, medium, low]"})", kList},
};

TEST(Phrasings, Preprocessing) { expect_phrasings(kPreprocessingPhrasings); }

}  // namespace
}  // namespace dsml

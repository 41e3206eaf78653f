/*
 * Pairs questions about the scores of a labelled clustering with the capability that should
 * answer, the status, the output, the arguments as JSON and the expected number. The whole table
 * goes to expect_phrasings in one test, so a new wording needs just another row. A SOLVED row
 * fills every column, while the NEEDS_INPUT row carries null pointers for output and arguments and
 * a 0 in the number's place.
 */
#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// The scores of labelled points asked by their names and by their results' meanings. "the
// silhouette of each sample" names no result: the list's meaning ends in its parenthesis.
const PhrasingCase kPointScorePhrasings[] = {
    {"What is the mean silhouette coefficient with X = [[0], [0], [3], [4]] and labels = [0, 0, 1, 1]?",
     "ml_silhouette_score", "SOLVED", "silhouette", R"({"X":[[0],[0],[3],[4]],"labels":[0,0,1,1]})", 0.8541666666666666},
    {"Silhouette score: X = [[0], [2], [5], [6], [12]], labels = [0, 0, 1, 1, 2]", "ml_silhouette_score", "SOLVED",
     "silhouette", R"({"X":[[0],[2],[5],[6],[12]],"labels":[0,0,1,1,2]})", 0.522987012987013},
    {"Compute the silhouette score for X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]] and "
     "labels = [0, 0, 1, 1, 1, 1]",
     "ml_silhouette_score", "SOLVED", "silhouette",
     R"({"X":[[1,1],[1.5,2],[3,4],[5,7],[3.5,5],[4.5,5]],"labels":[0,0,1,1,1,1]})", 0.6138149055997583},
    {"What is the silhouette of each sample with X = [[0], [0], [3], [4]] and labels = [0, 0, 1, 1]?",
     "ml_silhouette_score", "NEEDS_INPUT", nullptr, nullptr, 0},
    {"What is the Calinski-Harabasz index with X = [[0], [1], [5], [6], [11]] and labels = [0, 0, 1, 1, 2]?",
     "ml_calinski_harabasz_index", "SOLVED", "calinski_harabasz", R"({"X":[[0],[1],[5],[6],[11]],"labels":[0,0,1,1,2]})",
     76.2},
    {"Calinski-Harabasz index: X = [[0], [2], [5], [6], [12]], labels = [0, 0, 1, 1, 2]", "ml_calinski_harabasz_index",
     "SOLVED", "calinski_harabasz", R"({"X":[[0],[2],[5],[6],[12]],"labels":[0,0,1,1,2]})", 32.6},
    {"What is the between-cluster dispersion with X = [[0], [1], [5], [6], [11]] and labels = [0, 0, 1, 1, 2]?",
     "ml_calinski_harabasz_index", "SOLVED", "between", R"({"X":[[0],[1],[5],[6],[11]],"labels":[0,0,1,1,2]})", 76.2},
    {"What is the Davies-Bouldin index with X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]] and "
     "labels = [0, 0, 1, 1, 1, 1]?",
     "ml_davies_bouldin_index", "SOLVED", "davies_bouldin",
     R"({"X":[[1,1],[1.5,2],[3,4],[5,7],[3.5,5],[4.5,5]],"labels":[0,0,1,1,1,1]})", 0.37473357715046146},
    {"Davies-Bouldin index: X = [[0], [2], [5], [6], [12]], labels = [0, 0, 1, 1, 2]", "ml_davies_bouldin_index",
     "SOLVED", "davies_bouldin", R"({"X":[[0],[2],[5],[6],[12]],"labels":[0,0,1,1,2]})", 0.25252525252525254},
};

// The first silhouette checks by hand: both points at 0 score 1, the point at 3 scores (3 - 1) / 3
// and the point at 4 scores (4 - 1) / 4, with mean 0.8541666666666666. Two rows on the points 0,
// 1, 5, 6, 11 both expect 76.2: the index is (76.2 / 2) / (1 / 2), equal to the between
// dispersion, so the output's name is what tells them apart.
TEST(Phrasings, ScoresOfLabelledPoints) { expect_phrasings(kPointScorePhrasings); }

}  // namespace
}  // namespace dsml

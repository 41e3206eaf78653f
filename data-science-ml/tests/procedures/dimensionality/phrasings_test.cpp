/*
 * Checks which principal component output a question's wording selects, the variances or their
 * ratios, along with the matrix read from it. The answers are lists, so the rows carry kList where
 * a scalar case would have its number, and no eigenvalue is written here. One test hands the table
 * to expect_phrasings.
 */
#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// The short "PCA:" row expects X as a JSON string, the others as nested arrays, so the two forms
// are not interchangeable here. Its matrix shows how the outputs differ: the sample covariance
// (divisor 2) has eigenvalues 4.1667 and 0.5, and the ratios are 0.8929 and 0.1071.
const PhrasingCase kDimensionalityPhrasings[] = {
    {"What are the sample covariance eigenvalues in a principal component analysis with X = [[1, 2, 3], [2, 1, 3], "
     "[4, 5, 7], [3, 3, 2], [5, 6, 4]]?",
     "ml_pca", "SOLVED", "explained_variance", R"({"X":[[1,2,3],[2,1,3],[4,5,7],[3,3,2],[5,6,4]]})", kList},
    {"What is the explained variance ratio of a principal component analysis with X = [[1, 2, 3], [2, 1, 3], [4, 5, 7], "
     "[3, 3, 2], [5, 6, 4]]?",
     "ml_pca", "SOLVED", "explained_variance_ratio", R"({"X":[[1,2,3],[2,1,3],[4,5,7],[3,3,2],[5,6,4]]})", kList},
    {"PCA: X = [[1, 2], [3, 5], [4, 4]]", "ml_pca", "SOLVED", "explained_variance", R"({"X":"[[1, 2], [3, 5], [4, 4]]"})",
     kList},
    // "the eigenvalues" are the variances' own name; the ratios are each eigenvalue over their sum.
    {"What are the eigenvalues of the sample covariance in a principal component analysis with X = [[1, 2, 3], "
     "[2, 1, 3], [4, 5, 7], [3, 3, 2], [5, 6, 4]]?",
     "ml_pca", "SOLVED", "explained_variance", R"({"X":[[1,2,3],[2,1,3],[4,5,7],[3,3,2],[5,6,4]]})", kList},
    // "explained variance" names the variances whole; the ratio's name also says "ratio".
    {"What is the explained variance of a principal component analysis with X = [[1, 2, 3], [2, 1, 3], [4, 5, 7], "
     "[3, 3, 2], [5, 6, 4]]?",
     "ml_pca", "SOLVED", "explained_variance", R"({"X":[[1,2,3],[2,1,3],[4,5,7],[3,3,2],[5,6,4]]})", kList},
    {"What is the explained variance ratio of a principal component analysis with X = [[1, 2, 3], [2, 1, 3], "
     "[4, 5, 7], [3, 3, 2], [5, 6, 4]]?",
     "ml_pca", "SOLVED", "explained_variance_ratio", R"({"X":[[1,2,3],[2,1,3],[4,5,7],[3,3,2],[5,6,4]]})", kList},
};

TEST(Phrasings, DimensionalityReduction) { expect_phrasings(kDimensionalityPhrasings); }

}  // namespace
}  // namespace dsml

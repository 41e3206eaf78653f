#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// "the normalised mutual information" reads as the output mutual_information (its symbol holds the
// asked head word), and "the V-measure" as the input beta (whose meaning ends in it): the
// abbreviations name the scores. The capability's name written whole names its headline, the
// V-measure, not the first score it lists.
const PhrasingCase kClusteringPhrasings[] = {
    {"Compute the NMI with method = geometric, labels_true = [0, 0, 0, 1, 1, 1] and "
     "labels_pred = [1, 1, 0, 0, 0, 0]",
     "ml_normalized_mutual_information", "SOLVED", "nmi",
     R"({"labels_true":[0,0,0,1,1,1],"labels_pred":[1,1,0,0,0,0],"method":"geometric"})", 0.479138767492},
    {"NMI: labels_true = [0, 1, 1, 0, 2, 2], labels_pred = [1, 1, 0, 0, 1, 1], method = max",
     "ml_normalized_mutual_information", "SOLVED", "nmi",
     R"({"labels_true":[0,1,1,0,2,2],"labels_pred":[1,1,0,0,1,1],"method":"max"})", 0.1587603285713902},
    {"What is the AMI with method = max, labels_true = [0, 0, 0, 1, 1, 1, 2, 2, 2] and "
     "labels_pred = [0, 0, 1, 1, 2, 2, 2, 0, 1]?",
     "ml_adjusted_mutual_information", "SOLVED", "ami",
     R"({"labels_true":[0,0,0,1,1,1,2,2,2],"labels_pred":[0,0,1,1,2,2,2,0,1],"method":"max"})", -1.0 / 27},
    {"AMI: labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 1, 1, 1, 2, 2], "
     "method = arithmetic",
     "ml_adjusted_mutual_information", "SOLVED", "ami",
     R"({"labels_true":[0,0,1,1,2,2],"labels_pred":[0,1,1,1,2,2],"method":"arithmetic"})", 0.5023607027202738},
    {"Compute homogeneity, completeness and V-measure with beta = 1, labels_true = [0, 0, 0, 1, 1, 1] and "
     "labels_pred = [0, 0, 1, 1, 2, 2]",
     "ml_homogeneity_completeness_v_measure", "SOLVED", "v_measure",
     R"({"labels_true":[0,0,0,1,1,1],"labels_pred":[0,0,1,1,2,2],"beta":1})", 0.5158037429793887},
    {"Homogeneity and completeness: labels_true = [1, 1, 2, 2, 3, 3], labels_pred = [0, 0, 0, 1, 1, 1], "
     "beta = 2",
     "ml_homogeneity_completeness_v_measure", "SOLVED", "homogeneity",
     R"({"labels_true":[1,1,2,2,3,3],"labels_pred":[0,0,0,1,1,1],"beta":2})", 0.420619835714305},
    {"What is the completeness with beta = 2, labels_true = [1, 1, 2, 2, 3, 3] and labels_pred = [0, 0, 0, 1, 1, 1]?",
     "ml_homogeneity_completeness_v_measure", "SOLVED", "completeness",
     R"({"labels_true":[1,1,2,2,3,3],"labels_pred":[0,0,0,1,1,1],"beta":2})", 2.0 / 3},
    {"What is the adjusted Rand index with labels_true = [0, 0, 1, 1, 2, 2] and labels_pred = [0, 0, 1, 1, 1, 1]?",
     "ml_rand_index", "SOLVED", "adjusted_rand_index", R"({"labels_true":[0,0,1,1,2,2],"labels_pred":[0,0,1,1,1,1]})",
     4.0 / 9},
    {"Adjusted Rand index: labels_true = [0, 0, 1, 1, 1, 2], labels_pred = [0, 0, 0, 1, 1, 1]", "ml_rand_index", "SOLVED",
     "adjusted_rand_index", R"({"labels_true":[0,0,1,1,1,2],"labels_pred":[0,0,0,1,1,1]})", 2.0 / 17},
    // The name asked whole: the normalised and the adjusted score, never the plain mutual
    // information that the word "information" also names.
    {"Compute the normalised mutual information of labels_true = [0, 0, 1, 1, 2, 2] and labels_pred = [0, 0, 1, 1, 1, "
     "1] with method = arithmetic",
     "ml_normalized_mutual_information", "SOLVED", "nmi",
     R"({"labels_true":[0,0,1,1,2,2],"labels_pred":[0,0,1,1,1,1],"method":"arithmetic"})", 0.733680436651},
    // The adjusted score asked by its whole name; "mutual information" alone names the plain one,
    // which the normalised and the adjusted capability give alike: one answer. Reference:
    // scikit-learn.
    {"What is the adjusted mutual information of labels_true = [0, 0, 1, 1, 2, 2] and labels_pred = [0, 0, 1, 1, 1, 1] "
     "with method = arithmetic?",
     "ml_adjusted_mutual_information", "SOLVED", "ami",
     R"({"labels_true":[0,0,1,1,2,2],"labels_pred":[0,0,1,1,1,1],"method":"arithmetic"})", 0.6153846153846159},
    {"What is the mutual information of labels_true = [0, 0, 1, 1, 2, 2] and labels_pred = [0, 0, 1, 1, 1, 1] "
     "with method = arithmetic?",
     "ml_adjusted_mutual_information", "SOLVED", "mutual_information",
     R"({"labels_true":[0,0,1,1,2,2],"labels_pred":[0,0,1,1,1,1],"method":"arithmetic"})", 0.636514168294813},
};

TEST(Phrasings, ClusteringMetrics) { expect_phrasings(kClusteringPhrasings); }

}  // namespace
}  // namespace dsml

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// Node impurities and split gains. "the Gini impurity decrease" is the capability's name,
// which asks for the decrease, so no word of its meaning ("parent minus children") need be
// said; "the information gain" names both the gain and the gain ratio: not guessed. "the split
// information" names no result of its own (split_info means "H(x) in bits") and was once
// answered as the information gain.
const PhrasingCase kSplitPhrasings[] = {
    {"What is the Gini impurity with counts = [10, 10, 0]?", "ml_impurity_from_counts", "SOLVED", "gini",
     R"({"counts":[10,10,0]})", 0.5},
    {"Impurity from class counts: counts = [3, 4, 5]", "ml_impurity_from_counts", "SOLVED", "gini",
     R"({"counts":[3,4,5]})", 47.0 / 72},
    {"What is the entropy in bits with counts = [9, 5]?", "ml_impurity_from_counts", "SOLVED", "entropy_bits",
     R"({"counts":[9,5]})", 0.940285958670631},
    {"What is the Gini impurity decrease, parent minus children, with y = [1, 2, 2, 3, 3, 3] and "
     "g = [0, 0, 1, 1, 2, 2]?",
     "ml_gini_split", "SOLVED", "gini_decrease", R"({"y":[1,2,2,3,3,3],"g":[0,0,1,1,2,2]})", 5.0 / 18},
    {"What is the Gini impurity decrease with y = [1, 2, 2, 3, 3, 3] and g = [0, 0, 1, 1, 2, 2]?", "ml_gini_split",
     "SOLVED", "gini_decrease", R"({"y":[1,2,2,3,3,3],"g":[0,0,1,1,2,2]})", 5.0 / 18},
    {"What is the weighted Gini impurity of the children with y = [0, 1, 1, 2, 2, 2] and g = [0, 0, 0, 1, 1, 1]?",
     "ml_gini_split", "SOLVED", "gini_children", R"({"y":[0,1,1,2,2,2],"g":[0,0,0,1,1,1]})", 2.0 / 9},
    {"What is the information gain ratio with y = [0, 0, 1, 1] and x = [0, 0, 1, 1]?", "ml_information_gain", "SOLVED",
     "gain_ratio", R"({"y":[0,0,1,1],"x":[0,0,1,1]})", 1.0},
    {"What is the gain ratio with y = [0, 1, 1, 0, 1] and x = [0, 0, 1, 1, 2]?", "ml_information_gain", "SOLVED",
     "gain_ratio", R"({"y":[0,1,1,0,1],"x":[0,0,1,1,2]})", 0.11232501392736348},
    {"Information gain: y = [0, 1, 1, 0, 1], x = [0, 0, 1, 1, 2]", "ml_information_gain", "SOLVED", "information_gain",
     R"({"y":[0,1,1,0,1],"x":[0,0,1,1,2]})", 0.17095059445466876},
    {"What is the information gain with y = [0, 0, 1, 1] and x = [0, 0, 1, 1]?", "ml_information_gain", "SOLVED",
     "information_gain", R"({"y":[0,0,1,1],"x":[0,0,1,1]})", 1.0},
    {"What is the split information with y = [0, 1, 1, 0, 1] and x = [0, 0, 1, 1, 2]?", "ml_information_gain", "SOLVED",
     "split_info", R"({"y":[0,1,1,0,1],"x":[0,0,1,1,2]})", 1.5219280948873621},
};

TEST(Phrasings, NodeImpurityAndSplits) { expect_phrasings(kSplitPhrasings); }

}  // namespace
}  // namespace dsml

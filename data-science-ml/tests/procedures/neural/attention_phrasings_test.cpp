/*
 * Pairs questions about attention with the tool, status, result key and arguments they should lead
 * to. Each row carries its inputs twice, once in the sentence and once as compact JSON, so a
 * changed matrix entry has to be changed in both. The table is the whole input of the single test
 * below, which hands it to expect_phrasings.
 */
#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// The JSON lists Q, K, V and then causal or heads, even where the sentence gives that option
// first. The last field is a number for output_sum and kList where the result is the output
// matrix. For 4.92499631455, causal lets row 1 see only V's 1, row 2 weighs 1 and 2 by softmax(0,
// 0.7071) to give 1.66976, and row 3 sees all three values and gives 2.25524.
const PhrasingCase kAttentionPhrasings[] = {
    // Asked by its name written whole, attention is the output its data names for the name.
    {"Compute scaled dot-product attention with causal = yes, Q = [[1, 0], [0, 1], [1, 1]], K = [[1, 0], [0, 1], [1, 1]] and V = [[1], [2], [3]]",
     "ml_scaled_dot_product_attention", "SOLVED", "output",
     R"({"Q":[[1,0],[0,1],[1,1]],"K":[[1,0],[0,1],[1,1]],"V":[[1],[2],[3]],"causal":"yes"})", kList},
    {"Compute the scaled dot-product attention output sum with causal = yes, Q = [[1, 0], [0, 1], [1, 1]], K = [[1, 0], [0, 1], [1, 1]] and V = [[1], [2], [3]]",
     "ml_scaled_dot_product_attention", "SOLVED", "output_sum",
     R"({"Q":[[1,0],[0,1],[1,1]],"K":[[1,0],[0,1],[1,1]],"V":[[1],[2],[3]],"causal":"yes"})", 4.92499631455},
    {"What is the output sum of the scaled dot-product attention with Q = [[1, 0], [0, 2]], K = [[1, 1], [0, 1], [2, 1]], V = [[1], [2], [5]] and causal = no?",
     "ml_scaled_dot_product_attention", "SOLVED", "output_sum",
     R"({"Q":[[1,0],[0,2]],"K":[[1,1],[0,1],[2,1]],"V":[[1],[2],[5]],"causal":"no"})", 6.11059729257},
    {"Scaled dot-product attention: Q = [[2, 0], [0, 1]], K = [[1, 0], [0, 3], [1, 1]], V = [[1, 2], [3, 4], [5, 7]], causal = no",
     "ml_scaled_dot_product_attention", "SOLVED", "output",
     R"({"Q":[[2,0],[0,1]],"K":[[1,0],[0,3],[1,1]],"V":[[1,2],[3,4],[5,7]],"causal":"no"})", kList},
    {"Scaled dot-product attention: Q = [[1, 0], [0, 2], [1, 3]], K = [[2, 0], [0, 1], [1, 2]], V = [[1], [2], [4]], causal = yes",
     "ml_scaled_dot_product_attention", "SOLVED", "output",
     R"({"Q":[[1,0],[0,2],[1,3]],"K":[[2,0],[0,1],[1,2]],"V":[[1],[2],[4]],"causal":"yes"})", kList},
    // The name's words before its bracket ask for the output its data names for the name.
    {"Compute multi-head attention with heads = 2, Q = [[0.5, -1], [1, 1]], K = [[1, 0], [0, 1], [1, 1]] and V = [[1, 0], [0, 1], [2, 2]]",
     "ml_multihead_attention", "SOLVED", "output",
     R"({"Q":[[0.5,-1],[1,1]],"K":[[1,0],[0,1],[1,1]],"V":[[1,0],[0,1],[2,2]],"heads":2})", kList},
    {"What are the concatenated head outputs with heads = 2, Q = [[0.5, -1], [1, 1]], K = [[1, 0], [0, 1], [1, 1]] and V = [[1, 0], [0, 1], [2, 2]]?",
     "ml_multihead_attention", "SOLVED", "output",
     R"({"Q":[[0.5,-1],[1,1]],"K":[[1,0],[0,1],[1,1]],"V":[[1,0],[0,1],[2,2]],"heads":2})", kList},
    {"Multi-head attention: Q = [[1, 2, 0, 1]], K = [[1, 0, 0, 1], [0, 1, 1, 0]], V = [[1, 2, 3, 4], [5, 6, 7, 9]], heads = 4",
     "ml_multihead_attention", "SOLVED", "output",
     R"({"Q":[[1,2,0,1]],"K":[[1,0,0,1],[0,1,1,0]],"V":[[1,2,3,4],[5,6,7,9]],"heads":4})", kList},
};

// The suite name Phrasings is shared with the dense network and layer tables, so a filter on
// Phrasings.* picks them up together.
TEST(Phrasings, Attention) { expect_phrasings(kAttentionPhrasings); }

}  // namespace
}  // namespace dsml
